// Gfc_Worker: a piece of work the user waits for, made of a known number of items and run on
// the calling (user-interface) thread. The base drives the items in order and gives the user
// feedback meanwhile: the wait cursor while there is at most one item, a progress display the
// user can cancel when there are two or more. A subclass does each item (DoItem) and may
// prepare (Begin) and finish (End).
//
// Gfc_Worker_Progress is what a progress display offers; the user interface registers the
// maker of its progress dialog at start-up (SetProgressMaker). Without one, work runs without
// a display.
#pragma once

#include <afxwin.h>

#include <memory>

#include "classes/base/gfcoptr.h"
#include "classes/base/osc_hook.h"

class Gfc_Worker_Progress {
public:
    virtual ~Gfc_Worker_Progress();
    // Shows the display for itemCount items with the title and text, owned by the parent;
    // false when it cannot be shown.
    virtual bool Open(unsigned itemCount, const CString& title, const CString& text, CWnd* parent) = 0;
    // Changes the display's text; false when the user has cancelled.
    virtual bool SetText(const CString& text) = 0;
    // Shows the item with its text; false when the user has cancelled.
    virtual bool Update(unsigned itemIndex, const CString& text) = 0;
};

class Gfc_Worker {
public:
    explicit Gfc_Worker(unsigned itemCount);
    // Ends the wait cursor and closes the progress display.
    virtual ~Gfc_Worker();
    Gfc_Worker(const Gfc_Worker&) = delete;
    Gfc_Worker& operator=(const Gfc_Worker&) = delete;

    // Set before Execute.
    void SetItemCount(unsigned itemCount) { m_itemCount = itemCount; }
    void SetParent(CWnd* parent) { m_parent = parent; }
    void SetTitle(const CString& title) { m_title = title; }
    unsigned GetItemCount() const { return m_itemCount; }

    // Runs the work once: Begin (false: nothing runs, false), each item in order until one
    // fails or the user cancels, then End with whether every item was done, which is the
    // result. An exception of the CException family from an item or the display ends the
    // work through End(false) and reaches the caller.
    bool Execute();

    // Progress displays: kind 1 is the program's progress dialog, made by the registered
    // maker; any other kind, or kind 1 without a maker, gives none. The caller owns it.
    // Registering a maker returns the one it replaces.
    using Progress_Maker = Gfc_Worker_Progress* (*)();
    static Progress_Maker SetProgressMaker(Progress_Maker maker);
    static Osc_Hook<Progress_Maker>& ProgressMakerHook();
    static Gfc_Worker_Progress* CreateProgress(int kind);
    static constexpr int kProgressDialog = 1;

protected:
    // Does the item; false stops the work as not completed.
    virtual bool DoItem(unsigned itemIndex) = 0;
    // Called once at the end, also when the work was cancelled or failed. Nothing here.
    virtual void End(bool completed);
    // The text the progress display shows for the item; empty here.
    virtual CString GetItemText(unsigned itemIndex);
    // Prepares; false means the work does not run at all. Here: with two or more items, a
    // progress display is made and opened (work whose display cannot open runs without it).
    virtual bool Begin();

    const CString& GetTitle() const { return m_title; }
    Gfc_Worker_Progress* GetProgress() const { return m_progress.Get(); }

private:
    bool RunItems();

    unsigned m_itemCount;
    CWnd* m_parent = nullptr;
    CString m_title;
    Gfc_Obj_Ptr<Gfc_Worker_Progress> m_progress;
    std::unique_ptr<CWaitCursor> m_waitCursor;
};
