// The authentication error dialog shows what a failed call recorded: the reason and both
// sides' method, provider and provider version, taken from a real failure against a scripted
// peer; never given an error, it shows the template's "Unknown" values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auth_wire.h"
#include "connection_ends.h"
#include "conversation_test_support.h"
#include "conversations/authenticate_error_dlg.h"
#include "conversations/cnv_authenticate.h"
#include "conversations/cnv_authenticate_error_ids.h"
#include "support/scripted_modal.h"

namespace kv_test {
namespace {

// The texts of the dialog's value controls, message first, as the user sees them.
std::vector<std::string> ShownValues(Scripted<Authenticate_Error_Dlg>& scripted, std::string* caption = nullptr) {
    std::vector<std::string> shown;
    // The step holds shown and caption by reference and is assigned before DoModal runs it, so
    // both must outlive that call. To show the same dialog again, call ShownValues again, which
    // replaces the step.
    scripted.steps = {[&](Scripted<Authenticate_Error_Dlg>& d) {
        // Counts through the control ids, so they must stay consecutive and in the order the tests
        // expect: message, own method, provider and version, then the peer's three.
        for (int id = IDC_CNV_AUTH_MESSAGE; id <= IDC_CNV_AUTH_PEER_VERSION; ++id) {
            // Starting empty makes a control that can't be read add "" rather than the previous
            // control's text.
            char text[512] = "";
            ::GetDlgItemTextA(d.m_hWnd, id, text, sizeof text);
            shown.emplace_back(text);
        }
        if (caption) {
            char text[128] = "";
            ::GetWindowTextA(d.m_hWnd, text, sizeof text);
            *caption = text;
        }
        // Comes last because closing the dialog ends the windows read above; its IDOK is what
        // DoModal is checked for.
        d.Click(IDOK);
    }};
    EXPECT_EQ(scripted.DoModal(), IDOK);
    return shown;
}

class AuthenticateErrorDialog : public ConversationTest {};

TEST_F(AuthenticateErrorDialog, ShowsTheReasonAndBothSidesOfAFailedCall) {
    SetLocalUser("Bob-PC");
    Aps_Security security = SecurityWith(Aps_Security::SimplePassword, "secret");
    security.setKeyString(kEnhancedProvider);
    AddEntry("Ann", "ann-pc", security);
    // Declared outside the connection's block because the recorded error is read after both ends
    // are gone.
    Recording_Manager manager("Ann");
    {
        // The caller announces method 1 and the peer answers with 3, so the methods differ and the
        // caller has to close the connection.
        Scripted_Peer peer(Peer_Steps()
                               .Send("1 ,")
                               .Expect("1 ,")
                               .Expect(OwnSecurityRecord(1, kEnhancedProvider))
                               .Send(SecurityRecord(3, "Peer & Provider", "7.12"))
                               .ExpectClose(10000));
        const int port = peer.Listen();
        ASSERT_NE(port, 0);
        {
            Calling_End caller(port);
            ASSERT_TRUE(caller.IsConnected());
            // True here does not mean that authentication succeeded: this run fails, and the
            // failure is read from the manager.
            ASSERT_TRUE(RunCallerAuthentication(caller, manager));
        }
        EXPECT_TRUE(peer.Verdict());
    }
    ASSERT_EQ(manager.AuthenticateError(), "Authentication methods did not match.");

    Scripted<Authenticate_Error_Dlg> dialog;
    dialog.setError(CString(manager.AuthenticateError().c_str()), manager.errorOwn, manager.errorPeer);
    EXPECT_TRUE(dialog.isPending());
    std::string caption;
    // The peer's ampersand must come back single, since the control's raw text is read.
    EXPECT_EQ(ShownValues(dialog, &caption),
              (std::vector<std::string>{"Authentication methods did not match.", "Password only", kEnhancedProvider,
                                        ProviderVersion(kEnhancedProvider), "Encryption based on public/private keys",
                                        "Peer & Provider", "7.12"}));
    EXPECT_EQ(caption, "Authentication Error");
    // Showing the dialog has cleared the pending state that setError set.
    EXPECT_FALSE(dialog.isPending());
}

TEST_F(AuthenticateErrorDialog, AMethodOfNoKnownNumberAndAnEmptyDialogReadUnknown) {
    // Own version and the peer's provider and version are left unassigned and read "Unknown",
    // while an assigned provider name is shown as given. Method 2 has a text; 7 has none and reads
    // "Unknown method".
    Security_Info_Exchange own, peer;
    own.method = 2;
    own.providerName = "";
    peer.method = 7;
    Scripted<Authenticate_Error_Dlg> strange;
    strange.setError("Unique names did not match.", own, peer);
    EXPECT_EQ(ShownValues(strange),
              (std::vector<std::string>{"Unique names did not match.", "Encryption based on password", "", "Unknown",
                                        "Unknown method", "Unknown", "Unknown"}));

    // Without setError the methods read plain "Unknown", not "Unknown method", and the message
    // stays empty.
    Scripted<Authenticate_Error_Dlg> empty;
    EXPECT_FALSE(empty.isPending());
    EXPECT_EQ(ShownValues(empty),
              (std::vector<std::string>{"", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown", "Unknown"}));
}

}  // namespace
}  // namespace kv_test
