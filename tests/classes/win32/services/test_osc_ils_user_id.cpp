/*
 * Runs a table of names through Osc_Ils_Services::MakeUserId and compares each id with the
 * expected text.
 */
#include <gtest/gtest.h>

#include "classes/win32/services/osc_ils.h"

// A dot or @ at either end gets an underscore on its outer side, while inner ones stay: ".a b(c)@"
// gives "_.a_b_c_@_".
TEST(OscIlsServicesUserId, ReplacesWhatTheDirectoryCannotKeep) {
    const struct {
        const char* name;
        const char* id;
    } cases[] = {
        {".a b(c)@", "_.a_b_c_@_"},
        {"", ""},
        {"name.", "name._"},
        {"@name", "_@name"},
        {"a.b@c", "a.b@c"},
        {".", "_._"},
        {"@", "_@_"},
        {"\"%()*+,:;<=>?[\\]", "________________"},
        {"\x01\x1f\t", "___"},
        {"\x7f\x80\xe9\xff", "____"},
        {"Az09-_!#$&'/{|}~^`", "Az09-_!#$&'/{|}~^`"},
    };
    for (const auto& c : cases) {
        // The preset text makes sure that an empty name overwrites the id too.
        CString id = "untouched";
        Osc_Ils_Services::MakeUserId(c.name, id);
        EXPECT_EQ(std::string(c.id), std::string(id)) << "name " << testing::PrintToString(std::string(c.name));
    }
}
