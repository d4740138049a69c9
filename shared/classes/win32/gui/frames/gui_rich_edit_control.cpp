/*
 * Extends the rich edit control with appending that respects the reader's scroll position, format
 * replacement, RTF streaming, and Edit and context menu handling. appendText relies on textEnd for
 * the insertion point and on lastFullyVisibleLine, which measures through lineBottom, to decide
 * before and after the insertion how the view should move. Streaming lends the caller's stream to
 * a callback for the length of one transfer. Several methods work through the control's one
 * selection, so those that must not disturb the user's selection save it first and set it back.
 */
#include "classes/win32/gui/frames/gui_rich_edit_control.h"

#include <algorithm>

#include "classes/base/exc_runtime.h"
#include "classes/win32/gui/base/gui_placeholder.h"

IMPLEMENT_DYNAMIC(Gui_Rich_Edit_Control, CRichEditCtrl)

BEGIN_MESSAGE_MAP(Gui_Rich_Edit_Control, CRichEditCtrl)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCopy)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCut)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

Gui_Rich_Edit_Control::Gui_Rich_Edit_Control(bool selfDeleting) : m_selfDeleting(selfDeleting) {}

Gui_Rich_Edit_Control::~Gui_Rich_Edit_Control() = default;

// With m_selfDeleting set, the object must have been made with new, and nothing may use it once
// its window is destroyed.
void Gui_Rich_Edit_Control::PostNcDestroy() {
    if (m_selfDeleting) delete this;
}

// ---- Text -------------------------------------------------------------------------------------------

long Gui_Rich_Edit_Control::textEnd() const {
    // A last line that starts at position 120 and holds 15 characters gives 135.
    const int last = GetLineCount() - 1;
    const int start = LineIndex(last);
    return start + LineLength(start);
}

void Gui_Rich_Edit_Control::clear() { SetWindowText(""); }

