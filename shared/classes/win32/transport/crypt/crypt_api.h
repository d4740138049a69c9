// The CryptoAPI functions of the system's security library, bound at run time so that the
// program starts where the library lacks them. The table is process-wide and counts as
// loaded once all sixteen entry points are found; a library that lacks one is freed again and
// the next use tries anew.
//
// Each module of the program that uses the crypt wrappers adds itself as a user at start-up
// and removes itself at exit; the last removal unloads the table. The table is loaded on
// first use without a lock: the program first uses it on one thread at a time
// (authentication or the security settings).
#pragma once

#include <windows.h>
#include <wincrypt.h>

namespace Crypt_Api {

struct Table {
    BOOL(WINAPI* AcquireContext)(HCRYPTPROV*, LPCSTR, LPCSTR, DWORD, DWORD);
    BOOL(WINAPI* DeriveKey)(HCRYPTPROV, ALG_ID, HCRYPTHASH, DWORD, HCRYPTKEY*);
    BOOL(WINAPI* GenKey)(HCRYPTPROV, ALG_ID, DWORD, HCRYPTKEY*);
    BOOL(WINAPI* ImportKey)(HCRYPTPROV, const BYTE*, DWORD, HCRYPTKEY, DWORD, HCRYPTKEY*);
    BOOL(WINAPI* GetUserKey)(HCRYPTPROV, DWORD, HCRYPTKEY*);
    BOOL(WINAPI* GetProvParam)(HCRYPTPROV, DWORD, BYTE*, DWORD*, DWORD);
    BOOL(WINAPI* ReleaseContext)(HCRYPTPROV, DWORD);
    BOOL(WINAPI* Decrypt)(HCRYPTKEY, HCRYPTHASH, BOOL, DWORD, BYTE*, DWORD*);
    BOOL(WINAPI* Encrypt)(HCRYPTKEY, HCRYPTHASH, BOOL, DWORD, BYTE*, DWORD*, DWORD);
    BOOL(WINAPI* ExportKey)(HCRYPTKEY, HCRYPTKEY, DWORD, DWORD, BYTE*, DWORD*);
    BOOL(WINAPI* DestroyKey)(HCRYPTKEY);
    BOOL(WINAPI* CreateHash)(HCRYPTPROV, ALG_ID, HCRYPTKEY, DWORD, HCRYPTHASH*);
    BOOL(WINAPI* DestroyHash)(HCRYPTHASH);
    BOOL(WINAPI* HashData)(HCRYPTHASH, const BYTE*, DWORD, DWORD);
    BOOL(WINAPI* GetHashParam)(HCRYPTHASH, DWORD, BYTE*, DWORD*, DWORD);
    BOOL(WINAPI* HashSessionKey)(HCRYPTHASH, HCRYPTKEY, DWORD);
};

// True when the table is loaded; otherwise loads the library (once) and binds the entry
// points in a fixed order; the first one missing frees the library and gives false.
bool Load();
// Frees the library and clears the table.
void Unload();
bool IsLoaded();
// The bound functions; valid only while IsLoaded().
const Table& Functions();

// The module user count: the last RemoveUser unloads.
void AddUser();
void RemoveUser();
long GetUserCount();

// The library the table is bound from ("ADVAPI32"); tests bind a library that lacks entry
// points. Unloads what is loaded.
void SetLibraryName(const char* name);

}  // namespace Crypt_Api
