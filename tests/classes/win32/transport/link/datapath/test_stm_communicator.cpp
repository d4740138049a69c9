#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "classes/base/gfcbuffr.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/transport/device/comm/comm.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "classes/win32/files/stm_file.h"
#include "crypt_test_support.h"
#include "pipe_device.h"

using kv_test::KeySet;
using kv_test::PipeConnection;

namespace {

void WriteRecord(std::ostream& os, int feature, int id, const char* text) {
    os << Stm_OutVersion(1) << Stm_OutOpen << feature << Stm_OutSeparator << id << Stm_OutSeparator
       << Gfc_Buffer(text) << Stm_OutClose << Stm_OutResync << std::flush;
}

struct Record {
    int version = 0, feature = 0, id = 0;
    Gfc_Buffer text;
};

Record ReadRecord(std::istream& is) {
    Record r;
    is >> Stm_InVersion(r.version) >> Stm_InOpen >> r.feature >> Stm_InSeparator >> r.id >> Stm_InSeparator >> r.text >>
        Stm_InClose >> Stm_InResync;
    return r;
}

const std::string kMarker(reinterpret_cast<const char*>(Stm_Resync_Marker), sizeof Stm_Resync_Marker);

}  // namespace

TEST(StmCommunicator, TwoEndsExchangeTheTextFormsInClearThenEncrypted) {
    PipeConnection connection;
    Stm_Communicator a, b;
    EXPECT_EQ(Stm_Flag_Comm | Stm_Flag_Versioned | Stm_Flag_Delimiters, Stm_Ios_List::GetFlags(a));
    a.Open(&connection.a);
    b.Open(&connection.b);
    b << Stm_CommReceiveTimeout(5000);

    WriteRecord(a, 7, 77, "hi");
    // In clear, the wire holds the text form itself.
    EXPECT_EQ("< 1 >(7 ,77 ,(2 ,hi))" + kMarker, connection.InFlightToB());
    Record first = ReadRecord(b);
    EXPECT_TRUE(b.good());
    EXPECT_EQ(7, first.feature);
    EXPECT_EQ(77, first.id);

    Crypt_Key_Set keysA = KeySet("a to b", "b to a"), keysB = KeySet("b to a", "a to b");
    a.SetKeys(keysA);
    b.SetKeys(keysB);
    EXPECT_TRUE(a.IsEncrypting());
    WriteRecord(a, 8, 88, "secret");
    EXPECT_EQ(std::string::npos, connection.InFlightToB().find("secret"));
    Record second = ReadRecord(b);
    EXPECT_TRUE(b.good());
    EXPECT_EQ(88, second.id);
    EXPECT_EQ(0, second.text.Compare("secret", 6));

    // And the other way.
    WriteRecord(b, 9, 99, "reply");
    a << Stm_CommReceiveTimeout(5000);
    Record third = ReadRecord(a);
    EXPECT_TRUE(a.good());
    EXPECT_EQ(99, third.id);
}

namespace {

// A device the communications object drives through its packet layer, as a serial line.
class UnreliablePipeDevice : public kv_test::PipeDevice {
public:
    using PipeDevice::PipeDevice;
    bool IsReliable() override { return false; }
};

}  // namespace

// Over a serial line a partial-read wait of 0 would mean none at all: the link's reads would
// wait until their buffer is full, and packets already there would wait with them.
TEST(StmCommunicator, TheLinkKeepsItsPartialReadWaitOverAnUnreliableDevice) {
    auto toPeer = std::make_shared<kv_test::Pipe>();
    auto fromPeer = std::make_shared<kv_test::Pipe>();
    Comm comm;
    comm.AttachDevice(new UnreliablePipeDevice(fromPeer, toPeer));
    Stm_Communicator stream;
    stream.Open(&comm);
    static_cast<Link_Stream&>(stream).PrepareForLink(0x7FFFFFFE, 10, 4096);
    EXPECT_EQ(10u, stream.GetCommunicator().GetPartialReadWait());
    stream.Close();
    comm.Detach();
}

