/*
 * Binds the CryptoAPI entry points at run time into one process-wide table, which callers reach
 * through Functions after a successful Load. Load binds all of the table or none of it. The user
 * count is separate from loading: it only decides when RemoveUser frees the library.
 */
#include "classes/win32/transport/crypt/crypt_api.h"

#include <afx.h>

#include "classes/base/osc_hook.h"

namespace {

const char kDefaultLibrary[] = "ADVAPI32";

HMODULE g_library = nullptr;
bool g_loaded = false;
long g_users = 0;
// Empty: the system's library.
Osc_Hook<CString> g_cryptLibraryName;
Crypt_Api::Table g_table = {};

template <class Fn>
bool Bind(Fn& slot, const char* name) {
    // The step through a plain function pointer type keeps compilers from warning about the change
    // of signature. A name that is not found stores null.
    slot = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(g_library, name)));
    return slot != nullptr;
}

}  // namespace

bool Crypt_Api::Load() {
    if (g_loaded) return true;
    if (g_library == nullptr) {
        const CString name = g_cryptLibraryName.Get();
        g_library = ::LoadLibraryA(name.IsEmpty() ? kDefaultLibrary : static_cast<const char*>(name));
    }
    if (g_library == nullptr) return false;
    Table& t = g_table;
    const bool bound = Bind(t.AcquireContext, "CryptAcquireContextA") && Bind(t.DeriveKey, "CryptDeriveKey") &&
                       Bind(t.GenKey, "CryptGenKey") && Bind(t.ImportKey, "CryptImportKey") &&
                       Bind(t.GetUserKey, "CryptGetUserKey") && Bind(t.GetProvParam, "CryptGetProvParam") &&
                       Bind(t.ReleaseContext, "CryptReleaseContext") && Bind(t.Decrypt, "CryptDecrypt") &&
                       Bind(t.Encrypt, "CryptEncrypt") && Bind(t.ExportKey, "CryptExportKey") &&
                       Bind(t.DestroyKey, "CryptDestroyKey") && Bind(t.CreateHash, "CryptCreateHash") &&
                       Bind(t.DestroyHash, "CryptDestroyHash") && Bind(t.HashData, "CryptHashData") &&
                       Bind(t.GetHashParam, "CryptGetHashParam") && Bind(t.HashSessionKey, "CryptHashSessionKey");
    // The chain stops at the first missing name with earlier slots already filled; Unload clears
    // them, as they would point into a freed library.
    if (!bound) {
        Unload();
        return false;
    }
    g_loaded = true;
    return true;
}

void Crypt_Api::Unload() {
    if (g_library) ::FreeLibrary(g_library);
    g_library = nullptr;
    g_loaded = false;
    g_table = Table{};
}

bool Crypt_Api::IsLoaded() { return g_loaded; }

const Crypt_Api::Table& Crypt_Api::Functions() { return g_table; }

void Crypt_Api::AddUser() { ++g_users; }

void Crypt_Api::RemoveUser() {
    // A surplus removal is ignored, so the count never goes negative. From 2 users, the first
    // removal leaves 1 and the table stays; the second reaches 0 and unloads.
    if (g_users > 0 && --g_users == 0) Unload();
}

long Crypt_Api::GetUserCount() { return g_users; }

void Crypt_Api::SetLibraryName(const char* name) {
    // Without this, Load would return early and keep the functions of the previous library.
    Unload();
    g_cryptLibraryName.Set(name ? name : "");
}
