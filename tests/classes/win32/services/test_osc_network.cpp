// The network half of the "online" decision, over adapter lists built here.
#include <winsock2.h>
#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "classes/win32/services/osc_network.h"
#include "classes/win32/services/osc_ras.h"

namespace {

// The adapter properties that the tests vary. The name serves only the trace text shown when a
// case fails.
struct AdapterCase {
    const char* name;
    IFTYPE type;
    IF_OPER_STATUS status;
    bool hasAddress;
};

// Links the adapters into a list in the given order; `address` is the one address record
// every adapter that has an address points to.
std::vector<IP_ADAPTER_ADDRESSES_LH> MakeList(const std::vector<AdapterCase>& cases, IP_ADAPTER_UNICAST_ADDRESS_LH* address) {
    // The vector gets its full size before any element's address is taken. Next points into its
    // storage, so growing it later would leave the links dangling.
    std::vector<IP_ADAPTER_ADDRESSES_LH> list(cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        list[i] = IP_ADAPTER_ADDRESSES_LH();
        list[i].IfType = cases[i].type;
        list[i].OperStatus = cases[i].status;
        list[i].FirstUnicastAddress = cases[i].hasAddress ? address : nullptr;
        // The last adapter gets a null Next, which ends the walk through the list.
        list[i].Next = i + 1 < cases.size() ? &list[i + 1] : nullptr;
    }
    // Returning the local vector moves it or builds it in place, so the storage and the Next links
    // into it stay valid. A copy's links would still point into the vector it was copied from.
    return list;
}

const AdapterCase kLoopback = {"loopback", IF_TYPE_SOFTWARE_LOOPBACK, IfOperStatusUp, true};
const AdapterCase kLanUp = {"LAN up", IF_TYPE_ETHERNET_CSMACD, IfOperStatusUp, true};
// It has an address, so only its status can rule it out. kLanNoAddress is the reverse: up, but
// without an address.
const AdapterCase kLanUnplugged = {"LAN unplugged", IF_TYPE_ETHERNET_CSMACD, IfOperStatusDown, true};
const AdapterCase kLanNoAddress = {"LAN without address", IF_TYPE_ETHERNET_CSMACD, IfOperStatusUp, false};
const AdapterCase kWirelessUp = {"wireless up", IF_TYPE_IEEE80211, IfOperStatusUp, true};
const AdapterCase kDialUp = {"dial-up line", IF_TYPE_PPP, IfOperStatusUp, true};
const AdapterCase kTunnel = {"tunnel", IF_TYPE_TUNNEL, IfOperStatusUp, true};
// Dormant is neither up nor down. With this adapter alone the answer is no network, so a test for
// "not down" would not do.
const AdapterCase kLanDormant = {"LAN dormant", IF_TYPE_ETHERNET_CSMACD, IfOperStatusDormant, true};

}  // namespace

// One adapter is enough if it is up, has an address and is neither loopback nor tunnel. In the
// list of unplugged LAN, wireless and loopback, the wireless one in the middle decides, so the
// search may not stop at the first adapter.
TEST(OscNetwork, ActiveNetworkOverAdapterLists) {
    const struct {
        std::vector<AdapterCase> adapters;
        bool active;
    } cases[] = {
        {{}, false},
        {{kLoopback}, false},
        {{kLoopback, kLanUnplugged}, false},
        {{kLoopback, kLanNoAddress}, false},
        {{kLoopback, kTunnel}, false},
        {{kLanDormant}, false},
        {{kLoopback, kLanUp}, true},
        {{kLanUnplugged, kWirelessUp, kLoopback}, true},
        {{kLoopback, kDialUp}, true},
    };
    // A zeroed record is enough, because the cases differ only in whether FirstUnicastAddress is
    // null. It must outlive the lists that point to it.
    IP_ADAPTER_UNICAST_ADDRESS_LH address = {};
    for (const auto& c : cases) {
        std::string names;
        for (const auto& adapter : c.adapters) names += std::string(adapter.name) + "; ";
        SCOPED_TRACE(names);
        std::vector<IP_ADAPTER_ADDRESSES_LH> list = MakeList(c.adapters, &address);
        // For an empty vector data() need not be null, so the empty list is passed as an explicit
        // null pointer.
        EXPECT_EQ(c.active, Osc_HasActiveNetwork(list.empty() ? nullptr : list.data()));
    }
}

// Online: a dial-up connection is up, or another network is; each input decides alone.
TEST(OscNetwork, OnlineByDialUpStateAndAdapters) {
    // This form of Osc_IsOnline takes both inputs as arguments, so the cases depend neither on a
    // dial-up library nor on the adapters of this PC.
    const struct {
        bool dialUp;
        std::vector<AdapterCase> adapters;
        bool online;
    } cases[] = {
        {false, {}, false},
        {false, {kLoopback}, false},
        {false, {kLoopback, kLanUnplugged, kTunnel}, false},
        {true, {}, true},
        {true, {kLoopback}, true},
        {false, {kLoopback, kLanUp}, true},
        {true, {kLoopback, kWirelessUp}, true},
    };
    IP_ADAPTER_UNICAST_ADDRESS_LH address = {};
    for (const auto& c : cases) {
        std::string names = c.dialUp ? "dial-up up; " : "no dial-up; ";
        for (const auto& adapter : c.adapters) names += std::string(adapter.name) + "; ";
        SCOPED_TRACE(names);
        std::vector<IP_ADAPTER_ADDRESSES_LH> list = MakeList(c.adapters, &address);
        EXPECT_EQ(c.online, Osc_IsOnline(c.dialUp, list.empty() ? nullptr : list.data()));
    }
}

TEST(OscNetwork, ThePCsOwnAdapterListIsReadWhole) {
    // This machine has at least its loopback adapter; the list read is the one decided on.
    const Osc_Adapter_List adapters;
    ASSERT_NE(nullptr, adapters.First());
    bool loopback = false;
    for (const IP_ADAPTER_ADDRESSES_LH* adapter = adapters.First(); adapter; adapter = adapter->Next)
        loopback = loopback || adapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
    EXPECT_TRUE(loopback);
    // The form without an argument must agree with the list held here, provided that no adapter
    // changes state in the meantime.
    EXPECT_EQ(Osc_HasActiveNetwork(adapters.First()), Osc_HasActiveNetwork());
}

TEST(OscNetwork, TheOwnAddressShownIsEmptyForEveryThread) {
    std::vector<std::thread> threads;
    // All four threads may add to this counter, so it is atomic. Together they make 4 x 1000 =
    // 4000 calls.
    std::atomic<int> nonEmpty{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int round = 0; round < 1000; ++round)
                if (!Osc_GetLocalAddressText().IsEmpty()) ++nonEmpty;
        });
    // The threads use nonEmpty by reference, and destroying a thread that was not joined ends the
    // program. Joining also makes the count final before it is checked.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(0, nonEmpty.load());
}
