/*
 * Drives a channel-backed text stream against in-memory channels. Text is formatted into the
 * stream's own buffer, and a flush, a close or the stream's destruction puts it on the channel.
 * The tests then carry it to a second channel with MovePackets, or take it raw with TakeSent. An
 * open stream also holds a reference on its channel, which the last test counts.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfcbuffr.h"
#include "classes/transport/link/link_channel.h"
#include "classes/base/stm_ios_list.h"
#include "classes/transport/link/stm_link_channel.h"
#include "classes/base/stm_manip.h"
#include "link_channel_test_support.h"

using kv_test::ChannelHandle;
using kv_test::MovePackets;
using kv_test::NotingOwner;
using kv_test::TakeSent;

TEST(StmLinkChannel, WritesAndReadsTheVersionedDelimitedTextForm) {
    NotingOwner owner;
    ChannelHandle sending(&owner, "Files"), receiving(&owner, "Files");
    Stm_Link_Channel out, in;
    EXPECT_EQ(Stm_Flag_Versioned | Stm_Flag_Delimiters, Stm_Ios_List::GetFlags(out));
    out.Open(sending.channel);
    in.Open(receiving.channel);

    out << Stm_OutVersion(1) << Stm_OutOpen << 7 << Stm_OutSeparator << 77 << Stm_OutSeparator
        << Gfc_Buffer("ab") << Stm_OutClose << Stm_OutResync;
    out.flush();
    ASSERT_TRUE(out.good());
    ASSERT_GT(MovePackets(sending.channel, receiving.channel), 0);
    int version = 0, feature = 0, id = 0;
    Gfc_Buffer buffer;
    in >> Stm_InVersion(version) >> Stm_InOpen >> feature >> Stm_InSeparator >> id >> Stm_InSeparator >> buffer >>
        Stm_InClose >> Stm_InResync;
    EXPECT_TRUE(in.good());
    EXPECT_EQ(1, version);
    EXPECT_EQ(7, feature);
    EXPECT_EQ(77, id);
    EXPECT_EQ(0, buffer.Compare("ab", 2));
    in.Close();
    out.Close();
}

TEST(StmLinkChannel, TheBytesOnTheChannelAreTheTextFormItself) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    Stm_Link_Channel out(Stm_Filter_Streambuf::Writable);
    out.Open(channel.channel);
    out << Stm_OutVersion(1) << 7 << Stm_OutSeparator << 77 << Stm_OutClose << Stm_OutResync << std::flush;
    const std::string marker(reinterpret_cast<const char*>(Stm_Resync_Marker), sizeof Stm_Resync_Marker);
    // No Stm_OutOpen was written, so the text has a closing parenthesis without an opening one. A
    // separator puts a space before its comma: 7 and 77 become "7 ,77".
    EXPECT_EQ("< 1 >7 ,77)" + marker, TakeSent(channel.channel));
    out.Close();
}

TEST(StmLinkChannel, AClosedChannelWithNothingBufferedEndsTheStream) {
    std::ostringstream log;
    std::ostream* previous = Exc_Exception::SetLogStream(&log);
    {
        NotingOwner owner;
        ChannelHandle channel(&owner);
        Stm_Link_Channel in(Stm_Filter_Streambuf::Readable);
        in.Open(channel.channel);
        channel->SetOpen(false);
        int value = 5;
        in >> value;
        EXPECT_TRUE(in.fail());
        // The stream ends before a number can be parsed, so value keeps 5; a conversion that
        // failed on characters would have stored 0.
        EXPECT_EQ(5, value);
        in.Close();
    }
    Exc_Exception::SetLogStream(previous);
    EXPECT_NE(std::string::npos, log.str().find("Exc_Communication_Error"));
}

TEST(StmLinkChannel, CloseSendsWhatIsPendingAndReleasesTheChannel) {
    NotingOwner owner;
    ChannelHandle channel(&owner);
    {
        Stm_Link_Channel out;
        out.Open(channel.channel);
        // The count is 2 without the stream, so Open adds one reference and the stream's end must
        // give it back.
        EXPECT_EQ(3, channel->GetReferenceCount());
        out << "pending";
        // Nothing has flushed yet, so the text is still in the stream's buffer. The end of the
        // block calls neither flush nor Close, which leaves the sending to the destructor.
        EXPECT_EQ(0, channel->GetBytesOutstanding());
    }
    EXPECT_EQ(2, channel->GetReferenceCount());
    EXPECT_EQ("pending", TakeSent(channel.channel));
    Stm_Link_Channel none;
    EXPECT_TRUE(none.AbortRead());
    EXPECT_TRUE(none.AbortWrite());
}
