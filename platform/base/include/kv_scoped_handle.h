// Owners of Win32 handles that one call releases: KvScopedHandle for kernel handles (files,
// comm ports, events, threads, processes, file mappings: CloseHandle) and KvScopedRegKey for
// registry keys that were opened or created (RegCloseKey; never a predefined root such as
// HKEY_CURRENT_USER). The owner releases its handle when it goes or takes another, so no path
// (an early return, an exception) forgets it and none releases it twice. GDI objects are
// owned by the class-library layer's own classes (CFont, CBrush, CBitmap, CRgn).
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

struct KvKernelHandleTraits {
    using Handle = HANDLE;
    static Handle None() noexcept { return nullptr; }
    // Functions that open files and ports fail with INVALID_HANDLE_VALUE, the others with null.
    static bool IsValid(Handle handle) noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }
    static void Close(Handle handle) noexcept { ::CloseHandle(handle); }
};

struct KvRegistryKeyTraits {
    using Handle = HKEY;
    static Handle None() noexcept { return nullptr; }
    static bool IsValid(Handle handle) noexcept { return handle != nullptr; }
    static void Close(Handle handle) noexcept { ::RegCloseKey(handle); }
};

using KvScopedHandle = KvScoped<KvKernelHandleTraits>;
using KvScopedRegKey = KvScoped<KvRegistryKeyTraits>;
