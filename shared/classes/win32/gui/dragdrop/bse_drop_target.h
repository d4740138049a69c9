// Bse_Drop_Target: the drop-target base of the system's windows (list controls, drop
// buttons). It hands each drag to four operations of its subclass with the data wrapped
// for reading files, and remembers which mouse button the drag is made with, so that the
// drop still knows it after the button has come up (a right-button drop shows a menu).
#pragma once

#include <afxole.h>

#include "classes/win32/gui/dragdrop/utl_ole_data_object.h"

class Bse_Drop_Target : public COleDropTarget {
public:
    // Starts OLE on the calling thread for the object's life.
    Bse_Drop_Target();
    ~Bse_Drop_Target() override;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    // The key state keeps the buttons while one is held; once none is, the remembered
    // buttons stay and the current modifier keys join them.
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    // drop() with the remembered key state.
    DROPEFFECT OnDropEx(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, DROPEFFECT dropList,
                        CPoint point) override;
    // dragLeave(); a failure there is shown, logged and ends here.
    void OnDragLeave(CWnd* pWnd) override;

    // ---- The subclass's part ---------------------------------------------------------------
    virtual DROPEFFECT dragEnter(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, CPoint point) = 0;
    virtual DROPEFFECT dragOver(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, CPoint point) = 0;
    virtual DROPEFFECT drop(CWnd* pWnd, Utl_Ole_Data_Object& data, DWORD keyState, DROPEFFECT dropEffect,
                            DROPEFFECT dropList, CPoint point) = 0;
    virtual void dragLeave(CWnd* pWnd) = 0;

    DWORD GetKeyState() const { return m_keyState; }

private:
    DWORD m_keyState = 0;
    bool m_bOleStarted;
};
