// Whether the texts of a dialog's controls fit them: each static text, push button, check
// box, radio button and group box of a made dialog, its text measured with the control's
// font the way the control draws it, against the room the control gives it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kv_test {

struct Clipped_Text {
    int controlId;
    std::string text;
    SIZE needed;  // pixels the text takes, as the control lays it out
    SIZE room;    // pixels the control gives its text
};

// The controls of the dialog (its direct children) whose text does not fit. Controls without
// text, pictures, owner-drawn controls and statics that shorten their text themselves (with
// an ellipsis) are not measured.
std::vector<Clipped_Text> FindClippedTexts(HWND dialog);

// Makes a dialog of the template, as the system makes it, with a procedure that does nothing
// of its own; null when the system could not.
HWND MakeDialog(const DLGTEMPLATE* dialogTemplate, HWND parent);

// One line per clipped control: control id, text, needed and had, in pixels.
std::string DescribeClippedTexts(const std::vector<Clipped_Text>& clipped);

// A dialog template made in memory: its font, size, and controls of the system's classes
// (0x0080 button, 0x0082 static), in dialog units.
class Dialog_Template_Builder {
public:
    Dialog_Template_Builder(int width, int height, WORD pointSize = 8, const wchar_t* face = L"MS Shell Dlg");
    Dialog_Template_Builder& Control(WORD classAtom, DWORD style, int id, const wchar_t* text, short x, short y,
                                     short cx, short cy);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    void Align();
    void Text(const wchar_t* text);
    std::vector<WORD> m_words;
};

}  // namespace kv_test
