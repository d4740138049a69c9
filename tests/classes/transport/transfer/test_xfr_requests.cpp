// The four requests of a file transfer: their bytes on a link channel, the bounds their
// readers put on what a peer sends, the side each one is handed to, and mutated streams of
// them through the channel's reading loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/ftr_filter.h"
#include "classes/transport/transfer/request_fileexchange_confirmation.h"
#include "classes/transport/transfer/request_fileexchange_data.h"
#include "classes/transport/transfer/request_fileexchange_file.h"
#include "classes/transport/transfer/request_fileexchange_status.h"
#include "classes/transport/link/request_ids.h"
#include "classes/base/stm_manip.h"
#include "gfc_test_support.h"
#include "link_mux_test_support.h"
#include "request_test_support.h"
#include "scoped_stream_mode.h"
#include "support/mutation_fuzz.h"

using namespace kv_test;

namespace {

// These are the flags a Stm_Link_Channel starts with. A string stream needs them set by hand, or
// the version and the delimiters would not be handled as on a channel.
constexpr unsigned long kXfrChannelFlags = Stm_Flag_Versioned | Stm_Flag_Delimiters;

// A side of a transfer that keeps what it was handed, in its channel form.
class Recording_Side : public Deploy_FileExchange_Interface, public Deploy_Link_Channel_Interface {
public:
    void OnFile(const Request_FileExchange_File& request) override { Keep("File", request); }
    void OnStatus(const Request_FileExchange_Status& request) override { Keep("Status", request); }
    void OnData(const Request_FileExchange_Data& request) override { Keep("Data", request); }
    void OnConfirmation(const Request_FileExchange_Confirmation& request) override {
        Keep("Confirmation", request);
    }
    void SendRequest(const Request_Base& request) override { sent.push_back(Framed(request)); }

    std::vector<std::string> handed;  // which operation, then the request as it would travel
    std::vector<std::string> sent;

private:
    // The operation name goes directly before the request's text. The mutation test cuts it off
    // again at the first digit, so these names must stay free of digits.
    void Keep(const char* operation, const Request_Base& request) { handed.push_back(operation + Framed(request)); }
};

// Reads one request from its channel form, as the reading loop would (factory id, body,
// marker); null when it does not read whole.
std::unique_ptr<Request_Base> ReadFramed(const std::string& text) {
    std::istringstream is(text);
    ScopedStreamMode mode(is, kXfrChannelFlags);
    int factoryId = 0;
    is >> factoryId >> Stm_InSeparator;
    // The factory id has to be read first because it picks the class whose Read takes the rest. An
    // id that yields no object ends the reading here with null.
    std::unique_ptr<Request_Base> request(Request_Link_Channel::CreateFromPeer(factoryId));
    if (!request) return nullptr;
    request->Read(is);
    is >> Stm_InResync;
    // On a failed stream peek also returns eof, so fail is tested on its own. Any byte left after
    // the marker makes the result null too, which keeps callers from accepting a request with
    // something trailing it.
    if (is.fail() || is.peek() != std::char_traits<char>::eof()) return nullptr;
    return request;
}

// The values here and kExampleStatusText describe the same file and must be changed together,
// since a test compares the bytes built from one with the other.
Fil_File_Status ExampleStatus() {
    Fil_File_Status status;
    status.m_created = COleDateTime(2001, 3, 5, 9, 7, 3);
    status.m_modified = COleDateTime(2001, 3, 5, 10, 11, 12);
    status.m_accessed = COleDateTime(2001, 3, 6, 0, 0, 0);
    status.m_size = 4001;
    status.m_attributes = 32;
    status.m_fullName = "docs\\report.txt";
    return status;
}

// A string travels as its length, a 0 and its characters: docs\report.txt has 5 + 10 = 15, the
// doubled backslash being one character. The size 4001 is a 64-bit value and takes two numbers, (0
// ,4001).
const char kExampleStatusText[] =
    "((03/05/2001 09:07:03) ,(03/05/2001 10:11:12) ,(03/06/2001 00:00:00) ,(0 ,4001) ,32 ,(15 ,0 ,docs\\report.txt))";

}  // namespace

