// The process's loaded virus filter: one slot, shared by every file-receive task, so that
// the signature file is read once and a second receive reuses what the first one loaded.
// Loading happens under the cache's lock: a second task that needs a filter meanwhile waits
// for the first load.
#pragma once

#include <afx.h>

class Ftr_Virus_Filter;

// A filter for one receive: the cached one, reset, or a new one loaded from the signature
// file on a loader thread of its own (with its progress dialog), which the caller waits for;
// when that thread cannot start, on the caller's thread. The caller owns it until it hands it
// back. A filter whose signatures did not load (its load result not 1) scans nothing: then
// problem (when given) receives what the user is to be told, the loader having shown nothing.
Ftr_Virus_Filter* FileExchange_GetVirusFilter(CString* problem = nullptr);
// Keeps the filter for the next receive when the slot is empty, else deletes it.
void FileExchange_ReleaseVirusFilter(Ftr_Virus_Filter* filter);

// The signature file loaded (default: "CORVAL.DAT" in the program's folder).
void FileExchange_SetSignatureFile(const CString& path);
// How many times a signature file was loaded in this process.
int FileExchange_GetSignatureLoadCount();
// Deletes the cached filter (the program's end; tests).
void FileExchange_DropVirusCache();
