// The receiving side against a hostile sender: links planted where a resume writes, data
// beyond the announced length (plain and compressed), an announcement while a resume reply
// is pending, names the renamings push past the longest path, and times and totals no file
// or progress can carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "classes/base/exc_runtime.h"
#include "classes/base/osc_platform.h"
#include "classes/base/ftr_filter.h"
#include "classes/files/fil_obj.h"
#include "classes/transport/datapath/ftr_compression_filter.h"
#include "classes/transport/transfer/xfr_status.h"
#include "classes/win32/transport/transfer/xfr_receive_path.h"
#include "gfc_test_support.h"
#include "support/wait.h"
#include "xfr_receiver_fixture.h"

using namespace kv_test;

namespace {

// The Unix name Wine gives a Windows path (empty when it has none).
std::string UnixName(const CString& path) {
    using UnixNameOf = char*(CDECL*)(LPCWSTR);
    const auto unixNameOf = reinterpret_cast<UnixNameOf>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixNameOf) return std::string();
    wchar_t wide[MAX_PATH];
    ::MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH);
    char* name = unixNameOf(wide);
    if (!name) return std::string();
    std::string result(name);
    ::HeapFree(::GetProcessHeap(), 0, name);
    return result;
}

// Runs a Unix command line; false when it cannot be started. Wine does not wait for a Unix
// program: the caller waits for what it does to show.
::testing::AssertionResult RunOnTheUnixSide(std::string command) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return ::testing::AssertionFailure() << "cannot run " << command << " (error " << ::GetLastError() << ")";
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return ::testing::AssertionSuccess();
}

