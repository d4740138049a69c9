// The ownership rule shared by the CryptoAPI handle wrappers: one wrapper owns one handle
// (0 = none). Copying and assigning transfer it: the target releases its own handle, takes
// the source's and leaves the source empty; assigning a wrapper to itself changes nothing.
// The destructor releases. Derived supplies Release(), which must leave the handle 0.
#pragma once

#include <windows.h>
#include <wincrypt.h>

template <class Derived>
class Crypt_Handle {
public:
    bool IsEmpty() const { return m_handle == 0; }
    // The handle, still owned by the wrapper.
    ULONG_PTR GetHandle() const { return m_handle; }

protected:
    Crypt_Handle() = default;
    explicit Crypt_Handle(ULONG_PTR handle) : m_handle(handle) {}
    ~Crypt_Handle() = default;
    Crypt_Handle(const Crypt_Handle&) = delete;
    Crypt_Handle& operator=(const Crypt_Handle&) = delete;

    void TakeFrom(Crypt_Handle& other) {
        if (&other == this) return;
        static_cast<Derived*>(this)->Release();
        m_handle = other.m_handle;
        other.m_handle = 0;
    }

    ULONG_PTR m_handle = 0;
};

// Copy and move members of a wrapper class, all transferring ownership.
#define CRYPT_HANDLE_TRANSFERS(Class)                                  \
    Class(Class& other) : Crypt_Handle() { TakeFrom(other); }          \
    Class(Class&& other) : Crypt_Handle() { TakeFrom(other); }        \
    Class& operator=(Class& other) {                                   \
        TakeFrom(other);                                               \
        return *this;                                                  \
    }                                                                  \
    Class& operator=(Class&& other) {                                  \
        TakeFrom(other);                                               \
        return *this;                                                  \
    }
