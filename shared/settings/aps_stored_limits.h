#pragma once

// The longest strings the stored records (settings, entries, entry files, key files) are read
// with: a longer length in a file or in a peer's record is refused before anything is
// allocated for it.
constexpr long Aps_Max_Stored_Name_Length = 1024;
constexpr long Aps_Max_Stored_Address_Length = 1024;
constexpr long Aps_Max_Stored_Key_Blob_Length = 16384;