// The link's blocks pass the stream buffer by: encrypted where they lie, piece by piece as
// the send thread gathers them, and sent in one write after what the conversation wrote
// through the stream; the other end reads one stream of bytes.
TEST(StmCommunicator, LinkBlocksFollowWhatWasWrittenAndArriveAsTheSameStream) {
    PipeConnection connection;
    Stm_Communicator a, b;
    a.Open(&connection.a);
    b.Open(&connection.b);
    Link_Stream& link = a;
    link.PrepareForLink(0x7FFFFFFE, 10, 4096);
    EXPECT_EQ(0x7FFFFFFEu, a.GetCommunicator().GetSendTimeout());
    EXPECT_EQ(0x7FFFFFFEu, a.GetCommunicator().GetReceiveTimeout());
    EXPECT_EQ(0u, a.GetCommunicator().GetPartialReadWait()) << "a reliable connection hands over what came at once";
    EXPECT_LE(a.GetStreambuf().GetBufferSize(), 4096) << "the link's reads pass the stream's buffer by";
    b << Stm_CommReceiveTimeout(5000);

    Gfc_Buffer block("clear block");
    link.EncryptLinkBytes(block.GetBuffer(11), 11);  // in clear: unchanged
    link.SendLinkBlock(block);
    EXPECT_EQ("clear block", connection.InFlightToB());
    std::string clear(11, '\0');
    b.read(&clear[0], 11);
    EXPECT_EQ("clear block", clear);

    Crypt_Key_Set keysA = KeySet("a to b", "b to a"), keysB = KeySet("b to a", "a to b");
    a.SetKeys(keysA);
    b.SetKeys(keysB);
    a << "written ";  // stays in the communications stage's send buffer until a flush
    block = "linked";
    link.EncryptLinkBytes(block.GetBuffer(6), 2);
    link.EncryptLinkBytes(block.GetBuffer(6) + 2, 4);
    link.SendLinkBlock(block);
    EXPECT_EQ(0, a.GetCommunicator().GetPendingLength());
    EXPECT_EQ(2, connection.deviceA->writeCalls.load());
    EXPECT_EQ(std::string::npos, connection.InFlightToB().find("linked"));
    std::string read(8 + 6, '\0');
    b.read(&read[0], static_cast<std::streamsize>(read.size()));
    EXPECT_EQ("written linked", read);

    link.AbortLinkRead();  // the next read ends at once
    char byte;
    a.GetCommunicator().SetReceiveTimeout(60000);
    EXPECT_EQ(0, a.GetCommunicator().Read(&byte, 1));
}

// The link's reader gets the bytes the stream read before the link started first (they may be
// the peer's first packets), then what each read of the connection brings, decrypted, in its
// own block; a read that fails leaves the stream failed, as a read of the stream does.
TEST(StmCommunicator, TheLinksReaderGetsWhatTheStreamHeldThenEachReadOfTheConnection) {
    PipeConnection connection;
    Stm_Communicator a, b;
    a.Open(&connection.a);
    b.Open(&connection.b);
    b << Stm_CommReceiveTimeout(5000);
    a << "before the link" << std::flush;
    EXPECT_EQ('b', b.get());
    Link_Stream& reader = b;
    reader.PrepareForLink(0x7FFFFFFE, 10, 4096);
    b.GetCommunicator().SetReceiveTimeout(5000);  // a read that waits for nothing fails, not hangs
    Gfc_Buffer block;
    BYTE* into = block.GetBuffer(4096);
    const auto got = [&](int count) { return std::string(reinterpret_cast<const char*>(into), count); };
    EXPECT_EQ("efore the link", got(reader.ReadLinkBytes(into, 4096)));

    Crypt_Key_Set keysA = KeySet("a to b", "b to a"), keysB = KeySet("b to a", "a to b");
    a.SetKeys(keysA);
    b.SetKeys(keysB);
    Link_Stream& writer = a;
    Gfc_Buffer sent("linked blocks");
    writer.EncryptLinkBytes(sent.GetBuffer(13), 13);
    writer.SendLinkBlock(sent);
    EXPECT_EQ("linked blocks", got(reader.ReadLinkBytes(into, 4096)));
    EXPECT_TRUE(b.good());

    reader.AbortLinkRead();  // the next read ends at once, with nothing
    EXPECT_EQ(0, reader.ReadLinkBytes(into, 4096));
    EXPECT_TRUE(b.fail());
    EXPECT_TRUE(b.eof());
}

