// Owners of Win32 handles that one call releases, one type per kind of handle:
//   KvScopedHandle       kernel handles (files, comm ports, events, semaphores, threads,
//                        processes, mailslots, file mappings): CloseHandle
//   KvScopedRegKey       registry keys that were opened or created: RegCloseKey (never a
//                        predefined root such as HKEY_CURRENT_USER)
//   KvScopedFind         searches of FindFirstFile: FindClose
//   KvScopedIcon         icons made for the caller (LoadImage, ExtractIconEx,
//                        CreateIconIndirect, CopyIcon): DestroyIcon
//   KvScopedGdiObject<H> bitmaps, palettes, fonts, brushes: DeleteObject
//   KvScopedMemoryDC     device contexts of CreateCompatibleDC: DeleteDC
//   KvScopedWindowDC     device contexts of GetDC (a window's, or the screen's): ReleaseDC
// The owner releases its handle when it goes or takes another, so no path (an early return,
// an exception) forgets it and none releases it twice. A handle handed on to an owner
// outside (an icon given to a window or an image list that keeps it) is given up with
// Release at the hand-over.
//
// These serve code that works on raw handles, on any thread. Code that draws through the
// class-library layer uses the layer's owners of the same handles: CFont, CBrush, CBitmap,
// CPalette and CRgn, CDC (CreateCompatibleDC), and CClientDC and CWindowDC where a window's or
// the screen's context is measured.
//
//   KvScopedRegKey key;
//   if (::RegOpenKeyExA(root, path, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) return;
//   ... key.Get() ...
#pragma once

#include <windows.h>

template <class Traits>
class KvScoped {
public:
    using Handle = typename Traits::Handle;

    KvScoped() noexcept : m_handle(Traits::None()) {}
    explicit KvScoped(Handle handle) noexcept : m_handle(handle) {}
    ~KvScoped() { Reset(); }
    KvScoped(KvScoped&& other) noexcept : m_handle(other.Release()) {}
    KvScoped& operator=(KvScoped&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    KvScoped(const KvScoped&) = delete;
    KvScoped& operator=(const KvScoped&) = delete;

    Handle Get() const noexcept { return m_handle; }
    bool IsValid() const noexcept { return Traits::IsValid(m_handle); }
    explicit operator bool() const noexcept { return IsValid(); }

    // Gives the handle up without releasing it; the owner holds none afterwards.
    Handle Release() noexcept {
        const Handle handle = m_handle;
        m_handle = Traits::None();
        return handle;
    }
    // Releases the handle held (if any) and holds the new one.
    void Reset(Handle handle = Traits::None()) noexcept {
        if (Traits::IsValid(m_handle) && m_handle != handle) Traits::Close(m_handle);
        m_handle = handle;
    }
    // For a call that hands a new handle out through a pointer: releases the one held and
    // gives the place to write the new one.
    Handle* Receive() noexcept {
        Reset();
        return &m_handle;
    }

private:
    Handle m_handle;
};

// The handles whose failed opening gives null.
template <class H>
struct KvNullIsNoneTraits {
    using Handle = H;
    static Handle None() noexcept { return nullptr; }
    static bool IsValid(Handle handle) noexcept { return handle != nullptr; }
};

// Functions that open files and ports, and searches, fail with INVALID_HANDLE_VALUE; the
// others with null.
struct KvKernelHandleTraits {
    using Handle = HANDLE;
    static Handle None() noexcept { return nullptr; }
    static bool IsValid(Handle handle) noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) noexcept { ::CloseHandle(handle); }
};

struct KvFindTraits : KvKernelHandleTraits {
    static Handle None() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) noexcept { ::FindClose(handle); }
};

struct KvRegistryKeyTraits : KvNullIsNoneTraits<HKEY> {
    static void Close(Handle handle) noexcept { ::RegCloseKey(handle); }
};

struct KvIconTraits : KvNullIsNoneTraits<HICON> {
    static void Close(Handle handle) noexcept { ::DestroyIcon(handle); }
};

// An object still selected into a device context is not deleted: the owner must outlive the
// selection (declare it before the context's owner, or select the old object back first).
template <class GdiHandle>
struct KvGdiObjectTraits : KvNullIsNoneTraits<GdiHandle> {
    static void Close(GdiHandle handle) noexcept { ::DeleteObject(handle); }
};

struct KvMemoryDCTraits : KvNullIsNoneTraits<HDC> {
    static void Close(Handle handle) noexcept { ::DeleteDC(handle); }
};

using KvScopedHandle = KvScoped<KvKernelHandleTraits>;
using KvScopedRegKey = KvScoped<KvRegistryKeyTraits>;
using KvScopedFind = KvScoped<KvFindTraits>;
using KvScopedIcon = KvScoped<KvIconTraits>;
template <class GdiHandle>
using KvScopedGdiObject = KvScoped<KvGdiObjectTraits<GdiHandle>>;
using KvScopedMemoryDC = KvScoped<KvMemoryDCTraits>;

// The context of a window's client area (GetDC), or of the whole screen for a null window,
// released with ReleaseDC to the same window. Null (IsValid false) when none could be had.
class KvScopedWindowDC {
public:
    explicit KvScopedWindowDC(HWND window = nullptr) noexcept : m_window(window), m_dc(::GetDC(window)) {}
    ~KvScopedWindowDC() {
        if (m_dc) ::ReleaseDC(m_window, m_dc);
    }
    KvScopedWindowDC(const KvScopedWindowDC&) = delete;
    KvScopedWindowDC& operator=(const KvScopedWindowDC&) = delete;

    HDC Get() const noexcept { return m_dc; }
    bool IsValid() const noexcept { return m_dc != nullptr; }
    explicit operator bool() const noexcept { return IsValid(); }

private:
    HWND m_window;
    HDC m_dc;
};
