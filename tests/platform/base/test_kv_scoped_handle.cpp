// The owners of raw handles: each releases its handle with its own kind's call, once, when it
// goes, and Release gives the handle up unreleased.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "kv_scoped_handle.h"

namespace {

// Whether the handle still stands for a live object of its kind.
bool KernelHandleLives(HANDLE handle) {
    // The flags are not used; the call fails for a closed handle, and that is the answer wanted.
    DWORD flags = 0;
    return ::GetHandleInformation(handle, &flags) != FALSE;
}
bool KeyLives(HKEY key) {
    // Every output is optional, so the call only tells whether the key is still open.
    return ::RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr) == ERROR_SUCCESS;
}
bool IconLives(HICON icon) {
    // GetIconInfo creates new bitmaps for the caller, so a successful check must delete them or
    // each one would leak GDI objects. A black and white icon has no colour bitmap, hence the null
    // tests.
    ICONINFO info = {};
    if (!::GetIconInfo(icon, &info)) return false;
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    return true;
}
bool GdiObjectLives(HGDIOBJ object) { return ::GetObjectType(object) != 0; }

std::string TemporaryFolderPattern() {
    char folder[MAX_PATH] = "";
    ::GetTempPathA(sizeof folder, folder);
    // GetTempPathA ends the folder with a backslash, so adding the star makes a complete search
    // pattern.
    return std::string(folder) + "*";
}

// Created by the registry case and deleted at the end of the test, after the handles to it are
// closed.
constexpr char kScratchKey[] = "Software\\Kestravon Scoped Handle Test";

// One kind of owner: makes a handle, owns it in a scope (or gives it up there), and tells
// whether the handle still lives afterwards; the cleanup releases a handle given up.
struct Kind {
    const char* what;
    // Makes a fresh handle on each call, so the two runs of a kind do not depend on each other.
    std::function<bool(bool giveUp)> ownInScopeThenLives;
};

// Only Owner has to be named by the caller; the other types are deduced. Make returns a new raw
// handle, Lives probes it without releasing it, and Free releases one that the owner gave up.
template <class Owner, class Make, class Lives, class Free>
Kind KindOf(const char* what, Make make, Lives lives, Free free) {
    // Captures by value, because the function is kept in the Kind and runs after KindOf has
    // returned.
    return {what, [=](bool giveUp) {
                auto handle = make();
                // Shows that the probe can answer yes; without this, a probe that always failed
                // would pass for a released handle.
                EXPECT_TRUE(lives(handle)) << "made";
                {
                    Owner owner(handle);
                    EXPECT_TRUE(owner.IsValid());
                    EXPECT_EQ(handle, owner.Get());
                    if (giveUp) {
                        EXPECT_EQ(handle, owner.Release());
                    }
                    // An owner is valid until Release empties it: with giveUp true IsValid must be
                    // false, and with giveUp false it must still be true.
                    EXPECT_EQ(giveUp, !owner.IsValid());
                }
                // Probed straight after the scope ends, because Windows may give a freed handle
                // value to the next object created.
                const bool alive = lives(handle);
                if (alive) free(handle);
                return alive;
            }};
}

}  // namespace

TEST(KvScopedHandle, EachOwnerReleasesItsKindOfHandleWhenItGoesUnlessGivenUp) {
    const Kind kinds[] = {
        KindOf<KvScopedHandle>("event", [] { return ::CreateEventA(nullptr, TRUE, FALSE, nullptr); },
                               KernelHandleLives, [](HANDLE h) { ::CloseHandle(h); }),
        KindOf<KvScopedRegKey>("registry key",
                               [] {
                                   // Stays null if the key cannot be created, so the "made" check
                                   // reports the failure.
                                   HKEY key = nullptr;
                                   ::RegCreateKeyExA(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                                     nullptr, &key, nullptr);
                                   return key;
                               },
                               KeyLives, [](HKEY key) { ::RegCloseKey(key); }),
        KindOf<KvScopedFind>("search",
                             [] {
                                 WIN32_FIND_DATAA found;
                                 return ::FindFirstFileA(TemporaryFolderPattern().c_str(), &found);
                             },
                             [](HANDLE search) {
                                 WIN32_FIND_DATAA found;
                                 // Each probe moves the search one file on, and running out of
                                 // files still means a live search. Only ERROR_INVALID_HANDLE
                                 // counts as closed, and the error is read only after a failed
                                 // call.
                                 return ::FindNextFileA(search, &found) || ::GetLastError() != ERROR_INVALID_HANDLE;
                             },
                             [](HANDLE search) { ::FindClose(search); }),
        KindOf<KvScopedIcon>("icon", [] { return ::CopyIcon(::LoadIconA(nullptr, MAKEINTRESOURCEA(32512))); },
                             IconLives, [](HICON icon) { ::DestroyIcon(icon); }),
        KindOf<KvScopedGdiObject<HBITMAP>>("bitmap", [] { return ::CreateBitmap(8, 8, 1, 1, nullptr); },
                                           GdiObjectLives, [](HBITMAP bitmap) { ::DeleteObject(bitmap); }),
        KindOf<KvScopedMemoryDC>("memory context", [] { return ::CreateCompatibleDC(nullptr); }, GdiObjectLives,
                                 [](HDC dc) { ::DeleteDC(dc); }),
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // The owner kept the handle, so it must be dead after the scope; in the next run Release
        // gave it up, so it must live on.
        EXPECT_FALSE(kind.ownInScopeThenLives(false));
        EXPECT_TRUE(kind.ownInScopeThenLives(true));
    }
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kScratchKey);
}
