// Mail through the run-time bound Simple MAPI library: the stand-in records what the
// program hands over and answers with the results each test chooses.
#include <gtest/gtest.h>

#include <string>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/gfc_test_support.h"
#include "classes/win32/services/osc_mapi.h"
#include "mail_service_file.h"
#include "standin_libraries.h"

using kv_test::MailServiceFile;
using kv_test::MapiStandin;
using kv_test::ThrowsOwn;

namespace {

// Succeeds when the call throws Exc_Bad_Mapi_Call with that code and text.
template <class Call>
::testing::AssertionResult ThrowsBadMapiCall(Call&& call, long code, const char* text) {
    // Starts at a value that the expected codes do not use. Code and text are copied out inside
    // the handler, so the comparison below needs nothing from the exception.
    long gotCode = -1;
    CString gotText;
    ::testing::AssertionResult thrown = ThrowsOwn<Exc_Bad_Mapi_Call>(call, [&](Exc_Bad_Mapi_Call& e) {
        gotCode = e.GetPrimaryError();
        gotText = e.GetMessage();
    });
    // Passes on the helper's own explanation when nothing, or something else, was thrown; the
    // message further down is for the right type with the wrong contents.
    if (!thrown) return thrown;
    if (gotCode == code && gotText == text) return thrown;
    return ::testing::AssertionFailure() << "code " << gotCode << " \"" << (LPCTSTR)gotText << "\", expected " << code
                                         << " \"" << text << "\"";
}

// Succeeds when the call throws Exc_Bad_System_Call with these codes.
template <class Call>
::testing::AssertionResult ThrowsBadSystemCall(Call&& call, long primary, long secondary) {
    // Primary and secondary code, in this order; both have to match.
    long got[2] = {-1, -1};
    ::testing::AssertionResult thrown = ThrowsOwn<Exc_Bad_System_Call>(call, [&](Exc_Bad_System_Call& e) {
        got[0] = e.GetPrimaryError();
        got[1] = e.GetSecondaryError();
    });
    if (!thrown) return thrown;
    if (got[0] == primary && got[1] == secondary) return thrown;
    return ::testing::AssertionFailure() << "codes (" << got[0] << ", " << got[1] << "), expected (" << primary << ", "
                                         << secondary << ")";
}

class OscMapi : public ::testing::Test {
protected:
    void SetUp() override {
        KV_REQUIRE_STANDIN(mapi, "MAPI32");
        Osc_Mapi().LogOff();  // no session kept from an earlier test
        // With no results lined up, log-ons succeed, which the tests that choose none rely on.
        mapi.SetLogonResults({});
    }
    void TearDown() override {
        if (mapi.IsLoaded()) Osc_Mapi().LogOff();
    }

    MapiStandin mapi;
    MailServiceFile service{true};
};

}  // namespace

TEST_F(OscMapi, SendHandsOverTheExactMessage) {
    // Outlives the block below, so that the session used for sending can be compared with the one
    // logged off by the destructor.
    LHANDLE session = 0;
    {
        Osc_Mapi mail;
        mail.Initialize();
        mail.SetRecipient("Ann Example");
        mail.SetSubject("Connection instructions");
        mail.SetNoteText("Call 0123 456789\r\nthen press \"Start\".");
        // Not a real window, just a number that is recognised again in the record.
        EXPECT_TRUE(mail.Send(reinterpret_cast<HWND>(0x1234)));
        const KvMapiRecord record = mapi.Record();
        EXPECT_EQ(1, record.logons);
        EXPECT_EQ(0u, record.logonFlags[0]) << "the first log-on shares a session without asking";
        // The profile is handed over as an empty string, not as a null pointer; the record counts
        // the two deviations separately.
        EXPECT_EQ(0, record.logonProfileNull);
        EXPECT_EQ(0, record.logonProfileNotEmpty);
        EXPECT_EQ(1, record.sends);
        EXPECT_NE(0u, record.sendSession);
        EXPECT_EQ(0x1234u, record.sendWindow);
        // The send may bring up a log-on dialog, unlike the first log-on, whose flags are 0.
        EXPECT_EQ(static_cast<FLAGS>(MAPI_LOGON_UI), record.sendFlags);
        EXPECT_EQ(0u, record.messageFlags);
        EXPECT_EQ(0u, record.fileCount);
        EXPECT_EQ(1u, record.recipientCount);
        EXPECT_EQ(static_cast<ULONG>(MAPI_TO), record.recipientClass);
        // Only the name is given; finding the address for it is left to the mail system.
        EXPECT_TRUE(record.recipientAddressNull);
        EXPECT_STREQ("Ann Example", record.recipient);
        ASSERT_TRUE(record.originatorPresent);
        EXPECT_EQ(static_cast<ULONG>(MAPI_ORIG), record.originatorClass);
        EXPECT_STREQ("", record.originator);
        EXPECT_STREQ("Connection instructions", record.subject);
        // SetNoteText appends a line feed, so the text sent ends in one more "\n" than the text
        // given; inner line breaks stay as they are.
        EXPECT_STREQ("Call 0123 456789\r\nthen press \"Start\".\n", record.noteText);
        session = record.sendSession;
    }
    // Read again after the object is gone: the record above is a copy from before the log-off.
    const KvMapiRecord record = mapi.Record();
    EXPECT_EQ(0, record.sessionsOpen) << "the object logs off its session";
    EXPECT_EQ(1, record.logoffs);
    EXPECT_EQ(session, record.loggedOff[0]);
}

