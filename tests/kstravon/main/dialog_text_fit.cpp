#include "dialog_text_fit.h"

#include <sstream>

#include "kv_scoped_handle.h"

namespace kv_test {

namespace {

// How a control lays out its text: the DrawText flags it draws with and the pixels of its
// client area that the text may take.
struct Text_Layout {
    bool measured = false;
    UINT format = 0;
    RECT room = {};
};

std::string ClassOf(HWND control) {
    char name[64] = {};
    ::GetClassNameA(control, name, sizeof name);
    return name;
}

std::string TextOf(HWND control) {
    const int length = ::GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(control, &text[0], length + 1)));
    return text;
}

// A static lays out its text as its type says: the left, centred and right types wrap at
// word breaks, the simple and no-wrap types keep one line (the no-wrap one still starts a
// line at each line break); all of them expand tabs but the simple one.
Text_Layout StaticLayout(DWORD style, const RECT& client) {
    Text_Layout layout;
    if (style & (SS_ENDELLIPSIS | SS_PATHELLIPSIS | SS_WORDELLIPSIS)) return layout;
    switch (style & SS_TYPEMASK) {
    case SS_LEFT: layout.format = DT_LEFT | DT_EXPANDTABS | DT_WORDBREAK; break;
    case SS_CENTER: layout.format = DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK; break;
    case SS_RIGHT: layout.format = DT_RIGHT | DT_EXPANDTABS | DT_WORDBREAK; break;
    case SS_SIMPLE: layout.format = DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: layout.format = DT_LEFT | DT_EXPANDTABS; break;
    default: return layout;  // icons, bitmaps, frames and rectangles carry no text to read
    }
    if ((style & SS_TYPEMASK) != SS_SIMPLE && (style & SS_CENTERIMAGE)) layout.format |= DT_SINGLELINE | DT_VCENTER;
    if (style & SS_NOPREFIX) layout.format |= DT_NOPREFIX;
    layout.measured = true;
    layout.room = client;
    return layout;
}

// The buttons' room, as the system's buttons draw: a push button's text stays two pixels
// inside its client area (the default button's dark frame takes one pixel more), so it
// never runs over the raised edge; a check
// box's or radio button's text starts after its 13-pixel box and half the width of a digit;
// a group box's caption sits 7 pixels in from either side of its frame.
Text_Layout ButtonLayout(HDC dc, DWORD style, const RECT& client) {
    Text_Layout layout;
    if (style & (BS_BITMAP | BS_ICON)) return layout;
    const UINT lines = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    RECT room = client;
    switch (style & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON:
        ::InflateRect(&room, -1, -1);
        [[fallthrough]];
    case BS_PUSHBUTTON:
        ::InflateRect(&room, -2, -2);
        layout.format = DT_CENTER | DT_VCENTER | lines;
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        if (style & BS_PUSHLIKE) {
            ::InflateRect(&room, -2, -2);
            layout.format = DT_CENTER | DT_VCENTER | lines;
            break;
        }
        const int box = 12 * ::GetDeviceCaps(dc, LOGPIXELSX) / 96 + 1;
        INT digit = 0;
        ::GetCharWidthA(dc, '0', '0', &digit);
        if (style & BS_LEFTTEXT) room.right -= box + digit / 2;
        else room.left += box + digit / 2;
        layout.format = DT_LEFT | DT_VCENTER | lines;
        break;
    }
    case BS_GROUPBOX:
        ::InflateRect(&room, -7, 0);
        layout.format = DT_LEFT | DT_SINGLELINE;
        break;
    default: return layout;  // owner-drawn and user buttons draw themselves
    }
    layout.measured = true;
    layout.room = room;
    return layout;
}

INT_PTR CALLBACK IgnoreEverything(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

}  // namespace

HWND MakeDialog(const DLGTEMPLATE* dialogTemplate, HWND parent) {
    return ::CreateDialogIndirectParamA(::GetModuleHandleA(nullptr), dialogTemplate, parent, IgnoreEverything, 0);
}

