// The entries' passwords travel protected for the user who made the backup: restored on the
// same PC they come back; protected for another user or PC, this PC cannot read them, and the
// restore names the entries that come without one instead of storing them empty unsaid.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "backup/backup_test_support.h"
#include "entries/aps_kestravon_entry_container.h"
#include "settings/aps_security.h"

namespace kv_test {
namespace {

void StoreWithPassword(const char* name, const char* password) {
    Aps_Kestravon_Entry entry(name, "", 3);
    entry.getXferSettings().m_receiveFolder = "C:\\In";
    entry.getSecurity().setPassword(password);
    Aps_Kestravon_Entry_Container phonebook;
    if (phonebook.containsName(name))
        phonebook.Update(&entry);
    else
        phonebook.Insert(&entry);
}

CString PasswordOf(const char* name) {
    Aps_Kestravon_Entry_Container phonebook;
    return phonebook.findByName(name)->getSecurity().getPassword();
}

// The backup with the protected password of the named entries replaced by one protected
// elsewhere: well-formed hexadecimal that this PC's data protection does not take.
std::string ProtectedElsewhere(const std::string& backup, const std::vector<std::string>& names) {
    std::string text = backup;
    for (const std::string& name : names) {
        const std::size_t entry = text.find("< 1 >((" + std::to_string(name.size()) + " ,0 ," + name + ")");
        const std::size_t security = text.find("< 2 >(", entry);
        const std::size_t end = text.find(')', security + 6);
        if (entry == std::string::npos || security == std::string::npos || end == std::string::npos) {
            ADD_FAILURE() << "no password of " << name;
            return text;
        }
        text.replace(security, end + 1 - security, "< 2 >(16 ,0 ,01000000D08C9DDF)");
    }
    return text;
}

class RestoredPasswords : public BackupTest {
protected:
    void SetUp() override {
        BackupTest::SetUp();
        StoreWithPassword("Ann", "ann secret");
        StoreWithPassword("Bob", "bob secret");
        StoreWithPassword("Cay", "");
        Backup();
        m_backup = FileText(BackupPath());
        StoreWithPassword("Ann", "changed");
        StoreWithPassword("Bob", "changed");
    }

    std::string m_backup;
};

TEST_F(RestoredPasswords, OnTheSamePCComeBackWithoutAWord) {
    ASSERT_EQ(std::string::npos, m_backup.find("ann secret"));
    Restore();
    EXPECT_TRUE(User().boxes.empty());
    EXPECT_STREQ("ann secret", PasswordOf("Ann"));
    EXPECT_STREQ("bob secret", PasswordOf("Bob"));
    EXPECT_STREQ("", PasswordOf("Cay"));
}

TEST_F(RestoredPasswords, ProtectedElsewhereAreNamedInOneMessage) {
    const struct {
        const char* what;
        std::vector<std::string> elsewhere;
        const char* named;
    } cases[] = {
        {"one entry", {"Bob"}, "Bob\n"},
        {"two entries", {"Ann", "Bob"}, "Ann\nBob\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreWithPassword("Ann", "changed");
        StoreWithPassword("Bob", "changed");
        User().boxes.clear();
        WriteFileText(BackupPath(), ProtectedElsewhere(m_backup, c.elsewhere));
        Restore();
        ASSERT_EQ(1u, User().boxes.size());
        EXPECT_EQ(std::string("The passwords of these entries were saved on another computer or by another user and "
                              "cannot be read here:\n\n") +
                      c.named + "\nEnter each password again in the entry's Security properties.",
                  User().boxes[0].text);
        EXPECT_EQ(static_cast<UINT>(MB_ICONEXCLAMATION), User().boxes[0].style & MB_ICONMASK);
        for (const std::string& name : c.elsewhere) EXPECT_STREQ("", PasswordOf(name.c_str()));
        if (c.elsewhere.size() == 1) {
            EXPECT_STREQ("ann secret", PasswordOf("Ann"));
        }
    }
}

}  // namespace
}  // namespace kv_test
