// Command objects: every menu, toolbar and accelerator command is an object registered once,
// as a prototype under its command id, in a process-wide table of its kind. A dispatch takes a
// fresh copy of the prototype, asks it whether it is enabled, runs it (on the window's thread,
// or on a worker thread of its own when it says so) and deletes the copy.
//
// Three kinds, each with its table (Gfc_Factory<kind, UINT>):
// - Gui_Command: a command that needs nothing but itself;
// - Gui_Window_Command: a command bound to the window that routes it;
// - Gui_Contained_Command (gui_contained_command.h): a command on the selected records.
#pragma once

#include <afxwin.h>


#include "classes/base/exc_runtime.h"
#include "classes/base/gfcfact.h"

class Gui_Command_Base {
public:
    explicit Gui_Command_Base(bool threaded = false) : m_threaded(threaded) {}
    Gui_Command_Base(const Gui_Command_Base&) = default;
    Gui_Command_Base& operator=(const Gui_Command_Base&) = default;
    virtual ~Gui_Command_Base() = default;

    virtual void execute() = 0;
    // Whether the command runs on a worker thread of its own.
    virtual bool isThreaded() const { return m_threaded; }
    // Whether the command may run; a command given its menu item or button (ui, may be null)
    // shows its state there.
    virtual bool isEnabled(CCmdUI* ui) { return true; }
    // Asks a command running on its own thread to end early. Called from another thread
    // (the one ending the command's family, with the thread registry locked) while execute
    // may still run: it may only signal, never wait.
    virtual void onStop() {}

private:
    bool m_threaded;
};

class Gui_Command : public Gui_Command_Base {
public:
    explicit Gui_Command(bool threaded = false) : Gui_Command_Base(threaded) {}

    // A new command of the same class, owned by the caller; with contents, a copy of this one.
    virtual Gui_Command* clone(bool withContents) const = 0;
};

class Gui_Window_Command : public Gui_Command_Base {
public:
    explicit Gui_Window_Command(bool threaded = false) : Gui_Command_Base(threaded) {}

    virtual Gui_Window_Command* clone(bool withContents) const = 0;
    // Binds the command to the window that routes it (given before every dispatch); false
    // refuses the window, and the window's own routing handles the message instead.
    virtual bool setWindow(CWnd* window) {
        m_window = window;
        return true;
    }
    CWnd* getWindow() const { return m_window; }

private:
    CWnd* m_window = nullptr;  // not owned
};

// A window command for windows of class T: other windows are refused, and execute hands the
// window over as a T.
template <class T>
class Gui_Window_Command_Template : public Gui_Window_Command {
public:
    explicit Gui_Window_Command_Template(bool threaded = false) : Gui_Window_Command(threaded) {}

    bool setWindow(CWnd* window) override {
        if (!dynamic_cast<T*>(window)) return false;
        return Gui_Window_Command::setWindow(window);
    }
    void execute() override { execute(getTypedWindow()); }
    virtual void execute(T* window) = 0;

protected:
    // The window as a T; Exc_Bad_Data when the command has no window of that class.
    T* getTypedWindow() const {
        T* window = dynamic_cast<T*>(getWindow());
        if (!window)
            EXC_THROW(new Exc_Bad_Data("Gui_Window_Command_Template::execute",
                                       "Unable to dynamically cast the window."));
        return window;
    }
};

// The process-wide tables of prototypes, by command id.
using Gui_Command_Table = Gfc_Factory<Gui_Command, UINT>;
using Gui_Window_Command_Table = Gfc_Factory<Gui_Window_Command, UINT>;
