/*
 * Prepares the OPENFILENAME structure that CFileDialog hands to the system. The setters keep each
 * text in a member and point m_ofn at it, so those members must stay unchanged until the dialog
 * has run, and the setters belong before DoModal. The file name goes into m_fileName, or into the
 * larger buffer of enableMultiSelect. The getPath methods keep their first answer, so they are to
 * be called only after the dialog has closed.
 */
#include "classes/win32/gui/dialogs/gui_file_dialog.h"

#include "classes/gui/gui_string_ids.h"
#include "classes/win32/files/fil_list.h"
#include "classes/win32/services/osc_sys.h"

IMPLEMENT_DYNAMIC(Gui_File_Dialog, CFileDialog)
IMPLEMENT_DYNAMIC(Gui_File_Select_Dialog, Gui_File_Dialog)
IMPLEMENT_DYNAMIC(Gui_File_Save_Dialog, Gui_File_Dialog)

namespace {

constexpr DWORD kSelectFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_LONGNAMES;
// Does not demand an existing path or file, so a new name can be typed.
constexpr DWORD kFilterFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

}  // namespace

Gui_File_Dialog::Gui_File_Dialog(CWnd* parent) : CFileDialog(TRUE, nullptr, nullptr, kSelectFlags, nullptr, parent) {
    CommonConstruct();
    setFilter(IDS_GUI_ALL_FILES_FILTER, 1);
}

Gui_File_Dialog::Gui_File_Dialog(UINT filterId, UINT titleId, CWnd* parent)
    : CFileDialog(TRUE, nullptr, nullptr, kFilterFlags, nullptr, parent) {
    CommonConstruct();
    setTitle(titleId);
    setFilter(filterId, 1);
}

void Gui_File_Dialog::CommonConstruct() {
    // The structure as this build lays it out, without the later extensions (the places
    // bar): a size written as a number would be the 32-bit one.
    m_ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    m_ofn.lpstrFile = m_fileName;
    m_ofn.nMaxFile = kFileNameLength;
    m_ofn.lpstrDefExt = nullptr;
    m_okText = "OK";
    // Only the member is passed here; lpstrInitialDir is left alone until setInitialFolder.
    Osc_GetModuleDirectory(m_initialFolder);
}

void Gui_File_Dialog::setFilter(UINT filterId, int index) {
    if (filterId == 0) return;
    m_filter.LoadString(filterId);
    // The system wants the parts ended by zeros where the text has bars.
    const int length = m_filter.GetLength();
    LPTSTR text = m_filter.GetBuffer(length);
    // "Text|*.txt||" has 12 characters with bars at 4, 10 and 11; it becomes two zero-ended parts
    // and a further zero that ends the list.
    for (int i = length - 1; i >= 0; --i)
        if (text[i] == '|') text[i] = '\0';
    // The length is given because a search for the end would stop at the first zero, cutting the
    // example to "Text".
    m_filter.ReleaseBuffer(length);
    m_ofn.lpstrFilter = m_filter;
    m_ofn.nFilterIndex = static_cast<DWORD>(index);
}

void Gui_File_Dialog::setTitle(UINT titleId) {
    if (titleId == 0) return;
    m_title.LoadString(titleId);
    m_ofn.lpstrTitle = m_title;
}

void Gui_File_Dialog::setDefaultExtension(const CString& extension) {
    m_defaultExtension = extension;
    m_ofn.lpstrDefExt = m_defaultExtension;
}

void Gui_File_Dialog::setInitialFolder(const CString& folder) {
    m_initialFolder = folder;
    m_ofn.lpstrInitialDir = m_initialFolder;
}

void Gui_File_Dialog::setFileName(const CString& name) {
    // Copies at most 511 characters and the ending zero. Pointing m_ofn back at m_fileName gives
    // up the buffer of an earlier enableMultiSelect.
    lstrcpynA(m_fileName, name, kFileNameLength);
    m_ofn.lpstrFile = m_fileName;
    m_ofn.nMaxFile = kFileNameLength;
}

BOOL Gui_File_Dialog::OnInitDialog() {
    CFileDialog::OnInitDialog();
    if (CWnd* dialog = GetFileDialogWindow()) dialog->SetDlgItemText(IDOK, m_okText);
    return TRUE;
}

// ---- Choosing files ------------------------------------------------------------------------------

Gui_File_Select_Dialog::Gui_File_Select_Dialog(CWnd* parent) : Gui_File_Dialog(parent) {}

Gui_File_Select_Dialog::Gui_File_Select_Dialog(UINT filterId, UINT titleId, CWnd* parent)
    : Gui_File_Dialog(filterId, titleId, parent) {}

void Gui_File_Select_Dialog::enableMultiSelect(int bufferLength) {
    // Two characters are the least that can hold the double zero ending a list of names.
    if (bufferLength < 2) bufferLength = 2;
    LPTSTR buffer = m_multiSelectBuffer.GetBufferSetLength(bufferLength);
    // An empty first string means no starting name, so one set earlier by setFileName is dropped.
    ZeroMemory(buffer, static_cast<size_t>(bufferLength));
    m_ofn.lpstrFile = buffer;
    m_ofn.nMaxFile = static_cast<DWORD>(bufferLength);
    // With OFN_EXPLORER the names in the buffer are separated by zeros, so names with spaces stay
    // whole.
    m_ofn.Flags |= OFN_ALLOWMULTISELECT | OFN_EXPLORER;
}

int Gui_File_Select_Dialog::getSelectedFiles(Fil_FileSystem_List& files) const {
    int count = 0;
    // GetNextPathName moves pos on itself, so the loop's step only counts.
    for (POSITION pos = GetStartPosition(); pos; ++count) files.Add(Fil_FileSystem_Name(GetNextPathName(pos)));
    return count;
}

const CString& Gui_File_Select_Dialog::getPath() {
    if (!m_pathRead) {
        m_path = GetPathName();
        m_pathRead = true;
    }
    return m_path;
}

// ---- Saving ----------------------------------------------------------------------------------------

Gui_File_Save_Dialog::Gui_File_Save_Dialog(CWnd* parent) : Gui_File_Dialog(parent) { m_bOpenFileDialog = FALSE; }

Gui_File_Save_Dialog::Gui_File_Save_Dialog(UINT filterId, UINT titleId, CWnd* parent)
    : Gui_File_Dialog(filterId, titleId, parent) {
    // The base constructor passed TRUE for an Open dialog; DoModal reads this flag to choose Save
    // As instead.
    m_bOpenFileDialog = FALSE;
}

const CString& Gui_File_Save_Dialog::getPath() {
    if (!m_pathRead) {
        m_path = m_fileName;
        m_pathRead = true;
    }
    return m_path;
}
