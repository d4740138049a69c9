// Crypt_Key_Set: the keys of one connection: the provider they live in, the key that
// encrypts what is sent and the key that decrypts what is received. Built from three
// wrappers it takes them over; assignment moves all three; Clear releases them (the keys
// before the provider, as the destructor does).
#pragma once

#include "classes/win32/transport/crypt/crypt_provider.h"

class Crypt_Key_Set {
public:
    Crypt_Key_Set() = default;
    Crypt_Key_Set(Crypt_Provider& provider, Crypt_Key& sendingKey, Crypt_Key& receivingKey)
        : m_provider(provider), m_sendingKey(sendingKey), m_receivingKey(receivingKey) {}
    Crypt_Key_Set(Crypt_Key_Set& other) { *this = other; }
    Crypt_Key_Set(Crypt_Key_Set&& other) { *this = other; }
    Crypt_Key_Set& operator=(Crypt_Key_Set& other) {
        if (&other == this) return *this;
        Clear();
        m_provider = other.m_provider;
        m_sendingKey = other.m_sendingKey;
        m_receivingKey = other.m_receivingKey;
        return *this;
    }
    Crypt_Key_Set& operator=(Crypt_Key_Set&& other) { return *this = other; }
    ~Crypt_Key_Set() { Clear(); }

    void Clear() {
        m_sendingKey.Release();
        m_receivingKey.Release();
        m_provider.Release();
    }
    // Both keys hold handles: the set can encrypt a connection.
    bool HasBothKeys() const { return !m_sendingKey.IsEmpty() && !m_receivingKey.IsEmpty(); }

    const Crypt_Provider& GetProvider() const { return m_provider; }
    Crypt_Key& GetSendingKey() { return m_sendingKey; }
    Crypt_Key& GetReceivingKey() { return m_receivingKey; }

private:
    // Declared in this order so that the keys go before the provider.
    Crypt_Provider m_provider;
    Crypt_Key m_sendingKey;
    Crypt_Key m_receivingKey;
};