TEST_F(OscMapi, SendWithoutParentWindow) {
    Osc_Mapi mail;
    mail.Initialize();
    mail.SetRecipient("bob@example.org");
    EXPECT_TRUE(mail.Send());
    EXPECT_EQ(0u, mapi.Record().sendWindow);
    EXPECT_STREQ("bob@example.org", mapi.Record().recipient);
    EXPECT_STREQ("", mapi.Record().subject);
    // Empty without the line feed, because that is added by SetNoteText, which was not called
    // here.
    EXPECT_STREQ("", mapi.Record().noteText);
}

// The setters need no Initialize. Each is followed by a look at the other fields, so a setter
// writing to the wrong one is noticed.
TEST_F(OscMapi, TextSettersKeepTheirOwnField) {
    Osc_Mapi mail;
    mail.SetNoteText("abc");
    EXPECT_EQ("abc\n", mail.GetNoteText());
    mail.SetSubject("subject");
    EXPECT_EQ("abc\n", mail.GetNoteText());
    EXPECT_EQ("subject", mail.GetSubject());
    mail.SetNoteText("");
    // The line feed is added to an empty text as well.
    EXPECT_EQ("\n", mail.GetNoteText());
    mail.SetRecipient("someone");
    EXPECT_EQ("someone", mail.GetRecipient());
    EXPECT_EQ("subject", mail.GetSubject());
}

// Initialize may be called again on the same object: it empties the three fields and replaces the
// session, but keeps the library.
TEST_F(OscMapi, SecondInitializeClearsTheMessageAndLogsOnAfresh) {
    Osc_Mapi mail;
    mail.Initialize();
    mail.SetRecipient("Ann");
    mail.SetSubject("Subject");
    mail.SetNoteText("Text");
    {
        // The library stays bound: the second call does not look for the mail service again.
        MailServiceFile gone(false);
        // Succeeds only because the file is not looked for; it is missing at this moment and comes
        // back when the block ends.
        mail.Initialize();
    }
    EXPECT_EQ("", mail.GetRecipient());
    EXPECT_EQ("", mail.GetSubject());
    EXPECT_EQ("", mail.GetNoteText());
    const KvMapiRecord record = mapi.Record();
    // Two log-ons less one log-off leave exactly one session open.
    EXPECT_EQ(2, record.logons);
    EXPECT_EQ(1, record.logoffs) << "the first session is ended before the second log-on";
    EXPECT_EQ(1, record.sessionsOpen);
    mail.SetRecipient("Ann");
    EXPECT_TRUE(mail.Send());
}

// Setting a recipient is not enough: without Initialize there is no session, and Send has to throw
// before it reaches the library.
TEST_F(OscMapi, SendBeforeInitializeIsAnInvalidState) {
    Osc_Mapi mail;
    mail.SetRecipient("Ann");
    CString object, description;
    EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { mail.Send(); }, [&](Exc_Invalid_State& e) {
        // Walks through the exception's fields as pairs of label and value; only the two compared
        // below are kept.
        Exc_Invalid_State::Fields(e, [&](const char* label, const CString& value) {
            if (std::string(label) == "Corrupted Object") object = value;
            if (std::string(label) == "Description") description = value;
        });
    }));
    EXPECT_EQ("Osc_Mapi", object);
    EXPECT_EQ("Not Initialized", description);
    EXPECT_EQ(0, mapi.Record().sends);
}

