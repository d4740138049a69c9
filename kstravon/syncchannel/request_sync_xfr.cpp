/*
 * Carries a channel name from the sending PC to the receiving one and has the file-receive task
 * opened there. Write and Read must keep the same field order, with the base part last. Run passes
 * the name to an opener shared by the whole process, so SetReceiveOpener has to be called before
 * the first request runs.
 */
#include "syncchannel/request_sync_xfr.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/osc_hook.h"
#include "classes/base/stm_manip.h"
#include "classes/transport/link/request_ids.h"
#include "classes/win32/tasks/deploy_link_channel.h"

namespace {
Osc_Hook<Request_Sync_Xfr::Receive_Opener> g_opener;
}  // namespace

Request_Sync_Xfr::Receive_Opener Request_Sync_Xfr::SetReceiveOpener(Receive_Opener opener) {
    return g_opener.Set(std::move(opener));
}

// Without copy the result has kind 1 and an empty channel name, ready for Read to fill.
Request_Base* Request_Sync_Xfr::Clone(bool copy) const { return copy ? new Request_Sync_Xfr(*this) : new Request_Sync_Xfr; }

Request_Base::factoryId Request_Sync_Xfr::GetFactoryId() const { return Request_Id::SyncTransfer; }

std::ostream& Request_Sync_Xfr::Write(std::ostream& os) const {
    os << Stm_OutVersion(kVersion) << m_kind << Stm_OutSeparator << m_channelName;
    return Request_Link_Channel::Write(os);
}

std::istream& Request_Sync_Xfr::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    int kind = 0;
    CString channelName;
    is >> kind >> Stm_InSeparator;
    Gfc_ReadString(is, channelName, kMaxChannelNameLength);
    if (!is) return is;
    // The base part (the id) must read too, or the request stays as it was.
    Request_Sync_Xfr read(*this);
    read.Request_Link_Channel::Read(is);
    if (!is) return is;
    read.m_kind = kind;
    read.m_channelName = channelName;
    *this = read;
    return is;
}

bool Request_Sync_Xfr::Run() {
    // The cast gives null both for no deployer and for one of another type, so a single test
    // covers the two.
    Deploy_Link_Channel* sync = dynamic_cast<Deploy_Link_Channel*>(GetLinkDeployer());
    // A local copy, so the opener tested is the one called, even if SetReceiveOpener replaces it
    // meanwhile.
    const Receive_Opener opener = g_opener.Get();
    if (!sync || !opener)
        EXC_THROW(new Exc_Invalid_State("Request_Sync_Xfr::Run", "No file-receive task can be opened here."));
    if (!opener(*sync, m_channelName))
        EXC_THROW(new Exc_Invalid_State("Request_Sync_Xfr::Run", "The file-receive task did not open on " + m_channelName));
    return true;
}
