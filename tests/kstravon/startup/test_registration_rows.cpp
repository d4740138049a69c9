// The registration of the entry file type and the shell extension, row by row, in the order
// it is written.
#include <gtest/gtest.h>

#include <string>

#include "startup/kv_foldhook_registration.h"

namespace {

TEST(FoldhookRegistration, TheSeventeenRowsInOrder) {
    const char* id = "{6F3A1C52-8B4E-4D7A-9C21-5E0B7A43D915}";
    // The long path has blanks, so the open command quotes it, and quotes "-e%1" as a whole to
    // keep an entry file's path with blanks in one argument. The shell extension's DLL is expected
    // in this same folder.
    const std::string program = "C:\\Program Files\\Kestravon Plus\\kvplus.exe";
    // Only the ShellNew command uses the short path: it stands there without quotes, which works
    // because the path has no blanks.
    const std::string shortPath = "C:\\PROGRA~1\\KESTRA~1\\kvplus.exe";
    struct Row {
        HKEY root;
        // An empty name means the key's default value. Only the ShellNew, ThreadingModel and
        // Approved rows name a value.
        std::string key, name, data;
    } expected[] = {
        {HKEY_CLASSES_ROOT, ".kvl", "", "Kestravon"},
        {HKEY_CLASSES_ROOT, "Kestravon", "", "Kestravon+ Entry"},
        {HKEY_CLASSES_ROOT, ".kvl\\ShellNew", "Command", "C:\\PROGRA~1\\KESTRA~1\\kvplus.exe -n"},
        {HKEY_CLASSES_ROOT, "Kestravon\\DefaultIcon", "", "%1"},
        {HKEY_CLASSES_ROOT, "Kestravon\\shell", "", "open"},
        {HKEY_CLASSES_ROOT, "Kestravon\\shell\\open", "", "&Open"},
        {HKEY_CLASSES_ROOT, "Kestravon\\shell\\open\\command", "",
         "\"C:\\Program Files\\Kestravon Plus\\kvplus.exe\" \"-e%1\""},
        {HKEY_CLASSES_ROOT, std::string("CLSID\\") + id, "", "Kestravon+ Shell Extension"},
        {HKEY_CLASSES_ROOT, std::string("CLSID\\") + id + "\\InProcServer32", "",
         "C:\\Program Files\\Kestravon Plus\\kvfoldhk.Dll"},
        {HKEY_CLASSES_ROOT, std::string("CLSID\\") + id + "\\InProcServer32", "ThreadingModel", "Apartment"},
        {HKEY_CLASSES_ROOT, "Kestravon\\shellex\\DropHandler", "", id},
        {HKEY_CLASSES_ROOT, "Kestravon\\shellex\\IconHandler", "", id},
        {HKEY_CLASSES_ROOT, "Kestravon\\shellex\\ContextMenuHandlers", "", "KVLMenu"},
        {HKEY_CLASSES_ROOT, "Kestravon\\shellex\\ContextMenuHandlers\\KVLMenu", "", id},
        {HKEY_CLASSES_ROOT, "directory\\shellex\\CopyHookHandlers\\KVLCopyHook", "", id},
        {HKEY_CLASSES_ROOT, "*\\shellex\\CopyHookHandlers\\KVLCopyHook", "", id},
        {HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved", id,
         "Kestravon"},
    };
    const auto rows = Kv_FoldhookRows(program.c_str(), shortPath.c_str());
    // This must stop the test on a wrong count, since the loop runs over the returned rows and
    // would index past the end of the expected table if there were more.
    ASSERT_EQ(17u, rows.size());
    // Rows are compared position by position, so the right rows in another order fail too.
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].root, rows[i].root);
        EXPECT_EQ(expected[i].key, std::string(rows[i].key));
        EXPECT_EQ(expected[i].name, std::string(rows[i].valueName));
        EXPECT_EQ(expected[i].data, std::string(rows[i].data));
    }
}

}  // namespace
