// Gui_Edit_Interface: the side of a record that list editing uses: filling a record from a
// file dropped on its table, and the Delete command on the selected rows.
#pragma once

#include <afx.h>

class Fil_FileSystem_Name;

class Gui_Edit_Interface {
public:
    virtual ~Gui_Edit_Interface();
    // Fills the record from one dropped file; false (here) when the record does not take it,
    // and the file is skipped.
    virtual bool setFromFile(const Fil_FileSystem_Name& file);
    // Whether the record may be deleted now; true here.
    virtual bool canDelete();
    // Asked once before deleting (severalSelected when two or more rows are); true consents.
    virtual bool confirmDelete(bool severalSelected);
    // The record's text for editing (an entry's name, a file's full path).
    virtual void getEditText(CString& text) = 0;
    // Deletes what the record stands for; false when it could not.
    virtual bool deleteItem() = 0;
    // The Delete command's menu text; "&Delete" here.
    virtual void getDeleteMenuText(CString& text);
    // The title of the progress display while rows are deleted; "Deleting..." here.
    virtual void getProgressTitle(CString& text);
    // The animation of that display, 0 for none (here).
    virtual UINT getProgressAnimationId();
};
