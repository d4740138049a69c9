// Request_FileExchange_Data (factory id 502): one block of a file's data, or the end of it.
//   tag 1: a data block of up to 4096 bytes from the file's pull chain (compressed when the
//          announcement said so);
//   any other tag: the file's data end here, and the tag is the sender's status for the file
//          (3: all sent; 5: its user cancelled; ...). The data of an end block is not used.
// The receiver writes each block into its push chain; the sender takes no Data at all.
//
// A reader accepts at most 4096 bytes of data: a longer block fails the stream before any of
// its bytes is read.
//
// On a link channel, a block holding "abc" with id 77 (then the marker):
//     502 ,< 1 >1 ,(3 ,abc) ,77)
#pragma once

#include "classes/base/gfcbuffr.h"
#include "classes/transport/transfer/request_fileexchange.h"

class Ftr_PullFilter;
class Ftr_PushFilter;

class Request_FileExchange_Data : public Request_FileExchange {
public:
    static constexpr int DataBlock = 1;
    // The most data one block carries.
    static constexpr int MaxBlockBytes = 4096;

    explicit Request_FileExchange_Data(int tag = 0) : m_tag(tag) {}

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    factoryId GetFactoryId() const override;
    // Hands itself to the side that read it (OnData).
    bool Run() override;

    // Reads up to 4096 bytes from the chain into the block (as many as the chain gives before
    // it reports the end); the count, 0 at the end of the data.
    int FillFrom(Ftr_PullFilter& source);
    // Writes the block's bytes into the chain.
    void WriteTo(Ftr_PushFilter& sink) const;

    int GetTag() const { return m_tag; }
    bool IsDataBlock() const { return m_tag == DataBlock; }
    const Gfc_Buffer& GetData() const { return m_data; }
    void SetData(const void* data, int length) { m_data.Assign(data, length); }

private:
    int m_tag;
    Gfc_Buffer m_data;
};
