// Puts user-given text into distinguished names and search filters without changing their
// meaning: a user id may hold any character the directory client did not replace.
#pragma once

#include <string>

namespace ils {

// A value for one attribute of a distinguished name (uid=VALUE,...).
std::wstring EscapeDnValue(const std::wstring& value);
// A value to compare with in a search filter ((uid=VALUE)).
std::wstring EscapeFilterValue(const std::wstring& value);

}  // namespace ils
