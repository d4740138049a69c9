/*
 * Zeroing the state first lets the destructor free tables never allocated.
 */
#include "classes/transport/datapath/utl_lzw.h"

#include <cstring>

Utl_Lzw::Utl_Lzw() { std::memset(&m_state, 0, sizeof m_state); }

Utl_Lzw::~Utl_Lzw() { lzw_free_tables(&m_state); }
