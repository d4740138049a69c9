// The move of a file through a temporary name, with the system calls it makes gathered in
// one object so that any step can be made to fail.
//
// The steps:
//   1. a temporary name in the source's folder (prefix "VXQ"; the system makes an empty file
//      of that name),
//   2. that empty file deleted,
//   3. the source moved to the temporary name,
//   4. an empty placeholder made under the source's name (no access, no sharing, new only),
//      so that nothing else takes the name while the data travels,
//   5. the temporary file moved to the destination (a copy when the destination lies on
//      another volume),
//   6. the placeholder closed and deleted.
// A failure at step 4 or 5 is undone: the placeholder goes, a partial copy that step 5 left
// at a destination that did not exist before goes, and the data moves back under the
// source's name. The data is thus always whole under one name: the source's, the temporary
// one (only while the move runs, or when the undoing itself failed), or the destination's.
#pragma once

#include <afx.h>

class Osc_Move_Steps {
public:
    virtual ~Osc_Move_Steps();
    // Each returns the system's answer and leaves a failure's error in the last error.
    virtual UINT MakeTemporaryName(const char* directory, const char* prefix, CString& name);
    virtual bool Delete(const char* path);
    virtual BOOL Move(const char* from, const char* to);
    virtual HANDLE CreatePlaceholder(const char* path);
    virtual BOOL Close(HANDLE handle);
};

// Osc_MoveFile with the given calls. Throws Exc_Bad_System_Call: at steps 1, 3, 4 and 5 with
// the step's error (and, when the undoing failed too, the undoing's error as secondary
// error); at steps 2 and 6 (the shell's deletions) without error codes.
void Osc_MoveFile(const char* source, const char* destination, Osc_Move_Steps& steps);