std::vector<Clipped_Text> FindClippedTexts(HWND dialog) {
    std::vector<Clipped_Text> clipped;
    for (HWND control = ::GetWindow(dialog, GW_CHILD); control; control = ::GetWindow(control, GW_HWNDNEXT)) {
        const std::string text = TextOf(control);
        if (text.empty()) continue;
        const std::string className = ClassOf(control);
        const DWORD style = static_cast<DWORD>(::GetWindowLongA(control, GWL_STYLE));
        RECT client = {};
        ::GetClientRect(control, &client);

        KvScopedWindowDC dc(control);
        if (!dc) continue;
        HFONT font = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
        if (!font) font = reinterpret_cast<HFONT>(::SendMessageA(dialog, WM_GETFONT, 0, 0));
        const HGDIOBJ before = font ? ::SelectObject(dc.Get(), font) : nullptr;

        Text_Layout layout;
        if (lstrcmpiA(className.c_str(), "Static") == 0) layout = StaticLayout(style, client);
        else if (lstrcmpiA(className.c_str(), "Button") == 0) layout = ButtonLayout(dc.Get(), style, client);

        if (layout.measured) {
            // Laid out in the room's width, the text needs this rectangle: wider when a word
            // or a single line is longer than the room, taller when its lines are more.
            const LONG roomWidth = layout.room.right - layout.room.left;
            const LONG roomHeight = layout.room.bottom - layout.room.top;
            RECT needed = {0, 0, roomWidth, 0};
            ::DrawTextA(dc.Get(), text.c_str(), static_cast<int>(text.size()), &needed,
                        (layout.format & ~(DT_CENTER | DT_RIGHT | DT_VCENTER)) | DT_CALCRECT);
            const SIZE size = {needed.right - needed.left, needed.bottom - needed.top};
            if (size.cx > roomWidth || size.cy > roomHeight)
                clipped.push_back({::GetDlgCtrlID(control), text, size, {roomWidth, roomHeight}});
        }
        if (before) ::SelectObject(dc.Get(), before);
    }
    return clipped;
}

std::string DescribeClippedTexts(const std::vector<Clipped_Text>& clipped) {
    std::ostringstream out;
    for (const Clipped_Text& c : clipped)
        out << "  control " << c.controlId << " \"" << c.text << "\": needs " << c.needed.cx << "x" << c.needed.cy
            << " px, has " << c.room.cx << "x" << c.room.cy << "\n";
    return out.str();
}

Dialog_Template_Builder::Dialog_Template_Builder(int width, int height, WORD pointSize, const wchar_t* face) {
    const DWORD style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION;
    m_words = {LOWORD(style), HIWORD(style), 0, 0, 0 /* count */, 0, 0, static_cast<WORD>(width), static_cast<WORD>(height),
               0 /* no menu */, 0 /* the dialog class */};
    Text(L"");
    m_words.push_back(pointSize);
    Text(face);
}

Dialog_Template_Builder& Dialog_Template_Builder::Control(WORD classAtom, DWORD style, int id, const wchar_t* text,
                                                          short x, short y, short cx, short cy) {
    Align();
    style |= WS_CHILD | WS_VISIBLE;
    const WORD item[] = {LOWORD(style), HIWORD(style), 0, 0, static_cast<WORD>(x), static_cast<WORD>(y),
                         static_cast<WORD>(cx), static_cast<WORD>(cy), static_cast<WORD>(id), 0xFFFF, classAtom};
    m_words.insert(m_words.end(), item, item + sizeof item / sizeof item[0]);
    Text(text);
    m_words.push_back(0);  // no creation data
    ++m_words[4];
    return *this;
}

void Dialog_Template_Builder::Align() {
    if (m_words.size() % 2) m_words.push_back(0);
}

void Dialog_Template_Builder::Text(const wchar_t* text) {
    for (; *text; ++text) m_words.push_back(static_cast<WORD>(*text));
    m_words.push_back(0);
}

}  // namespace kv_test
