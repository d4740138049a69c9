/*
 * Drives one command over a selection or a single record. An iterator, when set, takes precedence
 * over the item in counting, enabling and executing alike. Enabling and executing each restart the
 * iterator with First and move its position, so a caller sharing it must not rely on where it
 * stood.
 */
#include "classes/gui/gui_contained_command.h"

Gui_Contained_Command::Gui_Contained_Command(bool threaded, bool allowsMultiple)
    : Gui_Command_Base(threaded), m_allowsMultiple(allowsMultiple) {}

// The table pointer and its ownership flag are left at their initial null and false, so destroying
// the copy cannot delete the original's table.
Gui_Contained_Command::Gui_Contained_Command(const Gui_Contained_Command& other)
    : Gui_Command_Base(other),
      m_iterator(other.m_iterator),
      m_item(other.m_item),
      m_allowsMultiple(other.m_allowsMultiple) {}

Gui_Contained_Command::~Gui_Contained_Command() {
    if (m_ownsContainer) delete m_container;
}

void Gui_Contained_Command::setContainer(Frm_Container_Base* container, bool owns) {
    // Passing the table already held must not delete it; such a call only changes who owns it.
    if (m_ownsContainer && m_container != container) delete m_container;
    m_container = container;
    m_ownsContainer = owns;
}

void Gui_Contained_Command::setIterator(Frm_Iterator_Base* iterator) {
    m_iterator = iterator;
    // The iterator's table only fills a gap: one set earlier stays, even when a new iterator walks
    // another table.
    if (!m_container && iterator) setContainer(iterator->GetContainer(), false);
}

int Gui_Contained_Command::SelectionCount() const {
    if (m_iterator) return m_iterator->GetCount();
    return m_item ? 1 : 0;
}

bool Gui_Contained_Command::isEnabled(CCmdUI* ui) {
    const int count = SelectionCount();
    if (count == 0) {
        noSelection(ui);
        if (ui) ui->Enable(FALSE);
        return false;
    }
    if (count > 1 && !allowsMultiple(ui)) {
        if (ui) ui->Enable(FALSE);
        return false;
    }
    if (!m_iterator) return isEnabledFor(m_item, ui);
    for (m_iterator->First(); !m_iterator->IsDone(); m_iterator->Next()) {
        // A refusal here leaves ui as it is, so showing the disabled state is up to isEnabledFor.
        if (!isEnabledFor(m_iterator->Current(), ui)) return false;
    }
    return true;
}

void Gui_Contained_Command::execute() {
    beginExecute();
    bool allSucceeded = true;
    if (m_iterator) {
        for (m_iterator->First(); !m_iterator->IsDone(); m_iterator->Next()) {
            if (!executeOn(m_iterator->Current())) {
                allSucceeded = false;
                break;
            }
        }
    } else {
        allSucceeded = m_item && executeOn(m_item);
    }
    endExecute(allSucceeded);
}