// A user who closes the dialog is told apart from an error: Send returns false and throws nothing.
// The count of 1 shows that the answer did come from the library.
TEST_F(OscMapi, UserCancellingTheSendIsNoFailure) {
    mapi.SetSendResult(MAPI_USER_ABORT);
    Osc_Mapi mail;
    mail.Initialize();
    mail.SetRecipient("Ann");
    EXPECT_FALSE(mail.Send());
    EXPECT_EQ(1, mapi.Record().sends);
}

// The exception carries the code as the library returned it and a text chosen by that code,
// compared character for character. MAPI_E_INVALID_SESSION gets the same general text as
// MAPI_E_FAILURE, but its own code is kept.
TEST_F(OscMapi, SendFailuresCarryTheMailSystemsCodeAndText) {
    const struct {
        ULONG code;
        const char* text;
    } cases[] = {
        {MAPI_E_FAILURE, "One or more unspecified errors occurred."},
        {MAPI_E_LOGIN_FAILURE, "No default logon, and user failed logon."},
        {MAPI_E_INSUFFICIENT_MEMORY, "There was insufficient memory to proceed."},
        {MAPI_E_TOO_MANY_RECIPIENTS, "There were too many recipients."},
        {MAPI_E_UNKNOWN_RECIPIENT, "A recipient did not appear in the address list."},
        {MAPI_E_BAD_RECIPTYPE, "Invalid type of a recipient"},
        {MAPI_E_TEXT_TOO_LARGE, "The text in the message was too large."},
        {MAPI_E_AMBIGUOUS_RECIPIENT, "Ambigous recipient specified"},
        {MAPI_E_INVALID_RECIPS, "recipients were invalid or did not resolve."},
        {MAPI_E_INVALID_SESSION, "One or more unspecified errors occurred."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        mapi.SetSendResult(c.code);
        // A new object for each code, so every round has its own log-on and, after the failed
        // send, its own log-off.
        Osc_Mapi mail;
        mail.Initialize();
        mail.SetRecipient("Ann");
        EXPECT_TRUE(ThrowsBadMapiCall([&] { mail.Send(); }, static_cast<long>(c.code), c.text));
    }
    EXPECT_EQ(0, mapi.Record().sessionsOpen) << "a failed send still ends its session";
}

// Initialize tries twice, first silently and then with the dialog. When both fail, the first
// reason is the one reported: in the second case that is MAPI_E_FAILURE, not the user's abort of
// the dialog.
TEST_F(OscMapi, BothLogOnsFailingReportTheFirstCode) {
    const struct {
        ULONG first, second;
        const char* text;
    } cases[] = {
        {MAPI_E_LOGIN_FAILURE, MAPI_E_LOGIN_FAILURE, "No default logon, and user failed logon."},
        {MAPI_E_FAILURE, MAPI_USER_ABORT, "One or more unspecified errors occurred."},
        {MAPI_E_TOO_MANY_SESSIONS, MAPI_E_INSUFFICIENT_MEMORY, "Too many sessions open simultaneously."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // One result for each attempt, used up in order by the Initialize below.
        mapi.SetLogonResults({c.first, c.second});
        Osc_Mapi mail;
        EXPECT_TRUE(ThrowsBadMapiCall([&] { mail.Initialize(); }, static_cast<long>(c.first), c.text));
        // After the failed Initialize the object still counts as not initialised, so sending is
        // refused.
        EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { mail.Send(); }));
    }
    const KvMapiRecord record = mapi.Record();
    // Three cases with two attempts each.
    EXPECT_EQ(6, record.logons);
    EXPECT_EQ(static_cast<FLAGS>(MAPI_LOGON_UI), record.logonFlags[1]) << "the second attempt may ask the user";
    EXPECT_EQ(0, record.sessionsOpen);
    // No dialog succeeded, so there is no kept session to end.
    EXPECT_FALSE(Osc_Mapi().LogOff());
}

