// Gui_Rich_Edit_Control: the program's rich-text box (chat history and input, cover notes).
// It appends formatted text at the end and keeps the newest text in view unless the user
// has scrolled back, recolours what was written in one format, loads and saves its contents
// as RTF through standard streams, serves the Edit menu (copy, cut, paste, undo, select
// all), hands its context menu to its parent, and can take the place of a placeholder
// control of a dialog template. It prints itself as the body of a print job.
#pragma once

#include <afxcmn.h>

#include <istream>
#include <ostream>

#include "classes/gui/gfc_charformat.h"
#include "classes/gui/gui_edit_menu_interface.h"
#include "classes/win32/gui/printing/gfc_print_interface.h"

class Gui_Rich_Edit_Control : public CRichEditCtrl, public Gfc_Print_Child_Interface, public Gui_Edit_Menu_Interface {
    DECLARE_DYNAMIC(Gui_Rich_Edit_Control)
public:
    // selfDeleting: the control deletes itself once its window is gone.
    explicit Gui_Rich_Edit_Control(bool selfDeleting = false);
    ~Gui_Rich_Edit_Control() override;

    // Appends text at the end, in format (null: the format the end has). With takeFocus the
    // control takes the focus while it inserts and gives it back to the window that had it.
    // With scroll the view follows the new text, unless the user has scrolled back so that
    // the end was out of view: then the view stays where the user put it.
    void appendText(const CString& text, const Gfc_CharFormat* format, bool takeFocus, bool scroll);
    // Empties the control.
    void clear();
    // The character position after the last character.
    long textEnd() const;
    // The last line the control shows whole (the first visible line when none is whole).
    int lastFullyVisibleLine() const;
    // Every character whose format is match gets replacement; the number of characters
    // looked at.
    int replaceCharFormat(const Gfc_CharFormat& match, const Gfc_CharFormat& replacement);

    // ---- Own overridables, in slot order --------------------------------------------------------
    // The contents read from (written to) the stream as RTF. A stream that fails or throws
    // Exc_File_Error ends the transfer.
    virtual void streamIn(std::istream& in);
    virtual void streamOut(std::ostream& out);
    // Takes the place of the dialog's control id (its style, extraStyle and a border, its
    // place and id); false when the dialog has no such control or this one cannot be made.
    virtual bool replaceDialogControl(UINT id, CWnd* dialog, DWORD extraStyle);

    // ---- The Edit menu ----------------------------------------------------------------------------
    bool canSelectAll() override;
    void selectAll() override;

    // ---- Gfc_Print_Child_Interface: the text as a print job's body -----------------------------
    // Offers the selection in the print dialog when more than one character is selected and
    // gives the pages of the whole text.
    bool preparePrinting(Gfc_Print& job) override;
    // Takes the lines to print (those of the selection when the user chose it, else all); a
    // preview opens at the page of the first line in view.
    void beginPrinting(Gfc_Print& job) override;
    // The page's lines as the control breaks them, each character in its bold, italic,
    // underline, strike-out and colour. The characters of a selection's first line before it
    // and of its last line after it are printed as blanks; an empty line prints as a blank.
    void printPage(Gfc_Print& job) override;
    void endPrinting(Gfc_Print& job) override;
    // The control shows the first line of the page the preview showed.
    void endPrintPreview(Gfc_Print& job, CDC* pDC, CPrintInfo* pInfo, POINT point) override;

protected:
    void PostNcDestroy() override;

    afx_msg void OnEditCopy();
    afx_msg void OnEditCut();
    afx_msg void OnEditPaste();
    afx_msg void OnEditUndo();
    afx_msg void OnUpdateEditCopy(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditCut(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditPaste(CCmdUI* pCmdUI);
    afx_msg void OnUpdateEditUndo(CCmdUI* pCmdUI);
    // A right click takes the focus and asks for the context menu, which the parent shows.
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The bottom (client pixels) of line, within the text.
    int lineBottom(int line) const;

    // Prints the control's line, blanking what lies outside [from, to) of the text.
    void printControlLine(Gfc_Print& job, int line, long from, long to);

    bool m_selfDeleting;
    // Between the print steps: the first control line printed, how many, and the part of
    // the text printed (the selection, or all).
    int m_printFirstLine = 0;
    int m_printLineCount = 0;
    long m_printFrom = 0;
    long m_printTo = 0;
    int m_streamDirection = 0;      // 1 reading, 0 writing, for the transfer under way
    std::istream* m_in = nullptr;   // the transfer's streams, while it runs
    std::ostream* m_out = nullptr;
};

// The stream operators records use for rich text (cover notes).
std::ostream& writeRichText(std::ostream& out, Gui_Rich_Edit_Control& control);
std::istream& readRichText(std::istream& in, Gui_Rich_Edit_Control& control);
