// String resources of the start-up (kv_startup_strings.rc, included by the program's resource
// script).
#pragma once

#define Kv_Entry_File_Extension_String 15255
#define Kv_Entry_File_Type_String 15256
#define Kv_Entry_Not_Found_String 15293
