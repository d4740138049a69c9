/*
 * Checks what the exception classes report about themselves: names, descriptions, error texts, and
 * the fields each adds to a record. Most tests build an exception with known arguments, then
 * either ask its getters or write it to a string stream and compare the text. Two layouts are
 * covered, the labelled one used for logs and the delimited one that can be read back. Wording
 * that comes from Windows is checked through helpers rather than literals. The tests share the
 * thread's last error, so those that depend on it set it directly before building the exception.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "classes/base/exc_application.h"
#include "classes/base/exc_base.h"
#include "classes/base/exc_database.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/osc_platform.h"
#include "classes/scoped_stream_mode.h"
#include "owned_exception.h"
#include "support/message_box_recorder.h"
#include "support/system_error_text.h"
#include "support/test_text.h"

using kv_test::ScopedStreamMode;

namespace {

// The own part of a record in the log: everything before the base part's "Process" line.
std::string OwnLogPart(const Exc_Exception& e) {
    std::ostringstream os;
    ScopedStreamMode mode(os, kv_test::kLogFlags);
    e.WriteTo(os);
    std::string text = os.str();
    // Without a "Process" line find returns npos, and substr then yields the whole record, so a
    // missing base part shows up as a mismatch instead of passing unnoticed.
    return text.substr(0, text.find("Process         : "));
}

// Gives the whole record in the delimited layout, base parts included. Callers therefore look for
// the expected text at position 0 instead of comparing everything.
std::string Framed(const Exc_Exception& e) {
    std::ostringstream os;
    ScopedStreamMode mode(os, Stm_Flag_Delimiters);
    e.WriteTo(os);
    return os.str();
}

// One row of the class table. An empty ownLogPart means that the class writes no fields ahead of
// the base part. The make function returns a new heap object, which the loop hands to Owned.
struct ClassCase {
    std::function<Exc_Exception*()> make;
    const char* className;
    const char* description;
    const char* ownLogPart;
};

}  // namespace

TEST(ExceptionClasses, NamesDescriptionsAndOwnFields) {
    // Label widths, spaces and line ends in the last column must match the written record exactly.
    // A file error with system error -1 still writes its Description label, with nothing after it.
    const ClassCase cases[] = {
        {[] { return new Exc_Runtime_Error; }, "Exc_Runtime_Error", "Runtime Error", ""},
        {[] { return new Exc_Null_Ptr; }, "Exc_Null_Ptr", "Attempt to access or use a null pointer", ""},
        {[] { return new Exc_Object_Not_Found; }, "Exc_Object_Not_Found", "Attempt to access a particular object failed", ""},
        {[] { return new Exc_Empty_Container; }, "Exc_Empty_Container", "Container has no elements", ""},
        {[] { return new Exc_Filter_Error; }, "Exc_Filter_Error", "Data filter error encountered", ""},
        {[] { return new Exc_Virus_Found("Stoned"); }, "Exc_Virus_Found", "A Virus has been detected",
         "Virus : Stoned\n"},
        {[] { return new Exc_Bad_Mapi_Call(11); }, "Exc_Bad_Mapi_Call", "MAPI system call failed",
         "Primary Error     : 11\nError Message     : The specified attachment was not found.\n"},
        {[] { return new Exc_Bad_Data("Packet", "too short"); }, "Exc_Bad_Data",
         "Invalid data encountered while processing.", "Object            : Packet\nDescription       : too short\n"},
        {[] { return new Exc_Bad_Cast("dynamic_cast", "Thd_Base *", "CWinThread *"); }, "Exc_Bad_Cast",
         "Invalid casting operation attempted",
         "Cast Type : dynamic_cast\nCast From : Thd_Base *\nCast To   : CWinThread *\n"},
        {[] { return new Exc_File_Error(2, "a.txt", -1); }, "Exc_File_Error", "A file error has occurred",
         "Error Code      : 2\nFile            : a.txt\nOp. System Error: -1\nDescription     : \n"},
        {[] { return new Exc_Logic_Error; }, "Exc_Logic_Error", "Program Logic Error", ""},
        {[] { return new Exc_Out_Of_Range(0, 9, 10); }, "Exc_Out_Of_Range", "Attempted access was out of range",
         "Lower Bound       : 0\nUpper Bound       : 9\nAttempted Access  : 10\n"},
        {[] { return new Exc_Not_Implemented; }, "Exc_Not_Implemented", "Method not implemented", ""},
        {[] { return new Exc_Invalid_State("Thd_Base", "Thread is waiting for itself to die"); },
         "Exc_Invalid_State", "Internal state of object is corrupt.",
         "Corrupted Object  : Thd_Base\nDescription       : Thread is waiting for itself to die\n"},
        {[] { return new Exc_Bad_Parameter("Gfc_Buffer", "SetLength", "length", "negative"); },
         "Exc_Bad_Parameter", "Invalid parameter passed to class method",
         "Class       : Gfc_Buffer\nMethod      : SetLength\nParameter   : length\nDescription : negative\n"},
        {[] { return new Exc_Database(0, "Unsupported version.", ""); }, "Exc_Database", "Database Error",
         "Error Code     : 0\nError          : Unsupported version.\nNative Error   : \n"},
        {[] { return new Exc_Application("Disk full"); }, "Exc_Application", "Application Error",
         "Disk full\n"},
    };
    for (const ClassCase& c : cases) {
        Owned e(c.make());
        SCOPED_TRACE(c.className);
        EXPECT_STREQ(c.className, e->GetClassName());
        // The name in the MFC runtime class is checked apart from GetClassName. A class without
        // its own runtime class entry would report its parent's name here.
        EXPECT_STREQ(c.className, e->GetRuntimeClass()->m_lpszClassName);
        EXPECT_EQ(CString(c.description), e->GetDescription());
        EXPECT_EQ(c.ownLogPart, OwnLogPart(*e));
    }
}

TEST(ExceptionClasses, DelimitedOwnParts) {
    // Fields are separated by " ,"; the last has none, except in the file-database error.
    // Each own part is followed directly by its base class part.
    EXPECT_EQ(0u, Framed(Exc_Out_Of_Range(1, 5, 7)).find("(1 ,5 ,7)(("));
    // A string is written as a group of its own that starts with its length, 6 for "Stoned". The
    // outer parentheses enclose the fields of the class, and the next group opens the base part.
    EXPECT_EQ(0u, Framed(Exc_Virus_Found("Stoned")).find("((6 ,0 ,Stoned))(("));
    // The file-database error takes its native text from the thread's last error, so a leftover
    // value from earlier calls must not reach this record.
    SetLastError(0);
    // The 5 is the length of "q.Dat". The base part follows with code 9 and that code's
    // 25-character text. The expected string stops there, before the native text.
    EXPECT_EQ(0u, Framed(Exc_File_Database(9, "q.Dat")).find("((5 ,0 ,q.Dat) ,)(9 ,(25 ,0 ,Error opening record set.) ,"));
}

TEST(ExceptionClasses, SystemCallsCarryTheSystemText) {
    Exc_Bad_System_Call call(5, 7);
    EXPECT_EQ(5, call.GetPrimaryError());
    EXPECT_EQ(7, call.GetSecondaryError());
    // The message belongs to the primary code 5, not to the secondary 7. Its wording depends on
    // the language of Windows, hence the helper.
    EXPECT_TRUE(kv_test::IsSystemTextOf(kv_test::BytesOf(call.GetMessage()), 5));
    // The code itself stands in the record beside its text.
    EXPECT_NE(std::string::npos, OwnLogPart(call).find("Primary Error     : 5\n")) << OwnLogPart(call);

    Exc_Communication_Error comm(6);
    EXPECT_EQ(6, comm.GetPrimaryError());
    EXPECT_EQ(0, comm.GetSecondaryError());
    EXPECT_STREQ("A communications error occured", comm.GetDescription());
    // IsKindOf follows the MFC runtime class chain, so this holds only while the runtime class of
    // the communication error names the right base.
    EXPECT_TRUE(comm.IsKindOf(RUNTIME_CLASS(Exc_Bad_System_Call)));

    EXPECT_TRUE(kv_test::IsSystemTextOf(kv_test::BytesOf(Osc_GetSystemErrorText(0x2FFFFFFF)), 0x2FFFFFFF));
    EXPECT_TRUE(kv_test::IsSystemTextOf(kv_test::BytesOf(Osc_GetSystemErrorText(ERROR_ACCESS_DENIED)), ERROR_ACCESS_DENIED));
}

TEST(ExceptionClasses, FileErrorDescriptionFollowsTheOsError) {
    // The first argument is the same here and on the next line, so the system error alone decides
    // the description: -1 gives an empty text, 5 gives the system's message.
    EXPECT_TRUE(Exc_File_Error(1, "x", -1).GetErrorDescription().IsEmpty());
    EXPECT_TRUE(kv_test::IsSystemTextOf(kv_test::BytesOf(Exc_File_Error(1, "x", 5).GetErrorDescription()), 5));
    Exc_File_Error defaults;
    EXPECT_EQ(0, defaults.GetErrorCode());
    EXPECT_EQ(-1, defaults.GetOsError());

    // This must come from new, because the constructor below deletes it. The pointer must not be
    // used after that.
    auto* framework = new CFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND);
    framework->m_strFileName = "missing.txt";
    Exc_File_Error taken(framework);  // takes the details and deletes the framework's object
    EXPECT_EQ(CFileException::fileNotFound, taken.GetErrorCode());
    EXPECT_EQ(CString("missing.txt"), taken.GetFileName());
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, taken.GetOsError());
    EXPECT_TRUE(kv_test::IsSystemTextOf(kv_test::BytesOf(taken.GetErrorDescription()), ERROR_FILE_NOT_FOUND));

    Exc_File_Error copy(taken), assigned;
    // The target was default-built, with no file name and system error -1, so the assignment has
    // to replace its values. The loop then holds the copied and the assigned object to the same
    // checks.
    assigned = taken;
    for (const Exc_File_Error* e : {&copy, &assigned}) {
        EXPECT_EQ(taken.GetErrorDescription(), e->GetErrorDescription());
        EXPECT_EQ(taken.GetFileName(), e->GetFileName());
    }
}

TEST(ExceptionClasses, MapiMessages) {
    EXPECT_EQ(CString("One or more unspecified errors occurred."), Exc_Bad_Mapi_Call(2).GetMessage());
    EXPECT_EQ(CString("Ambigous recipient specified"), Exc_Bad_Mapi_Call(21).GetMessage());
    EXPECT_EQ(CString("recipients were invalid or did not resolve."), Exc_Bad_Mapi_Call(25).GetMessage());
    EXPECT_EQ(CString("No default logon, and user failed logon."), Exc_Bad_Mapi_Call(3).GetMessage());
}

TEST(ExceptionClasses, DatabaseErrorTexts) {
    // The position in this array is the database error code: entry 9, for example, is the text for
    // a record set that could not be opened.
    const char* const texts[] = {
        "No entry for specified cursor position.",
        "Invalid Record Format.",
        "Missing or invalid record counter.",
        "Error inserting object.",
        "Invalid Movement - attempt to scroll past end of record set.",
        "Invalid Movement - attempt to scroll past beginning.",
        "The record set contains no records.",
        "Error removing record.",
        "Error updating record.",
        "Error opening record set.",
        "Unsupported schema number.",
        "File Header block is invalid.",
        "Record was modified by another user.",
    };
    // The bound is written out, so it must change together with the array. The values 13 and -1
    // below are the nearest codes outside the range on either side.
    for (int code = 0; code < 13; ++code) EXPECT_EQ(CString(texts[code]), Exc_Database::GetErrorText(code)) << code;
    EXPECT_EQ(CString("Unknown Error"), Exc_Database::GetErrorText(13));
    EXPECT_EQ(CString("Unknown Error"), Exc_Database::GetErrorText(-1));
    // An unknown code does not stop the exception from being built; its error text falls back to
    // the same wording.
    EXPECT_EQ(CString("Unknown Error"), Exc_File_Database(13, "f").GetError());
}

TEST(ExceptionClasses, RegistryDatabaseNamesItsKey) {
    Exc_Registry_Database known(2, HKEY_CURRENT_USER, "Software\\Morvenhal\\Kestravon\\Chat Settings", "", 2);
    EXPECT_EQ(2, known.GetErrorCode());
    EXPECT_EQ(CString("Missing or invalid record counter."), known.GetError());
    EXPECT_TRUE(kv_test::IsSystemTextOf(kv_test::SystemTextInNative(kv_test::BytesOf(known.GetNativeError()), "Registry DB"), 2));
    std::string own = OwnLogPart(known);
    // OwnLogPart cuts only at the "Process" line, so the text holds two levels here: the registry
    // fields, then those of the database base class. The empty key name still gets its labelled
    // line.
    EXPECT_EQ(0u, own.find("Key       : HKEY_CURRENT_USER\nSub Key   : Software\\Morvenhal\\Kestravon\\Chat Settings\n"
                           "Key Name  : \nError Code     : 2\n"));
    EXPECT_EQ(CString("Database Error"), known.GetDescription());

    const HKEY roots[] = {HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CLASSES_ROOT, HKEY_CURRENT_CONFIG};
    // HKEY_CURRENT_CONFIG has no name of its own and gets the fallback text, whose trailing space
    // is part of the expected value.
    const char* names[] = {"HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_CLASSES_ROOT", "*** UNKNOWN *** "};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(CString(names[i]), Exc_Registry_Database::GetRootName(roots[i]));
}

TEST(ExceptionClasses, FileDatabaseNativeTextFromTheLastError) {
    // A last error of zero produces the fixed "Unknown File System Error" text, while the nonzero
    // value set further down produces the system's message in its place. No other call may come
    // between SetLastError and the constructor, since it could change the value.
    SetLastError(0);
    Exc_File_Database none(11, "Deliveries_.Dat");
    EXPECT_EQ(CString("[Morvenhal],[Fixed Len File DB],[Unknown File System Error]"), none.GetNativeError());
    EXPECT_EQ(CString("File Header block is invalid."), none.GetError());
    EXPECT_EQ(CString("Deliveries_.Dat"), none.GetFileName());

    SetLastError(ERROR_ACCESS_DENIED);
    Exc_File_Database denied(3, "x.Dat");
    EXPECT_TRUE(kv_test::IsSystemTextOf(
        kv_test::SystemTextInNative(kv_test::BytesOf(denied.GetNativeError()), "Fixed Len File DB"), ERROR_ACCESS_DENIED));
}

TEST(ExceptionClasses, OwnFieldsReadBackInTheDelimitedForm) {
    Exc_Bad_Parameter written("Gfc Buffer", "Set", "length", "must not be negative");
    std::ostringstream os;
    {
        // Writer and reader must use the same flags, or the reader would expect another layout.
        ScopedStreamMode mode(os, Stm_Flag_Delimiters | Stm_Flag_Versioned);
        written.WriteTo(os);
    }
    // Built without arguments, so matching fields can only have come from the stream. The written
    // values contain spaces, which a reader that stopped at blanks would cut short.
    Exc_Bad_Parameter read;
    std::istringstream in(os.str());
    ScopedStreamMode mode(in, Stm_Flag_Delimiters | Stm_Flag_Versioned);
    read.ReadFrom(in);
    ASSERT_FALSE(in.fail());
    // The comparison uses the labelled layout, so it does not rest on the delimited one under
    // test.
    EXPECT_EQ(OwnLogPart(written), OwnLogPart(read));
}
