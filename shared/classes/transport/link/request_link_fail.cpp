/*
 * Carries one factory id through the link's text form and turns it into a log entry on the PC that
 * receives it. Write and Read mirror each other: version, id, then the base part, which closes the
 * request. Run reports the id that Read stored and uses the target only to find a fault tally.
 */
#include "classes/transport/link/request_link_fail.h"

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/transport/link/request_ids.h"
#include "classes/transport/link/request_link_channel.h"
#include "classes/base/stm_manip.h"

Request_Base* Request_Link_Fail::Clone(bool copy) const { return copy ? new Request_Link_Fail(*this) : new Request_Link_Fail; }

Request_Base::factoryId Request_Link_Fail::GetFactoryId() const { return Request_Id::LinkFail; }

std::ostream& Request_Link_Fail::Write(std::ostream& os) const {
    os << Stm_OutVersion(Version) << m_featureId << Stm_OutSeparator;
    return Request_Link_Channel::Write(os);
}

std::istream& Request_Link_Fail::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(Version))) return is;
    int featureId = 0;
    // A failed extraction keeps the old id, and the stream's fail state tells the caller.
    if (is >> featureId) m_featureId = featureId;
    is >> Stm_InSeparator;
    return Request_Link_Channel::Read(is);
}

CString Request_Link_Fail::GetText() const {
    CString text;
    text.Format("Feature Id %d not supported by other PC.", m_featureId);
    return text;
}

bool Request_Link_Fail::Run() {
    if (!Exc_Exception::IsLogging()) return true;
    // A peer that sends this again and again is logged once a connection; the deployer logs
    // the count when its reading ends.
    auto* deployer = dynamic_cast<Deploy_Link_Channel_Interface*>(GetTarget());
    Exc_Fault_Tally* faults = deployer ? deployer->GetPeerFaults() : nullptr;
    if (faults && !faults->Count("Feature not supported by the other PC")) return true;
    // Built but not thrown, so the place and thread are filled in by hand before it is logged.
    Exc_Invalid_State* record = new Exc_Invalid_State("Request_Link_Fail::Execute", GetText());
    record->SetThrowPlace(__FILE__, __LINE__, Exc_CurrentThreadName());
    Exc_EndException(record, __FILE__, __LINE__);
    return true;
}
