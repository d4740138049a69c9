/*
 * Turns the stored answers about how somebody else can reach this PC into a letter of
 * instructions, and moves those answers to and from their one-line text form. buildInstructions
 * puts the letter together from top to bottom, taking the answers from the record and the name,
 * unique name and phone number from the user information passed in. Write and Read mirror each
 * other: the order of the fields in one fixes the order in the other. The helpers in the unnamed
 * namespace only compose text and keep no state.
 */
#include "helpsetup/aps_help_setup.h"

#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_manip.h"
#include "settings/aps_record_io.h"
#include "settings/aps_user_info.h"

namespace {

// The longest text a reader takes: the pages limit the fields to 256 characters.
constexpr long kMaxHelpFieldLength = 4096;

// Where the person gets the software, and the maker's bulletin board for those without a
// browser.
const char* const kWebAddress = "www.kestravon.example";
const char* const kMaker = "Morvenhal";
const char* const kBulletinBoard = "(555) 010-4477";

// The cast is needed because Format takes variable arguments, which cannot properly carry a class
// object. The user's text goes in as an argument and not as part of the format, so a percent sign
// in it comes out unchanged. The format must hold exactly one %s.
CString Formatted(const char* format, const CString& a) {
    CString text;
    text.Format(format, static_cast<const char*>(a));
    return text;
}

// The same for a format with exactly two %s, filled in the order a, b.
CString Formatted(const char* format, const CString& a, const CString& b) {
    CString text;
    text.Format(format, static_cast<const char*>(a), static_cast<const char*>(b));
    return text;
}

// A value outside the enumeration falls to the default case and reads like IsGivenACopy, so the
// letter has a paragraph here whatever the record holds.
CString SoftwareParagraph(int software) {
    CString text;
    switch (software) {
        case Aps_Help_Setup::HasTheSoftware:
            text.Format("\r\nI believe you already have Kestravon+ or Kestravon. If not, you can download the free "
                        "edition, Kestravon, buy the full edition, Kestravon+, or find more information at %s, the "
                        "web site of %s. Please install the software by following its own instructions.\r\n",
                        kWebAddress, kMaker);
            break;
        case Aps_Help_Setup::GetsTheSoftware:
            // Three %s here against two in the case above; the arguments must stay in the order
            // web address, maker, bulletin board.
            text.Format("\r\nPlease download Kestravon free, or buy Kestravon+, from %s. If you do not have a web "
                        "browser, you can download the software from the %s bulletin board at %s. Please install "
                        "it by following the instructions that come with it.\r\n",
                        kWebAddress, kMaker, kBulletinBoard);
            break;
        default:
            text = "\r\nI have provided you with a copy of Kestravon, a small, free version of Kestravon+. Please "
                   "install Kestravon by running its setup program, kvsetup.exe.\r\n";
            break;
    }
    return text;
}

}  // namespace

// The fields instructions, addressServer, permanentAddress and savePath are not written, so they
// do not survive a trip through the text. A record with the default answers starts with the
// numbers 0, 0, 1, 0, 0, 0. A field added here must be added at the same place in Read.
std::ostream& Aps_Help_Setup::Write(std::ostream& os) const {
    return os << Stm_OutVersion(kVersion) << Stm_OutOpen << software << Stm_OutSeparator << connectMethod
              << Stm_OutSeparator << (rendezvous ? 1 : 0) << Stm_OutSeparator << availability << Stm_OutSeparator
              << (print ? 1 : 0) << Stm_OutSeparator << (mail ? 1 : 0) << Stm_OutSeparator << mailRecipient
              << Stm_OutSeparator << times << Stm_OutSeparator << Stm_OutClose << Stm_OutLineEnd;
}

std::istream& Aps_Help_Setup::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    // Parsing goes into a copy, so a text that breaks off half way leaves this record as it was.
    // The copy starts from this record so that the four fields the text does not carry keep their
    // values when it is assigned back.
    Aps_Help_Setup read(*this);
    is >> Stm_InOpen;
    // The two enumerators are the lowest and highest values accepted. An enumerator added at
    // either end needs the bound moved, here and in the two similar calls below.
    Aps_ReadIntIn(is, read.software, HasTheSoftware, IsGivenACopy) >> Stm_InSeparator;
    Aps_ReadIntIn(is, read.connectMethod, InternetDynamicAddress, Modem) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.rendezvous) >> Stm_InSeparator;
    Aps_ReadIntIn(is, read.availability, AllDayEveryDay, ByArrangement) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.print) >> Stm_InSeparator;
    Aps_ReadFlag(is, read.mail) >> Stm_InSeparator;
    Gfc_ReadString(is, read.mailRecipient, kMaxHelpFieldLength) >> Stm_InSeparator;
    Gfc_ReadString(is, read.times, kMaxHelpFieldLength) >> Stm_InSeparator;
    is >> Stm_InClose >> Stm_InLineEnd;
    // A failure at any step stays set in the stream, so this one test covers all the fields.
    if (is) *this = read;
    return is;
}

