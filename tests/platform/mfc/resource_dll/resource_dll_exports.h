// What the test DLL kvtestres.dll exports: each runs in the DLL's own copy of the class
// library, so that the test program sees what a shell or setup extension would.
#pragma once

#include <windows.h>

// The DLL's resources share their ids with the test program's on purpose, with other texts.
#define KV_TEST_DLL_STRING 100                // "hello from the DLL"
#define KV_TEST_DLL_FORM 200                  // a dialog with a label and an edit box
#define KV_TEST_DLL_FORM_EDIT 202
#define KV_TEST_DLL_APP_NAME "Resource DLL Test"

extern "C" {
typedef int(__stdcall* KvTestDllBoxHandler)(LPCSTR lpszText, UINT nType, UINT nIDHelp);

// CString::LoadString of nID into the buffer; its result.
typedef BOOL (*KvTestDllLoadStringFn)(UINT nID, char* buffer, int size);
// Makes the DLL's form through CWnd::CreateDlg, reads the text its OnInitDialog put into the
// edit box and the caption, and destroys it; FALSE when the dialog could not be made.
typedef BOOL (*KvTestDllShowFormFn)(char* editText, int editSize, char* caption, int captionSize);
// AfxGetInstanceHandle() and AfxGetResourceHandle() of the DLL's copy.
typedef HINSTANCE (*KvTestDllHandleFn)();
// KvGetMessageBoxCaption() of the DLL's copy.
typedef void (*KvTestDllCaptionFn)(char* buffer, int size);
// Routes the DLL's message boxes to the test program's recorder.
typedef void (*KvTestDllSetBoxHandlerFn)(KvTestDllBoxHandler handler);
// Creates a window of the DLL's and leaves it open; returns its handle.
typedef HWND (*KvTestDllOpenWindowFn)();
}
