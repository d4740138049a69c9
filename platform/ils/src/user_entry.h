// A user as the directory keeps it: one entry per user id right under the base DN,
//   dn: uid=USER ID,BASE DN
//   objectClass: account, labeledURIObject     (standard schemas: cosine and core)
//   uid: the user id          host: the address          description: the display name
//   o: the application name   labeledURI: the application id
#pragma once

#include <string>

namespace ils {

struct User_Entry {
    std::wstring userId;
    std::wstring address;
    std::wstring displayName;
    std::wstring appName;
    std::wstring appId;
};

}  // namespace ils