int Gui_Rich_Edit_Control::lineBottom(int line) const {
    const int lines = GetLineCount();
    const int top = GetCharPos(LineIndex(line)).y;
    // A line with a successor ends where the next one begins, so only the last line needs
    // measuring.
    if (line + 1 < lines) return GetCharPos(LineIndex(line + 1)).y;
    // The last line ends one line height of its own font below its top.
    CHARFORMATA format = {};
    format.cbSize = sizeof format;
    Gui_Rich_Edit_Control& self = const_cast<Gui_Rich_Edit_Control&>(*this);
    CHARRANGE selection;
    GetSel(selection);
    // The format can only be asked of the selection, so an empty one is put at the start of the
    // line and the user's is set back afterwards.
    self.SetSel(LineIndex(line), LineIndex(line));
    GetSelectionCharFormat(format);
    self.SetSel(selection);
    CClientDC dc(&self);
    if (!dc.m_hDC) EXC_THROW(new Exc_Null_Ptr);
    LOGFONTA font = {};
    // yHeight is in twips, 1440 to the inch: 240 at 96 dots per inch gives -16. The minus sign
    // asks for a character height rather than a cell height.
    font.lfHeight = -::MulDiv(format.yHeight, dc.GetDeviceCaps(LOGPIXELSY), 1440);
    font.lfWeight = (format.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (format.dwEffects & CFE_ITALIC) ? TRUE : FALSE;
    font.lfCharSet = format.bCharSet;
    lstrcpynA(font.lfFaceName, format.szFaceName, LF_FACESIZE);
    CFont measure;
    measure.CreateFontIndirect(&font);
    CFont* old = dc.SelectObject(&measure);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(dc.m_hDC, &metrics);
    // The font must leave the device context before measure is destroyed, because a font still
    // selected there cannot be deleted.
    dc.SelectObject(old);
    return top + metrics.tmHeight + metrics.tmExternalLeading;
}

int Gui_Rich_Edit_Control::lastFullyVisibleLine() const {
    CRect view;
    GetRect(&view);
    const int first = GetFirstVisibleLine();
    const int lines = GetLineCount();
    // The first visible line is the answer even when it does not fit completely, so the result is
    // never less than that line.
    int last = first;
    for (int line = first; line < lines; ++line) {
        if (lineBottom(line) > view.bottom) break;
        last = line;
    }
    return last;
}

void Gui_Rich_Edit_Control::appendText(const CString& text, const Gfc_CharFormat* format, bool takeFocus, bool scroll) {
    // Whether the user sees the end, or has scrolled back to read something older.
    const int firstBefore = GetFirstVisibleLine();
    const bool followsEnd = lastFullyVisibleLine() >= GetLineCount() - 1;

    const long end = textEnd();
    SetSel(end, end);
    // Set on the empty selection at the end, the format applies to the text inserted next and
    // leaves the existing text alone.
    if (format) {
        CHARFORMATA newFormat = *format;
        SetSelectionCharFormat(newFormat);
    }
    HWND hadFocus = nullptr;
    if (takeFocus) {
        hadFocus = ::GetFocus();
        SetFocus();
    }
    ReplaceSel(text, FALSE);
    // The focus goes back only if another window had it and that window still exists.
    if (takeFocus && hadFocus && hadFocus != m_hWnd && ::IsWindow(hadFocus)) ::SetFocus(hadFocus);
    if (!scroll) return;
    if (!followsEnd) {
        // The view stays where the user left it.
        LineScroll(firstBefore - GetFirstVisibleLine());
        return;
    }
    const int lastLine = GetLineCount() - 1;
    const int lastVisible = lastFullyVisibleLine();
    if (lastVisible < lastLine) {
        // Down to the end, but never so far that the start of the new text leaves the top.
        const int down = std::min(lastLine - lastVisible, static_cast<int>(LineFromChar(end)) - GetFirstVisibleLine());
        if (down > 0) LineScroll(down);
    }
}

int Gui_Rich_Edit_Control::replaceCharFormat(const Gfc_CharFormat& match, const Gfc_CharFormat& replacement) {
    CHARRANGE selection;
    GetSel(selection);
    const long end = textEnd();
    int visited = 0;
    // One character at a time, so that each comparison sees the format of a single character and
    // not a mix. The result counts the characters visited, whether or not they matched.
    for (long position = 0; position < end; ++position, ++visited) {
        SetSel(position, position + 1);
        CHARFORMATA format = {};
        GetSelectionCharFormat(format);
        if (match.Compare(format) == 0) {
            CHARFORMATA newFormat = replacement;
            SetSelectionCharFormat(newFormat);
        }
    }
    SetSel(selection);
    return visited;
}

// ---- Streams ----------------------------------------------------------------------------------------

void Gui_Rich_Edit_Control::streamIn(std::istream& in) {
    m_streamDirection = 1;
    m_in = &in;
    auto transfer = KvMakeGuardedStream([this](LPBYTE buffer, LONG size, LONG* done) -> DWORD {
        *done = 0;
        try {
            // A short read sets the stream's end and fail states, so the next call stops here.
            // With a 4096-byte buffer, 5000 bytes arrive as 4096, then 904, then 0.
            if (!*m_in) return 0;  // nothing more: the control ends the transfer
            m_in->read(reinterpret_cast<char*>(buffer), size);
            *done = static_cast<LONG>(m_in->gcount());
            return 0;
        } catch (Exc_File_Error* e) {
            // The exception ends here, and the non-zero result tells the control to abandon the
            // transfer.
            e->Delete();
            return 1;
        }
    });
    EDITSTREAM stream = transfer.Stream();
    StreamIn(SF_RTF, stream);
    // The pointer is borrowed from the caller and is valid only during the transfer.
    m_in = nullptr;
}

void Gui_Rich_Edit_Control::streamOut(std::ostream& out) {
    m_streamDirection = 0;
    m_out = &out;
    auto transfer = KvMakeGuardedStream([this](LPBYTE buffer, LONG size, LONG* done) -> DWORD {
        *done = size;
        try {
            m_out->write(reinterpret_cast<const char*>(buffer), size);
            // A stream that reports failure by its state instead of throwing also stops the
            // transfer.
            return *m_out ? 0 : 1;
        } catch (Exc_File_Error* e) {
            e->Delete();
            return 1;
        }
    });
    EDITSTREAM stream = transfer.Stream();
    StreamOut(SF_RTF, stream);
    m_out = nullptr;
}

std::ostream& writeRichText(std::ostream& out, Gui_Rich_Edit_Control& control) {
    control.streamOut(out);
    // Returning the stream lets the caller chain further output or test its state.
    return out;
}

std::istream& readRichText(std::istream& in, Gui_Rich_Edit_Control& control) {
    control.streamIn(in);
    return in;
}

// ---- In place of a dialog's placeholder -------------------------------------------------------------

bool Gui_Rich_Edit_Control::replaceDialogControl(UINT id, CWnd* dialog, DWORD extraStyle) {
    return Gui_ReplacePlaceholder(dialog, id, extraStyle | WS_BORDER,
                                  [this](DWORD style, const CRect& rect, CWnd* parent, UINT nID) {
                                      return Create(style, rect, parent, nID);
                                  });
}

// ---- The Edit menu ----------------------------------------------------------------------------------

void Gui_Rich_Edit_Control::OnEditCopy() { SendMessage(WM_COPY); }
void Gui_Rich_Edit_Control::OnEditCut() { SendMessage(WM_CUT); }
void Gui_Rich_Edit_Control::OnEditPaste() { SendMessage(WM_PASTE); }
void Gui_Rich_Edit_Control::OnEditUndo() { SendMessage(EM_UNDO); }

void Gui_Rich_Edit_Control::OnUpdateEditCopy(CCmdUI* pCmdUI) {
    long start = 0, end = 0;
    GetSel(start, end);
    pCmdUI->Enable(start != end);
}

void Gui_Rich_Edit_Control::OnUpdateEditCut(CCmdUI* pCmdUI) {
    long start = 0, end = 0;
    GetSel(start, end);
    // Cutting changes the text, so a read-only control refuses it even with a selection, while
    // copying stays available.
    pCmdUI->Enable(start != end && !(GetStyle() & ES_READONLY));
}

void Gui_Rich_Edit_Control::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(CanPaste(0)); }

void Gui_Rich_Edit_Control::OnUpdateEditUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(CanUndo()); }

bool Gui_Rich_Edit_Control::canSelectAll() { return GetTextLength() > 0; }

// From 0 to -1 is the control's way of naming the whole text.
void Gui_Rich_Edit_Control::selectAll() { SetSel(0, -1); }

// ---- Context menu -----------------------------------------------------------------------------------

void Gui_Rich_Edit_Control::OnRButtonDown(UINT, CPoint point) {
    SetFocus();
    ClientToScreen(&point);
    // The message takes screen coordinates, hence the conversion. Each is cut to its low 16 bits,
    // so -100, on a monitor left of the primary, travels as 0xFF9C.
    PostMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

// The menu was asked for on the button's press; the release would ask again.
void Gui_Rich_Edit_Control::OnRButtonUp(UINT, CPoint) {}

// The parent supplies the menu; wParam tells it which control was asked. A request from the
// keyboard comes with the point (-1, -1), which packs back to the same value. Without a parent the
// request is dropped.
void Gui_Rich_Edit_Control::OnContextMenu(CWnd*, CPoint point) {
    if (CWnd* parent = GetParent())
        parent->PostMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd),
                            MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}
