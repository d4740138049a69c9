/*
 * Authenticates a caller whose entry is already stored, in one straight run on the answering side.
 * The entry's settings give both names and the method, Cnv_Security_Proof carries out the exchange
 * on the stream, and its keys go back with the result. A failed check leaves through failWith,
 * which does not return, so later lines can rely on the earlier checks. The entry is written only
 * after the proof has come back.
 */
#include "conversations/cnv_known_caller_proof.h"

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/win32/transport/link/stm_communicator.h"
#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_settings.h"
#include "conversations/cnv_stream_items.h"
#include "settings/aps_connect_settings.h"

std::shared_ptr<Cnv_Proven_Caller> Cnv_ProveKnownCaller(Stm_Communicator& stream, const CString& entryName,
                                                        const Security_Info_Exchange& caller,
                                                        const Cnv_Security_Proof::Fail& fail) {
    const auto failWith = [&fail](int reason) {
        fail(reason);
        // The failure must end the call; one that came back is a fault of the caller.
        EXC_THROW(new Exc_Logic_Error);
    };
    Aps_Security security = Cnv_Settings::LoadSecurity(entryName);
    const Gfc_Buffer ownName = Cnv_UpperCaseUtf16(Cnv_Settings::LoadUserInfo().getUniqueName());
    const Gfc_Buffer callerName = Cnv_UpperCaseUtf16(Cnv_Settings::LoadConnectSettings(entryName).getUniqueName());

    // This side's record goes out whatever the checks then find: the caller reads the
    // refusal or the other method in it.
    Security_Info_Exchange own;
    own.fillFromSecurity(security);
    own.Write(stream);
    if (!Cnv_Items::Flush(stream)) failWith(Cnv_Authenticate_Security::Unknown);
    if (!own.accepting) failWith(Cnv_Authenticate_Security::NotAccepting);
    if (caller.method != own.method) failWith(Cnv_Authenticate_Security::MethodsDiffer);

    // Answers false instead of failing on the spot: the password proofs first read the caller's
    // token and send back an empty buffer, and only then end the call.
    const auto passwordUsable = [&security, &entryName] {
        if (!security.getPassword().IsEmpty()) return true;
        Exc_Invalid_State note("Cnv_ProveKnownCaller", Cnv_UnusablePasswordText(entryName, security));
        note.LogCatch(__FILE__, __LINE__);
        return false;
    };
    Cnv_Security_Proof proof(stream, false, security, own, caller, ownName, callerName, fail, passwordUsable);
    proof.Run();
    // Until the store below only the loaded copy holds the new keys. An Exc_Exception from the
    // store ends here, and the caller still counts as proven for this call.
    if (Cnv_Security_Proof::PinPeerKeys(security, own, caller)) {
        try {
            Cnv_Settings::StoreSecurity(entryName, security);
        } catch (Exc_Exception* e) {
            EXC_END(e);
        }
    }
    auto proven = std::make_shared<Cnv_Proven_Caller>();
    proven->keys = proof.Keys();
    return proven;
}
