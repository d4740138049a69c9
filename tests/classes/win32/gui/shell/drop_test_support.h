// Helpers of the drop tests: a rendered drag of given paths as a drop target receives it,
// and an answer to the drop menu given as a user would, with what the menu showed.
#pragma once

#include <afxwin.h>

#include <initializer_list>
#include <vector>

#include "classes/win32/gui/dragdrop/utl_ole_data_object.h"
#include "classes/win32/gui/dragdrop/utl_ole_data_source.h"

namespace kv_test {

class DroppedData {
public:
    DroppedData(std::initializer_list<CString> files, std::initializer_list<CString> texts = {}) {
        for (const CString& file : files) m_source.addFile(file);
        for (const CString& text : texts) m_source.addText(text);
        m_source.render();
    }
    Utl_Ole_Data_Object& Object() { return m_object; }
    COleDataObject* Framework() { return &m_object.GetDataObject(); }
    Utl_Ole_Data_Source& Source() { return m_source; }

private:
    Utl_Ole_Data_Source m_source;
    Utl_Ole_Data_Object m_object{m_source.GetDataSource().GetDataObject(FALSE)};
};

// While it lives, every popup menu is answered with the given command (0: dismissed), and
// what it showed is kept.
class MenuAnswer {
public:
    explicit MenuAnswer(UINT command) {
        s_command = command;
        s_shown = 0;
        s_items.clear();
        s_default = 0;
        s_flags = 0;
        m_previous = KvSetTrackPopupMenuHandler(&Answer);
    }
    ~MenuAnswer() { KvSetTrackPopupMenuHandler(m_previous); }
    MenuAnswer(const MenuAnswer&) = delete;
    MenuAnswer& operator=(const MenuAnswer&) = delete;

    int Shown() const { return s_shown; }
    // The commands of the last menu shown, separators as 0.
    const std::vector<UINT>& Items() const { return s_items; }
    UINT Default() const { return s_default; }
    UINT Flags() const { return s_flags; }

private:
    static BOOL AFXAPI Answer(HMENU hMenu, UINT nFlags, int, int, HWND, LPCRECT) {
        ++s_shown;
        s_flags = nFlags;
        s_items.clear();
        for (int i = 0; i < ::GetMenuItemCount(hMenu); ++i) s_items.push_back(::GetMenuItemID(hMenu, i));
        s_default = ::GetMenuDefaultItem(hMenu, FALSE, 0);
        return static_cast<BOOL>(s_command);
    }

    inline static UINT s_command = 0;
    inline static int s_shown = 0;
    inline static std::vector<UINT> s_items;
    inline static UINT s_default = 0;
    inline static UINT s_flags = 0;
    KV_TRACK_POPUP_HANDLER m_previous;
};

}  // namespace kv_test