// Plants a link at `link` to `target`: a hard link, or a symbolic one made on the Unix side
// (as a local attacker or a shared folder would leave it).
::testing::AssertionResult PlantLink(const CString& link, const CString& target, bool symbolic) {
    if (!symbolic) {
        if (::CreateHardLinkA(link, target, nullptr)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no hard link (error " << ::GetLastError() << ")";
    }
    const std::string from = UnixName(target), to = UnixName(link);
    if (from.empty() || to.empty()) return ::testing::AssertionFailure() << "no Unix names under this system";
    const ::testing::AssertionResult started = RunOnTheUnixSide("/bin/ln -s \"" + from + "\" \"" + to + "\"");
    if (!started) return started;
    if (!WaitUntil([&] { return FileExists(link); })) return ::testing::AssertionFailure() << "the link never showed";
    return ::testing::AssertionSuccess();
}

// Takes a symbolic link made on the Unix side away, from the Unix side: Wine's DeleteFile
// deletes the file it points to, and Wine no longer sees a link that leads nowhere.
::testing::AssertionResult RemoveSymbolicLink(const CString& link) {
    const std::string name = UnixName(link);
    if (name.empty()) return ::testing::AssertionFailure() << "no Unix name under this system";
    const ::testing::AssertionResult started = RunOnTheUnixSide("/bin/rm -f \"" + name + "\"");
    if (!started) return started;
    if (!WaitUntil([&] { return !FileExists(link); })) return ::testing::AssertionFailure() << "the link stayed";
    return ::testing::AssertionSuccess();
}

// The receive folder made afresh, with a file outside it holding the bytes and a link to that
// file in the folder under the name f.
::testing::AssertionResult LinkToACopyOutside(const CString& box, const CString& outside, const std::string& bytes,
                                              const SYSTEMTIME& modified, bool symbolic) {
    RemoveTree(box);
    if (!::CreateDirectoryA(box, nullptr)) return ::testing::AssertionFailure() << "no folder " << box;
    const ::testing::AssertionResult written = WriteFileAt(outside, bytes, modified);
    if (!written) return written;
    return PlantLink(box + "\\f", outside, symbolic);
}

// Collects what a push chain hands on.
class String_Sink : public Ftr_PushFilter {
public:
    int Write(const void* data, int length) override {
        bytes.append(static_cast<const char*>(data), static_cast<size_t>(length));
        return length;
    }
    void Reset(const int&) override {}
    void Flush(const int&, const int&) override {}
    std::string bytes;
};

// The compressed form a sender sends of the bytes.
std::string Compressed(const std::string& bytes) {
    String_Sink sink;
    Ftr_Compression_Filter compress(Ftr_Compression_Filter::eCompress, &sink);
    for (size_t at = 0; at < bytes.size(); at += 65536)
        compress.Write(bytes.data() + at, static_cast<int>(std::min<size_t>(65536, bytes.size() - at)));
    compress.Flush(1, 1);
    return sink.bytes;
}

// Now, in seconds since 1601 (universal), as ModifiedSeconds counts.
unsigned long long SecondsNow() {
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return ((static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 10000000ull;
}

}  // namespace

TEST_F(XfrReceiverTest, ALinkPlantedWhereAResumeWritesNeverCarriesThePeersBytesOutside) {
    const std::string whole = SeededBytes(31, 50000);
    for (const bool symbolic : {false, true}) {
        SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
        const CString outside = root / "outside";
        // A copy fit for a resume lies outside; the link makes it look as if it were here.
        ASSERT_TRUE(LinkToACopyOutside(box, outside, whole.substr(0, 20000), kSent, symbolic));
        receiver.reset();
        Request_FileExchange_File announcement = Announcement("f", whole, kSent);
        Hand(announcement);
        const std::string reply = peer.Take();
        if (reply == "reply 4 @20000") {
            // Not seen as a link here: the resume copies the linked bytes and never writes them.
            Request_FileExchange_File again(announcement);
            again.SetKind(4);
            again.SetReplyWanted(false);
            again.SetResumeFields(peer.lastReply.GetResumeCheck(), 20000);
            Hand(again);
            Blocks(whole, 20000);
        } else {
            EXPECT_EQ("reply 2", reply) << "a linked copy is not resumed";
            Blocks(whole);
        }
        EXPECT_EQ("confirm 3", peer.Take());
        EXPECT_TRUE(HoldsAt(outside, whole.substr(0, 20000), kSent)) << "the file outside got the peer's bytes";
        EXPECT_EQ(whole, ReadWhole(box + "\\f"));
        EXPECT_TRUE(Xfr_IsPlainFile(box + "\\f")) << "the received file is one of its own";
        DeleteFileA(outside);
    }
}

namespace {

// What Windows shows of a symbolic link to the target, which Wine shows as the target itself:
// a name through which the target is reached is a reparse point.
Xfr_Attribute_Query SeenAsALinkTo(const CString& target) {
    const unsigned long long identity = FileIdentity(target);
    return [identity](const CString& path, DWORD& attributes) {
        if (!Osc_GetFileAttributes(path, attributes)) return false;
        if (identity != 0 && FileIdentity(path) == identity) attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
        return true;
    };
}

}  // namespace

// A symbolic link planted where a resume would read, as the system shows it: a name that is
// a reparse point is refused (its target neither read nor written); only one the system shows
// as a plain file is offered for a resume.
TEST_F(XfrReceiverTest, ALinkShownAsAReparsePointIsRefusedNotResumed) {
    const std::string whole = SeededBytes(38, 50000);
    for (const bool shownAsLink : {true, false}) {
        SCOPED_TRACE(shownAsLink ? "shown as a reparse point" : "shown as a plain file");
        const CString outside = root / "outside";
        ASSERT_TRUE(LinkToACopyOutside(box, outside, whole.substr(0, 20000), kSent, true));
        Osc_Hook_Scope<Xfr_Attribute_Query> shown(Xfr_AttributeQueryHook(),
                                                  shownAsLink ? SeenAsALinkTo(outside) : Xfr_Attribute_Query());
        receiver.reset();
        Request_FileExchange_File announcement = Announcement("f", whole, kSent);
        Hand(announcement);
        EXPECT_EQ(shownAsLink ? "reply 9" : "reply 4 @20000", peer.Take());
        EXPECT_TRUE(HoldsAt(outside, whole.substr(0, 20000), kSent)) << "the link's target changed";
        EXPECT_EQ((std::vector<std::string>{"f"}), Tree(box));
        receiver.reset();
        EXPECT_TRUE(RemoveSymbolicLink(box + "\\f"));
        DeleteFileA(outside);
    }
}

// The copy offered for a resume is swapped for a link while the peer takes its time to
// re-announce: the resume reads nothing through it and ends as a receiver error.
TEST_F(XfrReceiverTest, ACopySwappedForALinkBeforeTheResumeIsNotReadThrough) {
    const std::string whole = SeededBytes(39, 50000);
    const std::string elsewhere = SeededBytes(40, 20000);
    const struct Case {
        const char* what;
        bool sameBytes;   // the link's target holds the copy's bytes
        bool seenAsLink;  // the system shows the link as a reparse point
    } cases[] = {
        {"a link to other bytes, shown as a plain file", false, false},
        {"a link to the same bytes, shown as a reparse point", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(box);
        ASSERT_TRUE(CreateDirectoryA(box, nullptr));
        ASSERT_TRUE(WriteFileAt(box + "\\f", whole.substr(0, 20000), kSent));
        const CString outside = root / "outside";
        const std::string held = c.sameBytes ? whole.substr(0, 20000) : elsewhere;
        ASSERT_TRUE(WriteFileAt(outside, held, kSent));
        receiver.reset();
        Request_FileExchange_File announcement = Announcement("f", whole, kSent);
        Hand(announcement);
        ASSERT_EQ("reply 4 @20000", peer.Take());
        ASSERT_TRUE(DeleteFileA(box + "\\f"));
        ASSERT_TRUE(PlantLink(box + "\\f", outside, true));
        Osc_Hook_Scope<Xfr_Attribute_Query> shown(Xfr_AttributeQueryHook(),
                                                  c.seenAsLink ? SeenAsALinkTo(outside) : Xfr_Attribute_Query());
        Request_FileExchange_File again(announcement);
        again.SetKind(4);
        again.SetReplyWanted(false);
        again.SetResumeFields(peer.lastReply.GetResumeCheck(), 20000);
        EXPECT_TRUE(ThrowsKindOf<Exc_Exception>([&] { Hand(again); })) << "the resume read through the link";
        EXPECT_EQ("end 10", peer.Take());
        Blocks(whole, 20000);  // what the sender still sends is dropped
        EXPECT_EQ(10, Receiver().GetFinalStatus());
        EXPECT_TRUE(HoldsAt(outside, held, kSent)) << "the link's target changed";
        EXPECT_EQ((std::vector<std::string>{"f"}), Tree(box)) << "a file with the target's bytes was made";
        receiver.reset();
        EXPECT_TRUE(RemoveSymbolicLink(box + "\\f"));
        DeleteFileA(outside);
    }
}

TEST(XfrIsPlainFile, OnlyAFileWithOneLinkIsPlain) {
    TestFolder folder;
    folder.WriteFile("a", "x");
    EXPECT_TRUE(Xfr_IsPlainFile(folder / "a"));
    ASSERT_TRUE(::CreateHardLinkA(folder / "b", folder / "a", nullptr));
    EXPECT_FALSE(Xfr_IsPlainFile(folder / "a"));
    EXPECT_FALSE(Xfr_IsPlainFile(folder / "b"));
    EXPECT_FALSE(Xfr_IsPlainFile(folder / "missing"));
}

TEST_F(XfrReceiverTest, DataBeyondTheAnnouncedLengthEndTheFileAsAReceiverError) {
    const std::string announced = SeededBytes(32, 10);
    const std::string plain = announced + SeededBytes(33, 4 << 20);
    const std::string zeros(8 << 20, '\0');
    struct Case {
        const char* what;
        int compression;
        std::string sent;  // as it travels
        bool keepPartial;
    } cases[] = {
        {"plain, partial files discarded", 0, plain, false},
        {"plain, partial files kept", 0, plain, true},
        {"compressed, partial files discarded", 1, Compressed(zeros), false},
        {"compressed, partial files kept", 1, Compressed(zeros), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.sent.size(), (c.compression ? zeros.size() : plain.size()) + 1);
        RemoveTree(box);
        settings.m_keepPartialFile = c.keepPartial;
        receiver.reset();
        Request_FileExchange_File announcement = Announcement("f", announced, kSent);
        announcement.SetCompression(c.compression);
        Hand(announcement);
        bool refused = false;
        // A plain file's announced bytes come whole in the first block, so that something
        // was written before the data went past.
        for (size_t at = 0, piece = c.compression ? 4096 : announced.size(); at < c.sent.size() && !refused;
             at += piece, piece = 4096) {
            Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
            block.SetData(c.sent.data() + at, static_cast<int>(std::min<size_t>(piece, c.sent.size() - at)));
            refused = ThrowsKindOf<Exc_Exception>([&] { Hand(block); }, [](Exc_Exception& e) {
                EXPECT_NE(std::string::npos, RecordText(e).find("More data than the announced length"));
            });
        }
        // The data are measured behind the thread that hands them: the last blocks may all be
        // handed before the excess is found, which then comes out of the file's end block.
        if (!refused)
            refused = ThrowsKindOf<Exc_Exception>([&] { End(3); }, [](Exc_Exception& e) {
                EXPECT_NE(std::string::npos, RecordText(e).find("More data than the announced length"));
            });
        EXPECT_TRUE(refused) << "the data went past the announced 10 bytes";
        EXPECT_TRUE(Receiver().HasEnded());
        EXPECT_EQ(10, Receiver().GetFinalStatus());
        EXPECT_EQ("end 10", peer.Take());
        const auto results = Receiver().GetResults();
        ASSERT_EQ(1u, results.size());
        EXPECT_EQ(10, results[0].status);
        // Whatever the setting: a file that is not what was announced is no partial copy
        // to resume from.
        EXPECT_TRUE(Tree(box).empty()) << "nothing is left of a refused file";
    }
}

// A sender that announces 10 MB, sends 50 bytes and calls the file complete has delivered no
// file: the receiver confirms the sender's error, and what came is a partial file like any
// other (kept with the sender's time for a resume, or deleted, as the settings say).
TEST_F(XfrReceiverTest, AFileThatEndsShortOfItsAnnouncedLengthIsNotDelivered) {
    const std::string announced = SeededBytes(37, 10 << 20);
    const std::string sent = announced.substr(0, 50);
    const struct Case {
        const char* what;
        int compression;
        bool keepPartial;
    } cases[] = {
        {"plain, partial files discarded", 0, false},
        {"plain, partial files kept", 0, true},
        {"compressed, partial files discarded", 1, false},
        {"compressed, partial files kept", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(box);
        settings.m_keepPartialFile = c.keepPartial;
        receiver.reset();
        Request_FileExchange_File announcement = Announcement("f", announced, kSent);
        announcement.SetCompression(c.compression);
        Hand(announcement);
        EXPECT_EQ("reply 2", peer.Take());
        const std::string travels = c.compression ? Compressed(sent) : sent;
        Request_FileExchange_Data block(Request_FileExchange_Data::DataBlock);
        block.SetData(travels.data(), static_cast<int>(travels.size()));
        Hand(block);
        End(Xfr_Status::Complete);
        EXPECT_EQ("confirm 9", peer.Take());
        const auto results = Receiver().GetResults();
        ASSERT_EQ(1u, results.size());
        EXPECT_EQ(Xfr_Status::SenderError, results[0].status);
        EXPECT_FALSE(Receiver().HasEnded()) << "the transfer goes on with the next file";
        if (c.keepPartial) {
            EXPECT_EQ((std::vector<std::string>{"f.partial"}), Tree(box)) << "never under the file's own name";
            EXPECT_TRUE(HoldsAt(box + "\\f.partial", sent, kSent)) << "a partial file carries the sender's time";
        } else {
            EXPECT_TRUE(Tree(box).empty()) << "nothing is kept of a discarded partial file";
        }
    }
}

TEST_F(XfrReceiverTest, AnAnnouncementWhileAResumeReplyIsPendingIsRefusedAndTheCopyStays) {
    const std::string whole = SeededBytes(34, 50000);
    const std::string hostile = SeededBytes(35, 30000);
    for (const char* other : {"g", "..\\..\\escape.exe"}) {
        for (const int kind : {1, 4}) {
            SCOPED_TRACE(std::string(other) + ", kind " + std::to_string(kind));
            RemoveTree(box);
            ASSERT_TRUE(CreateDirectoryA(box, nullptr));
            ASSERT_TRUE(WriteFileAt(box + "\\f", whole.substr(0, 20000), kSent));
            settings.m_existingFile = Xfr_GeneralParameters::Refuse;
            receiver.reset();
            Request_FileExchange_File announcement = Announcement("f", whole, kSent);
            Hand(announcement);
            EXPECT_EQ("reply 4 @20000", peer.Take());
            Request_FileExchange_File intruder = Announcement(other, hostile, kSent);
            intruder.SetReplyWanted(false);
            intruder.SetKind(kind);
            if (kind == 4) intruder.SetResumeFields(peer.lastReply.GetResumeCheck(), 20000);
            EXPECT_TRUE(ThrowsKindOf<Exc_Exception>([&] { Hand(intruder); }));
            EXPECT_EQ("end 10", peer.Take());
            // What the sender still sends is dropped.
            Blocks(hostile);
            EXPECT_EQ(10, Receiver().GetFinalStatus());
            EXPECT_TRUE(HoldsAt(box + "\\f", whole.substr(0, 20000), kSent)) << "the pending copy changed";
            EXPECT_EQ((std::vector<std::string>{"in", "in\\box", "in\\box\\f"}), Tree(root.Path()))
                << "a file appeared elsewhere";
        }
    }
}

TEST_F(XfrReceiverTest, ARenamingThatWouldPassTheLongestPathRefusesTheFile) {
    const std::string bytes = SeededBytes(36, 3000);
    const int placements[] = {Xfr_GeneralParameters::RenameExisting, Xfr_GeneralParameters::RenameExistingDated,
                              Xfr_GeneralParameters::RenameReceived, Xfr_GeneralParameters::RenameReceivedDated};
    for (const int placement : placements) {
        SCOPED_TRACE(placement);
        RemoveTree(box);
        ASSERT_TRUE(CreateDirectoryA(box, nullptr));
        // The longest name that fits: a path of 259 characters, with an extension.
        const int nameLength = Fil_MaxPathLength - 1 - box.GetLength() - 1;
        ASSERT_GT(nameLength, 8);
        const std::string name = std::string(static_cast<size_t>(nameLength - 4), 'n') + ".txt";
        const CString existing = box + "\\" + name.c_str();
        ASSERT_TRUE(WriteFileAt(existing, "held", kOther));
        settings.m_existingFile = placement;
        receiver.reset();
        Deliver(name.c_str(), bytes, kSent);
        EXPECT_EQ("confirm 9", peer.Take());
        EXPECT_TRUE(HoldsAt(existing, "held", kOther));
        EXPECT_EQ(1u, Tree(box).size()) << "a renamed file was stored";
        // A name one shorter leaves room for the renaming: the file is taken.
        RemoveTree(box);
        ASSERT_TRUE(CreateDirectoryA(box, nullptr));
        const std::string shorter = name.substr(8);
        ASSERT_TRUE(WriteFileAt(box + "\\" + shorter.c_str(), "held", kOther));
        receiver.reset();
        Deliver(shorter.c_str(), bytes, kSent);
        EXPECT_EQ("confirm 3", peer.Take());
        EXPECT_EQ(2u, Tree(box).size());
    }
}

TEST_F(XfrReceiverTest, TimesNoFileCanCarryBecomeNowAndTotalsAreBounded) {
    const std::string bytes = SeededBytes(37, 3000);
    const struct {
        const char* what;
        COleDateTime time;
    } cases[] = {
        {"the year 100", COleDateTime(100, 1, 1, 0, 0, 0)},
        {"the year 1600", COleDateTime(1600, 12, 31, 23, 59, 59)},
        {"an invalid time", COleDateTime()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(box);
        receiver.reset();
        Request_FileExchange_File announcement = Announcement("f", bytes, kSent);
        Fil_File_Status status = announcement.GetFileStatus();
        status.m_modified = c.time;
        if (std::string(c.what) == "an invalid time") status.m_modified.SetStatus(COleDateTime::invalid);
        Request_FileExchange_File odd(status, false, false, 0);
        odd.SetResumeFields(announcement.GetResumeCheck(), bytes.size());
        const unsigned long long before = SecondsNow();
        Hand(odd);
        Blocks(bytes);
        EXPECT_EQ("confirm 3", peer.Take());
        EXPECT_EQ(bytes, ReadWhole(box + "\\f"));
        EXPECT_GE(ModifiedSeconds(box + "\\f") + 2, before) << "the time became now";
        EXPECT_FALSE(Receiver().HasEnded());
    }

    receiver.reset();
    Request_FileExchange_Status start(Request_FileExchange_Status::Start, 0, -5, Gfc_uInt64(~0ull));
    Hand(start);
    int count = 1;
    Gfc_uInt64 total;
    Receiver().GetTotals(count, total);
    EXPECT_EQ(0, count);
    EXPECT_EQ(1ull << 53, total.GetValue());
    EXPECT_FALSE(Receiver().HasEnded());
}

TEST_F(XfrReceiverTest, ANameWithANulInsideIsRefusedNotCutShort) {
    // A wide announced name reads with its NUL kept; the part before it must not be taken.
    const std::string bytes = SeededBytes(38, 100);
    for (const std::string& name : {std::string("ok.txt\0.exe", 11), std::string("ok\0", 3), std::string("\0ok", 3)}) {
        SCOPED_TRACE(name.size());
        Request_FileExchange_File announcement = Announcement("placeholder", bytes, kSent);
        Fil_File_Status status = announcement.GetFileStatus();
        status.m_fullName = CString(name.data(), static_cast<int>(name.size()));
        ASSERT_EQ(static_cast<int>(name.size()), status.m_fullName.GetLength());
        Request_FileExchange_File withNul(status, false, false, 0);
        withNul.SetResumeFields(announcement.GetResumeCheck(), bytes.size());
        Hand(withNul);
        Blocks(bytes);
        EXPECT_EQ("confirm 9", peer.Take());
    }
    EXPECT_TRUE(Tree(box).empty());
}
