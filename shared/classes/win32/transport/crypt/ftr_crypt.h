// Ftr_Crypt: the stage of a connection's chain that encrypts what is written and decrypts
// what is read, with the stream keys of the connection (RC4: lengths are kept, and the
// cipher's state runs on across calls, so both ends must process the stream in the same
// order from the moment the keys are set).
//
// Until a key set with both keys is given the stage is bypassed and data passes in clear:
// the first exchanges of a conversation travel before its authentication agreed on keys.
//
// Reads decrypt in the caller's buffer. Writes encrypt a copy (the caller's bytes stay as
// they are) in a work buffer of the writing thread, so one thread may write while another
// reads (the link's send and receive threads do); a writer that owns its block has it
// encrypted where it lies instead (EncryptOwnBlock).
#pragma once

#include "classes/base/ftr_filter.h"
#include "classes/base/gfcbuffr.h"
#include "classes/win32/transport/crypt/crypt_key_set.h"

class Ftr_Crypt : public Ftr_Filter {
public:
    // The next stage takes what is written and gives what is read. Bypassed.
    explicit Ftr_Crypt(Ftr_Filter* next = nullptr);
    ~Ftr_Crypt() override;

    // Takes the key set over (the argument is left empty). Both keys set: encryption starts
    // with the next byte; otherwise the stage passes data in clear.
    void SetKeys(Crypt_Key_Set& keys);
    // Back to clear data; the keys and their provider are released.
    void ClearKeys();
    bool IsEncrypting() const { return GetBypass() == 0; }

    // Key failures (Exc_Crypt_Error) and those of the next stage pass through.
    int Write(const void* data, int length) override;
    // Returns exactly as many bytes as the next stage gave, decrypted where they lie.
    int Read(void* buffer, int maximum) override;

    // The writer's own bytes, which it hands on itself, made what Write would have handed
    // on: encrypted in place (RC4 keeps the length), or left in clear while bypassed. The
    // cipher's state runs on as after a Write of the same bytes.
    void EncryptOwnBlock(BYTE* data, int length);

private:
    // The writing thread's buffer; the keys are changed only while neither direction runs
    // (when a conversation sets them, or a stream opens or closes).
    Gfc_Buffer m_sendBuffer;
    Crypt_Key_Set m_keys;
};
