// The program's receive opener: the transfer settings of the entry whose connection carried
// the sync request, and no receive for a connection that names no entry.
#include <gtest/gtest.h>

#include "classes/win32/transport/device/connection/cnt.h"
#include "fileexchange/fileexchange_display_base.h"
#include "fileexchange/fileexchange_program_opener.h"
#include "settings/aps_table.h"
#include "syncchannel/deploy_sync.h"

namespace {

// A connection that also answers for an entry, which a plain Cnt does not. The name and the choice
// of a display are fixed at construction, so each test case builds its own.
class Entry_Cnt : public Cnt, public FileExchange_Entry_Connection {
public:
    explicit Entry_Cnt(const CString& name, bool withDisplay = false) : m_name(name), m_withDisplay(withDisplay) {}
    CString GetEntryName() const override { return m_name; }
    // Each call makes a new display or gives null. The test that receives it through the setup
    // deletes it.
    FileExchange_Display_Base* MakeReceiveDisplay() override {
        return m_withDisplay ? new FileExchange_Display_Base : nullptr;
    }

private:
    const CString m_name;
    const bool m_withDisplay;
};

// The qualifier is set before the count is read, so only this entry's settings are removed. Each
// round moves to the first record again, because RemoveCurrent works on the current one.
void EmptyTable(const CString& entry) {
    Aps_Xfer_Settings_Container table;
    table.SetQualifier(entry);
    while (table.GetCount() > 0) {
        table.GetFirst();
        table.RemoveCurrent();
    }
}

}  // namespace

TEST(FileExchangeProgramOpener, AReceiveTakesTheSettingsOfTheEntryWhoseConnectionAskedForIt) {
    // Both tables start empty, so settings left by an earlier run cannot decide the result.
    // Nothing is stored for Bo, whose expected values come from a freshly built Aps_Xfer_Settings.
    EmptyTable("Ann Opener");
    EmptyTable("Bo Opener");
    Aps_Xfer_Settings stored("Ann Opener");
    stored.m_receiveFolder = "C:\\Ann's deliveries";
    stored.m_existingFile = 6;
    stored.m_keepPartialFile = true;
    Aps_Xfer_Settings_Container table;
    table.SetQualifier("Ann Opener");
    Aps_StoreAsFirst(table, stored);

    struct Case {
        const char* entry;
        bool withDisplay;
        CString folder;
        int rule;
        bool keepPartial;
    } cases[] = {
        {"Ann Opener", true, "C:\\Ann's deliveries", 6, true},
        {"Bo Opener", false, Aps_Xfer_Settings("Bo Opener").m_receiveFolder,
         Aps_Xfer_Settings("Bo Opener").m_existingFile, Aps_Xfer_Settings("Bo Opener").m_keepPartialFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Entry_Cnt cnt(c.entry, c.withDisplay);
        Deploy_Sync sync(&cnt);
        // Starts without an entry's name, so the name and values checked below must come from the
        // setup call.
        Aps_Xfer_Settings settings;
        FileExchange_Display_Base* display = nullptr;
        ASSERT_TRUE(FileExchange_ProgramReceiveSetup(sync, "Xfr-1", settings, display));
        EXPECT_EQ(CString(c.entry), settings.getName());
        EXPECT_EQ(c.folder, settings.m_receiveFolder);
        EXPECT_EQ(c.rule, settings.m_existingFile);
        EXPECT_EQ(c.keepPartial, settings.m_keepPartialFile);
        EXPECT_EQ(c.withDisplay, display != nullptr);
        delete display;
    }
    // The stored settings outlive the container objects, so they are removed here to keep them
    // from later tests.
    EmptyTable("Ann Opener");
}

TEST(FileExchangeProgramOpener, AConnectionThatNamesNoEntryTakesNoFiles) {
    Cnt plain;
    Entry_Cnt unnamed("");
    // The casts give both pointers one type, which the braced list needs. The first connection has
    // no entry interface, the second has one but returns an empty name; both must be refused with
    // display still null.
    for (Cnt* cnt : {static_cast<Cnt*>(&plain), static_cast<Cnt*>(&unnamed)}) {
        Deploy_Sync sync(cnt);
        Aps_Xfer_Settings settings;
        FileExchange_Display_Base* display = nullptr;
        EXPECT_FALSE(FileExchange_ProgramReceiveSetup(sync, "Xfr-1", settings, display));
        EXPECT_EQ(nullptr, display);
    }
    Entry_Cnt named("Ann Opener");
    Deploy_Link_Channel other("Other");  // not a sync channel
    Aps_Xfer_Settings settings;
    FileExchange_Display_Base* display = nullptr;
    EXPECT_FALSE(FileExchange_ProgramReceiveSetup(other, "Xfr-1", settings, display));
}
