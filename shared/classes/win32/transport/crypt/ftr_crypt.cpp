#include "classes/win32/transport/crypt/ftr_crypt.h"

#include <cstring>

Ftr_Crypt::Ftr_Crypt(Ftr_Filter* next) {
    SetPushNext(next);
    SetPullNext(next);
    SetBypass(1);
}

Ftr_Crypt::~Ftr_Crypt() = default;

void Ftr_Crypt::SetKeys(Crypt_Key_Set& keys) {
    SetBypass(keys.HasBothKeys() ? 0 : 1);
    m_keys = keys;
}

void Ftr_Crypt::ClearKeys() {
    SetBypass(1);
    m_keys.Clear();
}

int Ftr_Crypt::Write(const void* data, int length) {
    if (GetBypass()) return PassToPushNext(data, length);
    if (length <= 0) return 0;
    m_sendBuffer.Assign(data, length);
    m_keys.GetSendingKey().Encrypt(m_sendBuffer, FALSE, Crypt_Hash::Empty());
    return PassToPushNext(m_sendBuffer.GetData(), m_sendBuffer.GetLength());
}

int Ftr_Crypt::Read(void* buffer, int maximum) {
    if (GetBypass()) return PassFromPullNext(buffer, maximum);
    if (GetPullNext() == nullptr || maximum <= 0) return 0;
    const int count = GetPullNext()->Read(m_receiveBuffer.GetBuffer(maximum), maximum);
    if (count <= 0) return count;
    m_receiveBuffer.SetLength(count);
    m_keys.GetReceivingKey().Decrypt(m_receiveBuffer, FALSE, Crypt_Hash::Empty());
    std::memcpy(buffer, m_receiveBuffer.GetData(), m_receiveBuffer.GetLength());
    return m_receiveBuffer.GetLength();
}
