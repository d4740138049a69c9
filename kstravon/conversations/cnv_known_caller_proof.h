// Cnv_ProveKnownCaller: a known caller's authentication as the answering side, run by answer
// mode from the caller's entry's own settings while the entry's window starts, so that the
// caller does not wait for the window: after the versions and the caller's record
// (cnv_doorman_answer.h opens authentication), this side's record, the refusal and the methods'
// checks, the method's proof (cnv_security_proof.h) with an empty or unreadable password never
// authenticating, and the peer's keys pinned and stored with the entry on first contact; byte
// for byte and step for step as the entry's window runs them (cnv_authenticate.h). The window
// goes on with the user information, with the keys the proof took (cnv_proven_caller.h).
#pragma once

#include <afx.h>

#include <memory>

#include "conversations/cnv_proven_caller.h"
#include "conversations/cnv_security_proof.h"
#include "conversations/security_info_exchange.h"

class Stm_Communicator;

// The proven caller; fail ends the call with a reason (it must throw), and nothing of the
// entry is changed then.
std::shared_ptr<Cnv_Proven_Caller> Cnv_ProveKnownCaller(Stm_Communicator& stream, const CString& entryName,
                                                        const Security_Info_Exchange& caller,
                                                        const Cnv_Security_Proof::Fail& fail);