// Any two records count as equal, which suits a table of one record: there is nothing to put in
// order.
int Aps_Help_Setup::Compare(const Gfc_Contained&) const { return 0; }

// Appends the sections in reading order and returns the text; the record's own instructions field
// is left alone, so the caller decides whether to replace it.
CString Aps_Help_Setup::buildInstructions(const Aps_User_Info& user) const {
    const CString best = "\r\nWhat's the best way to connect with me?\r\n%s\r\n";
    const CString how = "\r\nHow to connect with me through the Internet or intranet?\r\n%s: %s\r\n";
    // Prepared ahead of the switch because two paths use it: the dynamic address with rendezvous,
    // and the modem. Area code 555 and phone 555-0123 give 555-555-0123.
    const CString phone = Formatted("\r\nWhat is the phone number of my modem?\r\n%s\r\n",
                                    user.getAreaCode() + "-" + user.getPhone());
    CString text;
    text += Formatted("Kestravon+ automatically generated the following instructions on behalf of %s, who wants to "
                      "exchange files and/or chat with you using Kestravon+ personal file delivery software - the "
                      "fastest, easiest, most secure way to send files.\r\n",
                      user.getName());
    text += "\r\n- - - - - - - - - - - - - - - - - - - - - - -\r\n";
    // The CString around the literal makes the + possible: two plain character pointers cannot be
    // added.
    text += CString("\r\nPlease follow these instructions, so we can deliver files or notes to one another instantly, "
                    "with drag-and-drop simplicity. Kestravon+ will establish a real-time connection between our PCs "
                    "and blast the data through immediately. When we're both present, we can also chat and exchange "
                    "files interactively. If you want to learn more about Kestravon+ before you begin, check out ") +
            kWebAddress + ".\r\n";
    text += "\r\n1. To exchange files and chat with me, you need Kestravon+ or Kestravon.\r\n";
    text += SoftwareParagraph(software);
    text += "\r\n2. When you install the program, you'll see how easy it is to wait for calls and place calls. To call "
            "someone, you'll simply let the program guide you through creating an icon to represent the person. When "
            "you create an icon to represent me, you'll be asked the questions below, so I've provided you with the "
            "answers in advance:\r\n";
    text += Formatted("\r\nWhat is my unique name?\r\n%s\r\n", user.getUniqueName());
    // Each method takes only its own answer from the record: the dynamic case addressServer, the
    // permanent case permanentAddress. What was typed for a method not chosen stays out of the
    // letter.
    switch (connectMethod) {
        case InternetDynamicAddress:
            text += Formatted(best, "Through the Internet or an intranet");
            text += Formatted(how, "Find my dynamic IP address from this address server", addressServer);
            // The phone number follows only a yes. With rendezvous false the letter asks the
            // person not to call the modem and gives no number.
            if (rendezvous) {
                text += Formatted("\r\nCan you place Skiffline call to me?\r\n%s\r\n",
                                  "Yes. You can signal my PC to connect to the Internet by calling my modem.");
                text += phone;
            } else {
                text += Formatted("\r\nCan you place Skiffline call to me?\r\n%s\r\n",
                                  "No. Do not try to call my modem to signal my PC to connect to the Internet.");
            }
            break;
        case InternetPermanentAddress:
            text += Formatted(best, "Through the Internet or an intranet");
            text += Formatted(how, "Connect to me using my permanenet IP address", permanentAddress);
            break;
        default:
            text += Formatted(best, "Through a direct modem-to-modem connection");
            text += phone;
            break;
    }
    text += "\r\n3. Once you've created an icon to represent me, you'll be able to deliver files to me instantly, "
            "just by dragging and dropping them onto my icon. My PC must be running and waiting for calls at the "
            "time.\r\n";
    switch (availability) {
        case AllDayEveryDay: text += "\r\nI leave my PC set up to wait for calls 24 hours a day, every day.\r\n"; break;
        // The times text is used for this answer alone; under the other two it may hold anything
        // without showing in the letter.
        case AtGivenTimes:
            text += Formatted("\r\nI leave my PC set up to wait for calls only at the times I have indicated below:\r\n%s\r\n",
                              times);
            break;
        default:
            text += "\r\nI set up my PC to wait for calls by prior arrangement only. So you and I will need to arrange "
                    "in advance when you will call me.\r\n";
            break;
    }
    text += "\r\nThat's all the information you need to place calls to me. For me to call you, I need similar "
            "information from you. After installing the software, you can prepare instructions for me, just like the "
            "ones your're reading now. Simply select New Kestravon Entry and choose 'Help someone else get set up.' In "
            "fact, you can even deliver the instructions to me using Kestravon+ or Kestravon!";
    return text;
}