// The literal texts pin the channel form from both directions. They are read into objects whose
// getters are checked, then those objects are written and must give the same bytes, so a reader
// and a writer that changed together would still be caught.
TEST(XfrRequests, EachRequestOnAChannelIsItsIdVersionFieldsAndRequestIdThenTheMarker) {
    const std::string status = std::string("500 ,< 1 >1 ,0 ,3 ,(0 ,70000) ,77)") + Marker();
    const std::string file =
        std::string("501 ,< 1 >1 ,1 ,1 ,1 ,") + kExampleStatusText + " ,25149 ,(0 ,1024) ,78)" + Marker();
    // A block's data carries just its length before the bytes, (3 ,abc), unlike the strings, which
    // have a 0 between the length and the characters.
    const std::string data = std::string("502 ,< 1 >1 ,(3 ,abc) ,79)") + Marker();
    const std::string confirmation = std::string("503 ,< 1 >13 ,(6 ,0 ,Cascia) ,80)") + Marker();

    auto readStatus = ReadFramed(status);
    ASSERT_NE(nullptr, readStatus);
    auto& s = dynamic_cast<Request_FileExchange_Status&>(*readStatus);
    EXPECT_EQ(Request_FileExchange_Status::Start, s.GetPhase());
    EXPECT_EQ(3, s.GetFileCount());
    EXPECT_EQ(70000ull, s.GetTotalBytes().GetValue());
    EXPECT_EQ(77u, s.GetId());

    auto readFile = ReadFramed(file);
    ASSERT_NE(nullptr, readFile);
    auto& f = dynamic_cast<Request_FileExchange_File&>(*readFile);
    EXPECT_EQ(1, f.GetKind());
    EXPECT_TRUE(f.IsReplyWanted());
    EXPECT_TRUE(f.IsWithFolders());
    EXPECT_EQ(1, f.GetCompression());
    EXPECT_EQ(CString("docs\\report.txt"), f.GetFileStatus().m_fullName);
    EXPECT_EQ(4001ull, f.GetFileStatus().m_size.GetValue());
    EXPECT_TRUE(f.GetFileStatus().m_modified == COleDateTime(2001, 3, 5, 10, 11, 12));
    EXPECT_EQ(25149, f.GetResumeCheck());
    EXPECT_EQ(1024ull, f.GetResumeOffset().GetValue());

    auto readData = ReadFramed(data);
    ASSERT_NE(nullptr, readData);
    auto& d = dynamic_cast<Request_FileExchange_Data&>(*readData);
    EXPECT_TRUE(d.IsDataBlock());
    EXPECT_EQ(0, d.GetData().Compare("abc", 3));

    auto readConfirmation = ReadFramed(confirmation);
    ASSERT_NE(nullptr, readConfirmation);
    auto& c = dynamic_cast<Request_FileExchange_Confirmation&>(*readConfirmation);
    EXPECT_EQ(13, c.GetStatus());
    EXPECT_EQ(CString("Cascia"), c.GetDetail());

    // Written again, each is the same bytes.
    EXPECT_EQ(status, Framed(s));
    // The request id is one of the fields read, so the object writes 78 again instead of an id of
    // its own.
    EXPECT_EQ(file, Framed(f));
    EXPECT_EQ(data, Framed(d));
    EXPECT_EQ(confirmation, Framed(c));

    // Built here rather than read, the same fields give the same bytes.
    Request_FileExchange_File built(ExampleStatus(), true, true, 1);
    // The resume check and offset are not constructor arguments; they are set here to the 25149
    // and 1024 of the literal text.
    built.SetResumeFields(25149, 1024);
    const std::string id = std::to_string(built.GetId());
    // A request built here has its own id, so the expected text is cut before ",78)" and finished
    // with that id. The cut leaves the space that belongs before the comma.
    EXPECT_EQ(file.substr(0, file.find(",78)")) + "," + id + ")" + Marker(), Framed(built));
    EXPECT_EQ(Request_Id::FileExchangeFile, built.GetFactoryId());
}

TEST(XfrRequests, AnEndBlockAndAnEmptyDetailHaveTheirOwnForms) {
    // A code other than DataBlock makes an end block. It still writes its data field, as length 0
    // with nothing after the comma, so the layout is the same for both kinds.
    Request_FileExchange_Data end(3);
    EXPECT_FALSE(end.IsDataBlock());
    EXPECT_EQ("502 ,< 1 >3 ,(0 ,) ," + std::to_string(end.GetId()) + ")" + Marker(), Framed(end));
    Request_FileExchange_Confirmation confirmation(11, "");
    EXPECT_EQ("503 ,< 1 >11 ,(0 ,0 ,) ," + std::to_string(confirmation.GetId()) + ")" + Marker(),
              Framed(confirmation));
    Request_FileExchange_Status stop(Request_FileExchange_Status::Stop, 6, 0, 0);
    EXPECT_EQ("500 ,< 1 >3 ,6 ,0 ,(0 ,0) ," + std::to_string(stop.GetId()) + ")" + Marker(), Framed(stop));
}

