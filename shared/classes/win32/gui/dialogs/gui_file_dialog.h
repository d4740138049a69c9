// The program's file dialogs on the system's Open and Save As dialogs: Gui_File_Dialog fixes
// the flags, takes its filter and title from string resources and gives the OK button a text
// of its own; Gui_File_Select_Dialog chooses one or several existing files,
// Gui_File_Save_Dialog the name to save to.
#pragma once

#include <afxdlgs.h>

class Fil_FileSystem_List;

class Gui_File_Dialog : public CFileDialog {
    DECLARE_DYNAMIC(Gui_File_Dialog)
public:
    // Longest file name the dialog's own buffer takes, its end included.
    static constexpr int kFileNameLength = 512;

    // An Open dialog for one existing file, of any type.
    explicit Gui_File_Dialog(CWnd* parent = nullptr);
    // A dialog that asks before overwriting, with the filter and title of the string
    // resources (none for id 0).
    Gui_File_Dialog(UINT filterId, UINT titleId, CWnd* parent = nullptr);

    // The filter of string resource id ("Description|pattern|...|" ended by a second bar),
    // the given entry (from 1) chosen; id 0 leaves the filter.
    void setFilter(UINT filterId, int index);
    // Id 0 leaves the title.
    void setTitle(UINT titleId);
    void setDefaultExtension(const CString& extension);
    // The folder the dialog opens in; until this is called, the system chooses.
    void setInitialFolder(const CString& folder);
    // The name the dialog starts with (cut to the buffer).
    void setFileName(const CString& name);
    void addFlags(DWORD flags) { m_ofn.Flags |= flags; }
    // The OK button's text ("OK" unless changed).
    void setOkText(const CString& text) { m_okText = text; }
    const CString& getInitialFolder() const { return m_initialFolder; }

protected:
    // The OK button of the system's dialog gets the OK text.
    BOOL OnInitDialog() override;

    CString m_filter;
    CString m_initialFolder;
    CString m_defaultExtension;
    CString m_title;
    CString m_okText;
    char m_fileName[kFileNameLength] = {};

private:
    void CommonConstruct();
};

class Gui_File_Select_Dialog : public Gui_File_Dialog {
    DECLARE_DYNAMIC(Gui_File_Select_Dialog)
public:
    explicit Gui_File_Select_Dialog(CWnd* parent = nullptr);
    Gui_File_Select_Dialog(UINT filterId, UINT titleId, CWnd* parent = nullptr);

    // Several files may be chosen; their names share a buffer of bufferLength characters.
    void enableMultiSelect(int bufferLength);
    // Adds every chosen file, in the dialog's order, to the list; how many.
    int getSelectedFiles(Fil_FileSystem_List& files) const;
    // The chosen file's full path (the first of several), read once.
    const CString& getPath();

private:
    CString m_multiSelectBuffer;
    CString m_path;
    bool m_pathRead = false;
};

class Gui_File_Save_Dialog : public Gui_File_Dialog {
    DECLARE_DYNAMIC(Gui_File_Save_Dialog)
public:
    explicit Gui_File_Save_Dialog(CWnd* parent = nullptr);
    Gui_File_Save_Dialog(UINT filterId, UINT titleId, CWnd* parent = nullptr);

    // The name typed or chosen, as the dialog's file buffer holds it, read once.
    const CString& getPath();

private:
    CString m_path;
    bool m_pathRead = false;
};
