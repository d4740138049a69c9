// The record stores on the system's media: record tables of the registry kind keep their
// records in the registry (Gfc_Registry_Container), those of the fixed-length file kind in
// ".Dat" files (Fil_Fixed_Len_Container).
#pragma once

// Registers both stores with the record tables (Frm_RegisterStore). Whoever starts a program
// calls it before its first record table opens (App_Base::InitInstance does); calling it
// again changes nothing.
void Frm_RegisterSystemStores();
