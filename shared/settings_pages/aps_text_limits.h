#pragma once

// How many characters the pages' address fields take (an IP address, a host or server name).
constexpr int Aps_Address_Text_Limit = 128;
