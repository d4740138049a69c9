/*
 * Prepares the settings tables at start and moves the installer's answers from the registry into
 * them. FinishSetup fills empty tables with defaults, then, if the set-up key already existed,
 * runs the import functions one after another over a shared Setup_Answers and deletes the key. The
 * key's presence is the only sign that answers are waiting, so it has to survive a pending
 * restart. The imports load what is stored, change the fields the installer asked about and write
 * the result back.
 */
#include "startup/kv_first_run.h"

#include <afxwin.h>

#include <fstream>

#include "classes/base/exc_base.h"
#include "classes/win32/services/osc_sys.h"
#include "entries/aps_kestravon_entry.h"
#include "entries/aps_kestravon_entry_container.h"
#include "icons/aps_entry_icon_container.h"
#include "kv_scoped_handle.h"
#include "program/aps_system_configuration.h"
#include "settings/aps_answer_security.h"
#include "settings/aps_call_settings.h"
#include "settings/aps_connect_settings.h"
#include "settings/aps_user_info.h"
#include "settings/cnt_retry_setting.h"
#include "startup/kv_entries_import.h"

namespace {

// The installer's answers; a missing value reads as empty.
class Setup_Answers {
public:
    explicit Setup_Answers(HKEY key) : m_key(key) {}
    CString operator[](const char* name) const {
        char value[1024] = "";
        // A registry text may come without its terminating zero, so one byte is held back for it.
        // More than 1023 bytes make the query fail, and the answer reads as empty.
        DWORD size = sizeof value - 1;
        DWORD type = 0;
        if (::RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
            return CString();
        if (type != REG_SZ && type != REG_EXPAND_SZ) return CString();
        value[size < sizeof value ? size : sizeof value - 1] = '\0';
        return value;
    }

private:
    HKEY m_key;
};

// 'A', 'B', 'C' as the first letter: 0, 1, 2; -1 for anything else.
int ChoiceOf(const CString& answer) {
    if (answer.IsEmpty()) return -1;
    // "B" and "Both" give 1; "b" gives -1, on which the callers leave the setting as it was
    // loaded.
    switch (answer[0]) {
    case 'A': return 0;
    case 'B': return 1;
    case 'C': return 2;
    default: return -1;
    }
}

template <class Table, class Record>
void StoreBack(Table& table, Record& record, bool stored) {
    if (stored) {
        // The table must stand on its first record, the one that was loaded, when Update runs;
        // updating keeps a repeated import from adding a second record.
        table.GetFirst();
        table.Update(&record);
    } else {
        table.Insert(&record);
    }
}

void ImportUserInfo(const Setup_Answers& answers) {
    Aps_User_Info_Container table;
    Aps_User_Info user;
    const bool stored = Aps_LoadFirst(table, user);
    Aps_User_Info::Fields_Data& f = user.fields();
    // Missing answers arrive here as empty texts and replace the stored ones; fields not listed
    // keep their loaded values.
    f.name = answers["Name"];
    f.company = answers["Company"];
    f.address = answers["Address"];
    f.city = answers["City"];
    f.state = answers["State"];
    f.zip = answers["Zip"];
    f.country = answers["Country"];
    f.uniqueName = answers["UniqueName"];
    f.ipAddress = answers["IPAddress"];
    f.areaCode = answers["AreaCode"];
    f.phone = answers["Phone"];
    StoreBack(table, user, stored);
}

void ImportAnswerSettings(const Setup_Answers& answers) {
    Aps_Connect_Settings settings;
    Aps_LoadAnswerConnection(settings);
    const int via = ChoiceOf(answers["AnswerType"]);
    if (via >= 0) settings.setAnswerVia(via);
    settings.setCallingSide(false);
    const int how = ChoiceOf(answers["AnswerHow"]);
    if (how >= 0) settings.setAnswerNetworkMode(how);
    settings.getSocketSettings().m_directoryServer = answers["ILS"];
    settings.setUniqueName(answers["UniqueName"]);
    Aps_StoreAnswerConnection(settings);
}

void ImportNewEntryTemplate(const Setup_Answers& answers) {
    Aps_Kestravon_Entry entry;
    entry.loadNewEntryDefaults();
    entry.getXferSettings().m_receiveFolder = answers["DeliveryFolder"];
    const CString type = answers["AnswerType"];
    if (!type.IsEmpty() && type[0] == 'A') {
        entry.setConnectType(Aps_Connect_Settings::ModemCall);
    } else if (!type.IsEmpty() && (type[0] == 'B' || type[0] == 'C')) {
        // AnswerHow "C" gives PermanentAddress; any other answer, a missing one included, gives
        // DynamicAddress.
        const CString how = answers["AnswerHow"];
        entry.setConnectType(!how.IsEmpty() && how[0] == 'C' ? Aps_Connect_Settings::PermanentAddress
                                                             : Aps_Connect_Settings::DynamicAddress);
    }
    entry.saveAsNewEntryDefaults();
}

void ImportAnswerSecurity(const Setup_Answers& answers) {
    Aps_Answer_Security_Container table;
    Aps_Answer_Security security;
    const bool stored = Aps_LoadFirst(table, security);
    // Only the exact text "A" admits new callers, so a missing answer turns this off.
    security.setAdmitsNewCallers(answers["AddNewCallers"] == "A");
    StoreBack(table, security, stored);
}

void ImportSystemConfiguration(const Setup_Answers& answers) {
    Aps_System_Configuration_Container table;
    Aps_KV_System_Configuration configuration;
    const bool stored = Aps_LoadFirst(table, configuration);
    configuration.setProgramDir(answers["DataDir"]);
    StoreBack(table, configuration, stored);
}

// Each import that fails is reported and the next one still runs.
void RunImport(void (*import)(const Setup_Answers&), const Setup_Answers& answers) {
    try {
        import(answers);
    } catch (CException* e) {
        if (auto* own = dynamic_cast<Exc_Exception*>(e)) own->LogCatch(__FILE__, __LINE__);
        e->ReportError(MB_ICONSTOP);
        e->Delete();
    }
}

bool FileExists(const CString& path) {
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ImportEntriesFile() {
    Aps_Kestravon_Entry_Container entries;
    // The empty table decides, not a record of an earlier import: once all entries are deleted,
    // the next start reads the file again if it is still there.
    if (entries.GetCount() != 0) return;
    CString folder;
    Osc_GetModuleDirectory(folder);
    const CString path = folder + Kv_Entries_File;
    if (!FileExists(path)) return;
    // In binary mode the carriage returns stay in the stream, where the reader skips them as
    // blanks between items.
    std::ifstream in(static_cast<const char*>(path), std::ios::binary);
    Aps_Entry_Icon_Container icons;
    Kv_ImportEntries(in, entries, icons);
}

}  // namespace

bool FinishSetup() {
    KvScopedRegKey key;
    DWORD disposition = 0;
    // This creates the key when it is absent; disposition tells whether it was there before, and a
    // key created here is deleted again below.
    const LONG opened = ::RegCreateKeyExA(HKEY_CURRENT_USER, Kv_Setup_Key, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                          KEY_ALL_ACCESS, nullptr, key.Receive(), &disposition);

    Aps_Call_Settings_Container calls;
    if (calls.GetCount() == 0) {
        Aps_Call_Settings defaults;
        calls.Insert(&defaults);
    }
    Cnt_Retry_Settings_Container retries;
    if (retries.GetCount() == 0) retries.fillDefaults();

    if (opened == ERROR_SUCCESS && disposition == REG_OPENED_EXISTING_KEY) {
        const Setup_Answers answers(key.Get());
        const CString dataDir = answers["DataDir"];
        // An empty DataDir would turn the test into "\reboot.ini" in the root of the current
        // drive. Returning here keeps the key, so the answers wait for the next start.
        if (!dataDir.IsEmpty() && FileExists(dataDir + Kv_Reboot_Marker)) {
            AfxMessageBox("The system must be restarted in order for Kestravon to operate correctly.\n", MB_OK);
            return false;
        }
        RunImport(ImportUserInfo, answers);
        RunImport(ImportAnswerSettings, answers);
        RunImport(ImportNewEntryTemplate, answers);
        RunImport(ImportAnswerSecurity, answers);
        RunImport(ImportSystemConfiguration, answers);
    }
    if (opened == ERROR_SUCCESS) {
        // The handle is closed before the deletion, and the key goes even if an import failed, so
        // its answers are not tried again.
        key.Reset();
        ::RegDeleteKeyA(HKEY_CURRENT_USER, Kv_Setup_Key);
    }

    Aps_Entry_Icon_Container icons;
    // Seeding comes before the entries file, whose icons would make the table non-empty and so
    // suppress the built-in ones.
    if (icons.GetCount() == 0) icons.seedBuiltInIcons();
    ImportEntriesFile();
    return true;
}