// A session the user logged on to by dialog outlives the object that opened it, so that the user
// is not asked again for each message. One such session is kept at a time, until LogOff ends it.
TEST_F(OscMapi, SessionFromTheLogOnDialogLastsUntilLogOff) {
    mapi.SetLogonResults({MAPI_E_LOGIN_FAILURE, SUCCESS_SUCCESS});
    LHANDLE dialogSession = 0;
    {
        Osc_Mapi mail;
        mail.Initialize();
        mail.SetRecipient("Ann");
        EXPECT_TRUE(mail.Send());
        // Remembered to prove at the end that it is this session, and not the second one, that was
        // kept.
        dialogSession = mapi.Record().sendSession;
    }
    EXPECT_EQ(1, mapi.Record().sessionsOpen) << "kept for the next messages";
    EXPECT_EQ(0, mapi.Record().logoffs);

    // A second dialog session (the first one could not be shared) is the object's own.
    mapi.SetLogonResults({MAPI_E_LOGIN_FAILURE, SUCCESS_SUCCESS});
    {
        Osc_Mapi mail;
        mail.Initialize();
    }
    // Two sessions were opened and one was ended with its object, so the first is still there.
    EXPECT_EQ(1, mapi.Record().sessionsOpen);
    EXPECT_EQ(1, mapi.Record().logoffs);

    // At exit: a fresh object binds the library only to end the kept session.
    EXPECT_TRUE(Osc_Mapi().LogOff());
    const KvMapiRecord record = mapi.Record();
    EXPECT_EQ(0, record.sessionsOpen);
    EXPECT_EQ(2, record.logoffs);
    // Index 0 is the second dialog session, ended with its object; index 1 is the kept one, ended
    // by LogOff.
    EXPECT_EQ(dialogSession, record.loggedOff[1]);
    // Nothing is kept any more, so a further LogOff returns false and leaves the count at 2.
    EXPECT_FALSE(Osc_Mapi().LogOff());
    EXPECT_EQ(2, mapi.Record().logoffs);
}

TEST_F(OscMapi, LogOffWithoutADialogSessionCallsNothing) {
    {
        Osc_Mapi mail;
        mail.Initialize();
        // The object has a session, but from the silent log-on. LogOff ends only a kept dialog
        // session, so it returns false and leaves this one alone.
        EXPECT_FALSE(mail.LogOff());
        EXPECT_EQ(0, mapi.Record().logoffs);
    }
    EXPECT_FALSE(Osc_Mapi().LogOff());
    EXPECT_EQ(1, mapi.Record().logoffs) << "only the object's own session, at its end";
}

// Without a configured mail service the library is never loaded.
TEST(OscMapiMissing, NoMailServiceFileFailsWithoutLoadingTheLibrary) {
    // With the library already in the process, the check that it was not loaded would prove
    // nothing.
    if (::GetModuleHandleA("MAPI32.DLL"))
        GTEST_SKIP() << "a mail library is already loaded in this process";
    MailServiceFile service(false);
    // Removing the file can fail, for instance for want of rights to the system folder; the test
    // means nothing while it is still there.
    ASSERT_FALSE(service.Exists());
    Osc_Mapi mail;
    // Both codes are 0, since no Windows call failed: the missing file alone is the reason.
    EXPECT_TRUE(ThrowsBadSystemCall([&] { mail.Initialize(); }, 0, 0));
    // GetModuleHandle only looks up loaded modules and loads none itself, so the check does not
    // disturb what it measures.
    EXPECT_EQ(nullptr, ::GetModuleHandleA("MAPI32.DLL"));
    EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { mail.Send(); }));
    // Without a library to bind, LogOff returns false instead of throwing.
    EXPECT_FALSE(mail.LogOff());
}

TEST(OscMapiMissing, MailServiceWithoutItsLibraryFailsWithTheSystemsCode) {
    // Runs only where the library cannot be loaded, the opposite condition to the one the OscMapi
    // tests need.
    if (kv_test::LibraryLoads("MAPI32.DLL"))
        GTEST_SKIP() << "MAPI32.DLL is present in this run; the run test_osc_services_without_libraries "
                        "switches it off";
    // The file lets Initialize pass its first check, so the failure comes from loading the library
    // and carries the system's error code instead of 0.
    MailServiceFile service(true);
    Osc_Mapi mail;
    EXPECT_TRUE(ThrowsBadSystemCall([&] { mail.Initialize(); }, ERROR_MOD_NOT_FOUND, 0));
    EXPECT_TRUE(ThrowsOwn<Exc_Invalid_State>([&] { mail.Send(); }));
}