TEST(XfrRequests, ReadersRefuseAnotherVersionAndPeerLengthsBeyondTheirBoundsAndChangeNothing) {
    // The cases stand on both sides of each bound: 4096 bytes are read and 4097 refused, a name of
    // 259 characters is read and one of 260 refused. The 4097 case really carries 4097 bytes, so
    // its refusal comes from the bound and not from missing data. The 2 GB case claims 2147483647
    // bytes with two behind it.
    const std::string block4096(4096, 'x');
    const std::string name259(259, 'n');
    const std::string name260(260, 'n');
    struct Case {
        const char* what;
        std::string text;
        bool reads;
    } cases[] = {
        {"a block of 4096 bytes", "502 ,< 1 >1 ,(4096 ," + block4096 + ") ,7)", true},
        {"a block of 4097 bytes", "502 ,< 1 >1 ,(4097 ," + block4096 + "x) ,7)", false},
        {"a block claiming 2 GB", "502 ,< 1 >1 ,(2147483647 ,xx) ,7)", false},
        {"a name of 259 characters",
         "501 ,< 1 >1 ,0 ,0 ,0 ,((03/05/2001 09:07:03) ,(03/05/2001 09:07:03) ,(03/05/2001 09:07:03) ,(0 ,1) ,0 ,(259 ,0 ," +
             name259 + ")) ,1 ,(0 ,1) ,7)",
         true},
        {"a name of 260 characters",
         "501 ,< 1 >1 ,0 ,0 ,0 ,((03/05/2001 09:07:03) ,(03/05/2001 09:07:03) ,(03/05/2001 09:07:03) ,(0 ,1) ,0 ,(260 ,0 ," +
             name260 + ")) ,1 ,(0 ,1) ,7)",
         false},
        {"a detail of 260 characters", "503 ,< 1 >13 ,(260 ,0 ," + name260 + ") ,7)", false},
        {"a check above 16 bits",
         "501 ,< 1 >1 ,0 ,0 ,0 ,((03/05/2001 09:07:03) ,(03/05/2001 09:07:03) ,(03/05/2001 09:07:03) ,(0 ,1) ,0 ,(1 ,0 ,a)) "
         ",65536 ,(0 ,1) ,7)",
         false},
        {"a flag of 2",
         "501 ,< 1 >1 ,2 ,0 ,0 ,((03/05/2001 09:07:03) ,(03/05/2001 09:07:03) ,(03/05/2001 09:07:03) ,(0 ,1) ,0 ,(1 ,0 ,a)) "
         ",1 ,(0 ,1) ,7)",
         false},
        {"version 2", "500 ,< 2 >1 ,0 ,3 ,(0 ,70000) ,7)", false},
        {"no closing of the base part", "500 ,< 1 >1 ,0 ,3 ,(0 ,70000) ,7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.reads, ReadFramed(c.text + Marker()) != nullptr);
        // Read into an object that holds other values: a failed read leaves them.
        std::istringstream is(c.text.substr(c.text.find(',') + 1));
        ScopedStreamMode mode(is, kXfrChannelFlags);
        // The conversion stops at the space after the digits, so "502 ,< 1 >..." gives 502. The
        // stream above starts behind the first comma, at the version, because Read expects the id
        // to be consumed already.
        const int factoryId = std::stoi(c.text);
        std::unique_ptr<Request_Base> target(Request_Base::FindRequest(factoryId, true));
        // The snapshot includes the target's own request id, so a failed read that replaced just
        // the id would show as well.
        const std::string before = Framed(*target);
        target->Read(is);
        // A successful read is meant to replace the fields, so the comparison applies to failed
        // reads alone.
        if (is.fail()) {
            EXPECT_EQ(before, Framed(*target));
        }
    }
}

TEST(XfrRequests, EachIsHandedToItsOwnOperationOfTheSideThatReadItAndOtherTargetsAreABadCast) {
    Recording_Side side;
    Request_FileExchange_File file(ExampleStatus(), false, false, 0);
    Request_FileExchange_Status status(Request_FileExchange_Status::Stop, 3, 0, 0);
    Request_FileExchange_Data data(1);
    Request_FileExchange_Confirmation confirmation(3, "");
    const std::vector<Request_FileExchange*> requests = {&file, &status, &data, &confirmation};
    for (Request_FileExchange* request : requests) {
        // Recording_Side has two interface bases; the cast picks the one through which a transfer
        // request is handed over.
        request->SetTarget(static_cast<Deploy_FileExchange_Interface*>(&side));
        EXPECT_TRUE(request->Execute(StartTestRequestThread));
    }
    // Comparing the whole list checks three things at once: the operation called, the content
    // passed to it, and that one Execute hands its request over exactly once.
    EXPECT_EQ((std::vector<std::string>{"File" + Framed(file), "Status" + Framed(status), "Data" + Framed(data),
                                        "Confirmation" + Framed(confirmation)}),
              side.handed);

    // This target does not offer the transfer interface. SetTarget accepts it all the same, and
    // the mismatch comes out as Exc_Bad_Cast when the request is executed.
    Recording_Deployer notASide;
    for (Request_FileExchange* request : requests) {
        request->SetTarget(&notASide);
        EXPECT_TRUE(ThrowsOwn<Exc_Bad_Cast>([&] { request->Execute(StartTestRequestThread); }));
    }
}

TEST(XfrRequests, DataBlocksTakeAtMost4096BytesFromAPullChainAndWriteThemWhole) {
    // A source that gives its bytes in pieces of 1000.
    struct Source : Ftr_Filter {
        std::string bytes;
        size_t at = 0;
        int Read(void* buffer, int maximum) override {
            // The smallest of the room offered, 1000 and what is left is given. With nothing left
            // the result is 0, which tells the reader that the source has ended.
            const int n = static_cast<int>(std::min<size_t>({static_cast<size_t>(maximum), 1000, bytes.size() - at}));
            std::memcpy(buffer, bytes.data() + at, n);
            at += n;
            return n;
        }
        int Write(const void* data, int length) override {
            bytes.append(static_cast<const char*>(data), length);
            return length;
        }
    } source, sink;
    for (int i = 0; i < 10000; ++i) source.bytes += static_cast<char>(i * 7);
    std::vector<int> counts;
    for (;;) {
        Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
        const int n = block.FillFrom(source);
        counts.push_back(n);
        // The 0 is recorded before the loop ends, so it appears in counts, but the empty block is
        // not written to the sink.
        if (n == 0) break;
        EXPECT_EQ(n, block.GetData().GetLength());
        block.WriteTo(sink);
    }
    // Pieces of 1000 still give blocks of 4096, so FillFrom must read repeatedly until the block
    // is full. The last block takes the rest: 10000 - 2 * 4096 = 1808.
    EXPECT_EQ((std::vector<int>{4096, 4096, 1808, 0}), counts);
    EXPECT_EQ(source.bytes, sink.bytes);
}

TEST(XfrRequests, MutatedTransferStreamsEndCleanlyAndWhatTheyHandOnReadsBackTheSame) {
    CapturedLog log;
    Request_FileExchange_File file(ExampleStatus(), true, true, 1);
    file.SetResumeFields(25149, 1024);
    Request_FileExchange_Data data(1);
    // The length is 16 characters of text plus the three control bytes, 19, which leaves out the
    // literal's terminating zero.
    data.SetData("compressed bytes\x01\x02\x03", 19);
    // An entry holds two framed requests back to back, so a mutant can damage one of them and
    // leave the other to be read after the marker.
    const std::vector<std::string> corpus = {
        Framed(Request_FileExchange_Status(1, 0, 3, 70000)) + Framed(file),
        Framed(data) + Framed(Request_FileExchange_Data(3)),
        Framed(Request_FileExchange_Confirmation(13, "Cascia")) + Framed(Request_FileExchange_Status(3, 3, 0, 0)),
        Framed(file) + Framed(data),
    };
    Mutator mutator(190519);
    size_t handedOn = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string mutant = mutator.Mutate(corpus) + mutator.Mutate(corpus);
        SCOPED_TRACE(round);
        std::istringstream is(mutant);
        ScopedStreamMode mode(is, kXfrChannelFlags);
        Recording_Side side;
        // The callback answers true at every call, so no round may end as Stopped, whatever the
        // mutant holds.
        ASSERT_NE(Request_Read_End::Stopped, Request_ReadRequests(is, side, [] { return true; }, StartTestRequestThread));
        handedOn += side.handed.size();
        for (const std::string& handed : side.handed) {
            // What was read is a request that reads back to the same bytes.
            const std::string framed = handed.substr(handed.find_first_of("0123456789"));
            // The text compared is the one the side wrote from the object it was handed, not the
            // mutant's own bytes. A mutant may spell a request differently and still be accepted,
            // but its written form has to read back and write the same again.
            std::unique_ptr<Request_Base> again = ReadFramed(framed);
            ASSERT_NE(nullptr, again) << handed;
            ASSERT_EQ(framed, Framed(*again));
            // The length bounds must hold for accepted requests too. The type found by the cast
            // decides which bound applies; status and confirmation requests have none checked
            // here.
            if (auto* block = dynamic_cast<Request_FileExchange_Data*>(again.get())) {
                ASSERT_LE(block->GetData().GetLength(), Request_FileExchange_Data::MaxBlockBytes);
            }
            if (auto* announced = dynamic_cast<Request_FileExchange_File*>(again.get())) {
                ASSERT_LE(announced->GetFileStatus().m_fullName.GetLength(), Request_FileExchange::MaxNameLength);
            }
        }
    }
    // Most mutants keep some of their requests whole: the loop did read and hand on.
    EXPECT_GT(handedOn, 3000u);
}
