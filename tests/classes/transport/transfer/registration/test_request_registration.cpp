// The request factory holds what the registration calls put there, whatever object files the
// linker pulled into a program: this program links every request class of the class library
// (the registration refers to each) and its main registers nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "classes/transport/link/request_base.h"
#include "classes/transport/link/request_ids.h"
#include "classes/transport/link/request_link_channel.h"
#include "classes/transport/transfer/request_registration.h"

namespace {

// The request classes the library has: their ids, and whether a peer may send them.
const struct {
    int id;
    const char* name;
    bool fromPeer;
} kLibraryRequests[] = {
    {Request_Id::ConnectNow, "Request_ConnectNow", false},
    {Request_Id::LinkFail, "Request_Link_Fail", true},
    {Request_Id::FileExchangeStatus, "Request_FileExchange_Status", true},
    {Request_Id::FileExchangeFile, "Request_FileExchange_File", true},
    {Request_Id::FileExchangeData, "Request_FileExchange_Data", true},
    {Request_Id::FileExchangeConfirmation, "Request_FileExchange_Confirmation", true},
};

bool InIdTable(int id) { return std::find(std::begin(Request_Id::kAll), std::end(Request_Id::kAll), id) != std::end(Request_Id::kAll); }

}  // namespace

TEST(RequestRegistration, TheFactoryHoldsEveryLibraryRequestOnceAfterTheCallAndNoneBefore) {
    // Nothing registered itself when the program started.
    EXPECT_EQ(0, Request_Base::Factory::GetCount());
    for (int id : Request_Id::kAll) EXPECT_EQ(nullptr, Request_Base::FindRequest(id, false)) << id;

    Request_RegisterClassLibraryRequests();
    for (const auto& request : kLibraryRequests) {
        SCOPED_TRACE(request.name);
        EXPECT_TRUE(InIdTable(request.id));
        const Request_Base* prototype = Request_Base::FindRequest(request.id, false);
        ASSERT_NE(nullptr, prototype);
        EXPECT_EQ(request.id, prototype->GetFactoryId());
        EXPECT_EQ(request.fromPeer, Request_Link_Channel::IsAcceptedFromPeer(request.id));
    }
    // Every id of the table that has no class yet stays unknown, and nothing else is there.
    for (int id : Request_Id::kAll) {
        const bool hasClass = std::any_of(std::begin(kLibraryRequests), std::end(kLibraryRequests),
                                          [id](const auto& request) { return request.id == id; });
        if (!hasClass) EXPECT_EQ(nullptr, Request_Base::FindRequest(id, false)) << id;
    }
    EXPECT_EQ(static_cast<int>(std::size(kLibraryRequests)), Request_Base::Factory::GetCount());

    // A second call (another part of the program that starts a link) adds nothing.
    Request_RegisterClassLibraryRequests();
    EXPECT_EQ(static_cast<int>(std::size(kLibraryRequests)), Request_Base::Factory::GetCount());
}