// The link reads pieces of the connection straight into its own blocks, past the stream's
// buffer: readying the stream for the link never makes that buffer larger (memory no read
// would use, on every connection), only keeps it no larger than the link's pieces.
TEST(StmCommunicator, ReadyingForTheLinkNeverGrowsTheStreamsBuffer) {
    const struct {
        int before;  // 0: the stream's own size
        int readPiece;
        int after;
    } cases[] = {
        {0, 4096, 1024},
        {0, 264192, 1024},
        {8192, 4096, 4096},
        {4096, 4096, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "buffer " << c.before << ", link pieces " << c.readPiece);
        PipeConnection connection;
        Stm_Communicator stream;
        stream.Open(&connection.a);
        if (c.before) stream.GetStreambuf().SetBufferSize(c.before);
        static_cast<Link_Stream&>(stream).PrepareForLink(0x7FFFFFFE, 10, c.readPiece);
        EXPECT_EQ(c.after, stream.GetStreambuf().GetBufferSize());
        stream.Close();
    }
}

TEST(StmCommunicator, AFlushTheConnectionTakesInPartFailsTheStreamAndKeepsTheBytes) {
    PipeConnection connection;
    Stm_Communicator a;
    a.Open(&connection.a);
    connection.deviceA->allowance = 10;
    a << "0123456789abcdefghij" << std::flush;
    EXPECT_TRUE(a.bad());
    EXPECT_EQ("0123456789", connection.InFlightToB());
    EXPECT_EQ(10, a.GetCommunicator().GetPendingLength());

    connection.deviceA->allowance = INT_MAX;
    a.clear();
    a << std::flush;
    EXPECT_TRUE(a.good());
    EXPECT_EQ("0123456789abcdefghij", connection.InFlightToB());
}

TEST(StmCommunicator, ManipulatorsSetTheTimeOutsOfCommunicationsStreamsOnly) {
    PipeConnection connection;
    Stm_Communicator stream;
    stream.Open(&connection.a);
    stream << Stm_CommSendTimeout(0x7FFFFFFE) << Stm_CommReceiveTimeout(300) << Stm_CommPartialReadWait(20);
    EXPECT_EQ(0x7FFFFFFEu, stream.GetCommunicator().GetSendTimeout());
    EXPECT_EQ(300u, stream.GetCommunicator().GetReceiveTimeout());
    EXPECT_EQ(20u, stream.GetCommunicator().GetPartialReadWait());
    // The file stream's seek does nothing here, and these do nothing on other streams.
    stream << Stm_SeekOutBegin(Gfc_uInt64(5ULL));
    EXPECT_TRUE(stream.good());
    std::stringstream other;
    other << Stm_CommSendTimeout(1);
    EXPECT_TRUE(other.good());
    EXPECT_EQ("", other.str());
}

TEST(StmCommunicator, CloseEndsTheStreamAndGoesBackToClearData) {
    PipeConnection connection;
    Stm_Communicator stream;
    stream.Open(&connection.a);
    Crypt_Key_Set keys = KeySet("x", "y");
    stream.SetKeys(keys);
    stream << "unsent";
    stream.Close();
    EXPECT_TRUE(stream.bad());
    EXPECT_FALSE(stream.IsEncrypting());
    EXPECT_EQ(nullptr, stream.GetComm());
    EXPECT_TRUE(stream.AbortRead());

    // Opened again: a good stream in clear, with nothing left from before.
    stream.Open(&connection.a);
    EXPECT_TRUE(stream.good());
    stream << "fresh" << std::flush;
    EXPECT_EQ("fresh", connection.InFlightToB());
}
