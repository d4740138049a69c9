// A security library that has the CryptoAPI's key functions but none of its hash functions,
// as an old system had: binding the API from it must fail and leave nothing loaded. The
// entry points are never called.
// This library defines these functions: the headers must not declare them imported.
#define _ADVAPI32_
#define WINIMPM
#include <windows.h>
#include <wincrypt.h>

#define KV_EXPORT extern "C" __declspec(dllexport)

KV_EXPORT BOOL WINAPI CryptAcquireContextA(HCRYPTPROV*, LPCSTR, LPCSTR, DWORD, DWORD) { return FALSE; }
KV_EXPORT BOOL WINAPI CryptDeriveKey(HCRYPTPROV, ALG_ID, HCRYPTHASH, DWORD, HCRYPTKEY*) { return FALSE; }
KV_EXPORT BOOL WINAPI CryptGenKey(HCRYPTPROV, ALG_ID, DWORD, HCRYPTKEY*) { return FALSE; }
KV_EXPORT BOOL WINAPI CryptImportKey(HCRYPTPROV, const BYTE*, DWORD, HCRYPTKEY, DWORD, HCRYPTKEY*) { return FALSE; }
KV_EXPORT BOOL WINAPI CryptGetUserKey(HCRYPTPROV, DWORD, HCRYPTKEY*) { return FALSE; }
KV_EXPORT BOOL WINAPI CryptGetProvParam(HCRYPTPROV, DWORD, BYTE*, DWORD*, DWORD) { return FALSE; }
KV_EXPORT BOOL WINAPI CryptReleaseContext(HCRYPTPROV, DWORD) { return FALSE; }
KV_EXPORT BOOL WINAPI CryptDecrypt(HCRYPTKEY, HCRYPTHASH, BOOL, DWORD, BYTE*, DWORD*) { return FALSE; }
KV_EXPORT BOOL WINAPI CryptEncrypt(HCRYPTKEY, HCRYPTHASH, BOOL, DWORD, BYTE*, DWORD*, DWORD) { return FALSE; }
KV_EXPORT BOOL WINAPI CryptExportKey(HCRYPTKEY, HCRYPTKEY, DWORD, DWORD, BYTE*, DWORD*) { return FALSE; }
KV_EXPORT BOOL WINAPI CryptDestroyKey(HCRYPTKEY) { return FALSE; }
