// Gui_Contained_Command: a command that works on records of a table: on each record of a
// selection (an iterator over the selected rows of a container list control), or on one single
// record. It is enabled only for a selection it can handle, and runs once per record between a
// begin and an end step. Prototypes live in their own table by command id.
#pragma once

#include "classes/records/frmiter.h"
#include "classes/gui/gui_command.h"

class Gui_Contained_Command : public Gui_Command_Base {
public:
    explicit Gui_Contained_Command(bool threaded = false, bool allowsMultiple = false);
    // The copy works on the same selection or record, but has no table of its own (the table
    // stays with the command copied from, which may own it).
    Gui_Contained_Command(const Gui_Contained_Command& other);
    Gui_Contained_Command& operator=(const Gui_Contained_Command&) = delete;
    // Deletes the table when it owns it.
    ~Gui_Contained_Command() override;

    // Enabled when the selection is not empty, holds one record or the command allows
    // several, and every record passes isEnabledFor. An empty selection runs noSelection
    // first; ui (when given) is disabled for an empty or too large selection.
    bool isEnabled(CCmdUI* ui) override;
    // beginExecute, executeOn for each record (the first false stops the walk), then
    // endExecute with whether all succeeded (false too when there is no record at all).
    void execute() override;

    virtual Gui_Contained_Command* clone(bool withContents) const = 0;
    virtual bool executeOn(Gfc_Contained* record) = 0;
    virtual void endExecute(bool allSucceeded) {}
    virtual void beginExecute() {}
    virtual bool isEnabledFor(Gfc_Contained* record, CCmdUI* ui) = 0;
    // Whether the command takes more than one record; an override may also set the menu
    // item's text.
    virtual bool allowsMultiple(CCmdUI* ui) { return m_allowsMultiple; }
    virtual void noSelection(CCmdUI* ui) {}

    // The table the records come from; a table it owned before is deleted first.
    void setContainer(Frm_Container_Base* container, bool owns);
    // The selection (not owned). A command without a table takes the iterator's, not owned.
    void setIterator(Frm_Iterator_Base* iterator);
    // The one record to work on when there is no selection (not owned).
    void setItem(Gfc_Contained* item) { m_item = item; }

    Frm_Container_Base* getContainer() const { return m_container; }
    Frm_Iterator_Base* getIterator() const { return m_iterator; }
    Gfc_Contained* getItem() const { return m_item; }
    bool ownsContainer() const { return m_ownsContainer; }

private:
    int SelectionCount() const;

    Frm_Container_Base* m_container = nullptr;  // owned when m_ownsContainer
    Frm_Iterator_Base* m_iterator = nullptr;    // not owned
    Gfc_Contained* m_item = nullptr;            // not owned
    bool m_allowsMultiple;
    bool m_ownsContainer = false;
};

// A contained command for records of class T: the records are handed over as T, and a record
// of another class fails with Exc_Bad_Data.
template <class T>
class Gui_Contained_Command_T : public Gui_Contained_Command {
public:
    explicit Gui_Contained_Command_T(bool threaded = false, bool allowsMultiple = false)
        : Gui_Contained_Command(threaded, allowsMultiple) {}

    bool executeOn(Gfc_Contained* record) final { return executeOn(Typed(record)); }
    bool isEnabledFor(Gfc_Contained* record, CCmdUI* ui) final { return isEnabledFor(Typed(record), ui); }
    virtual bool executeOn(T* record) = 0;
    virtual bool isEnabledFor(T* record, CCmdUI* ui) = 0;

private:
    static T* Typed(Gfc_Contained* record) {
        T* typed = dynamic_cast<T*>(record);
        if (!typed)
            EXC_THROW(new Exc_Bad_Data("Gui_Contained_Command_T::executeOn", "Unable to dynamically cast the record."));
        return typed;
    }
};

using Gui_Contained_Command_Table = Gfc_Factory<Gui_Contained_Command, UINT>;
