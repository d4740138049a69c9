/*
 * Applies the connection's stream keys to data on its way to or from the next stage, with the
 * bypass flag choosing between clear and encrypted passage.
 */
#include "classes/win32/transport/crypt/ftr_crypt.h"

Ftr_Crypt::Ftr_Crypt(Ftr_Filter* next) {
    SetPushNext(next);
    SetPullNext(next);
    SetBypass(1);
}

Ftr_Crypt::~Ftr_Crypt() = default;

void Ftr_Crypt::SetKeys(Crypt_Key_Set& keys) {
    // Must come before the assignment, which empties the argument: asked afterwards, it would
    // report no keys.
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
    m_keys.GetSendingKey().EncryptStream(m_sendBuffer.GetBuffer(length), length);
    return PassToPushNext(m_sendBuffer.GetData(), m_sendBuffer.GetLength());
}

void Ftr_Crypt::EncryptOwnBlock(BYTE* data, int length) {
    if (GetBypass() || length <= 0) return;
    m_keys.GetSendingKey().EncryptStream(data, length);
}

int Ftr_Crypt::Read(void* buffer, int maximum) {
    if (GetBypass()) return PassFromPullNext(buffer, maximum);
    if (GetPullNext() == nullptr || maximum <= 0) return 0;
    const int count = GetPullNext()->Read(buffer, maximum);
    if (count <= 0) return count;
    // Only the bytes received may advance the cipher: if 1000 were asked for and 300 came, 300 are
    // decrypted.
    m_keys.GetReceivingKey().DecryptStream(static_cast<BYTE*>(buffer), count);
    return count;
}
