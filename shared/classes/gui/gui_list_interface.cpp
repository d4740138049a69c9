/*
 * Carries a row's contents from a record to a list control in one of two ways, chosen by whether
 * m_request is set. With a request, setColumn writes the answer into the control's own LVITEMA;
 * without one, it sends messages that insert the row or set a text. A record can therefore
 * describe its columns once for both uses. The record interface's optional hooks get their
 * do-nothing defaults here.
 */
#include "classes/gui/gui_list_interface.h"

#include <cstring>
#include <memory>

#include "classes/records/gfccont.h"

Gui_List_Item_Info::Gui_List_Item_Info(CWnd* listControl, int row) : m_listControl(listControl), m_row(row) {}

Gui_List_Item_Info::Gui_List_Item_Info(CWnd* listControl, LVITEMA* request)
    : m_listControl(listControl), m_row(request ? request->iItem : -1), m_request(request) {}

bool Gui_List_Item_Info::wantsImage() const { return !m_request || (m_request->mask & LVIF_IMAGE) != 0; }

bool Gui_List_Item_Info::wantsText(int column) const {
    // Without a request each column is wanted; a text request for subitem 2 is answered by column
    // 2 alone.
    return !m_request || ((m_request->mask & LVIF_TEXT) != 0 && m_request->iSubItem == column);
}

namespace {

// The overlay index sits in bits 8 to 11 of the item state: overlay 2 becomes 0x200.
UINT OverlayState(int overlay) { return overlay > 0 ? INDEXTOOVERLAYMASK(static_cast<UINT>(overlay)) : 0; }

}  // namespace

void Gui_List_Item_Info::setColumn(int column, const Gfc_Contained& record, int image, const CString& text, int overlay) {
    if (m_request) {
        if (wantsImage()) {
            m_request->iImage = image;
            if (overlay > 0) {
                m_request->mask |= LVIF_STATE;
                m_request->stateMask |= LVIS_OVERLAYMASK;
                // Only the overlay bits are replaced; the other state bits in the request stay as
                // they were.
                m_request->state = (m_request->state & ~LVIS_OVERLAYMASK) | OverlayState(overlay);
            }
        }
        // lstrcpynA counts the ending zero in its limit, so a buffer of 10 takes at most 9
        // characters.
        if (wantsText(column) && m_request->pszText && m_request->cchTextMax > 0)
            lstrcpynA(m_request->pszText, text, m_request->cchTextMax);
        return;
    }
    if (!m_listControl) return;
    // Sets a text on an existing row, so column 0 has to be given before the others.
    if (column != 0) {
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(text));
        m_listControl->SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(m_row), reinterpret_cast<LPARAM>(&item));
        return;
    }
    // The row keeps a copy of its record for as long as it lives.
    std::unique_ptr<Gfc_Contained> copy(record.Clone(true));
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = m_row;
    item.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(text));
    item.lParam = reinterpret_cast<LPARAM>(copy.get());
    if (image >= 0) {
        item.mask |= LVIF_IMAGE;
        item.iImage = image;
    }
    if (overlay > 0) {
        item.mask |= LVIF_STATE;
        item.stateMask = LVIS_OVERLAYMASK;
        item.state = OverlayState(overlay);
    }
    // A negative result means no row was made, and the copy is then deleted on return. Otherwise
    // the row's lParam holds the pointer, and releasing it here keeps it valid.
    if (m_listControl->SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)) >= 0) copy.release();
}

const CString& Gui_List_Item_Info::format(const CString& text) {
    // Passing the text as an argument keeps its percent signs literal. The result refers to the
    // buffer shared with yesNo and formatDate, so the next of these calls overwrites it.
    m_buffer.Format("%s", static_cast<LPCTSTR>(text));
    return m_buffer;
}

const CString& Gui_List_Item_Info::yesNo(bool value) {
    m_buffer = value ? "Yes" : "No";
    return m_buffer;
}

const CString& Gui_List_Item_Info::formatDate(const COleDateTime& date) {
    m_buffer = date.Format("%#m/%#d/%y %#I:%M:%S %p");
    return m_buffer;
}

Gui_ListCtrl_Interface::~Gui_ListCtrl_Interface() = default;

bool Gui_ListCtrl_Interface::setImageLists(Gui_Image_List*, Gui_Image_List*) { return false; }

void Gui_ListCtrl_Interface::requestImage(int, Gui_Image_List*, Gui_Image_List*) {}

bool Gui_ListCtrl_Interface::imageListsChanged(Gui_Image_List*, Gui_Image_List*) { return false; }

void Gui_ListCtrl_Interface::doubleClick(Gui_List_Control*) {}
