/*
 * Registers the stream's flags at construction and removes them while the stream member still
 * exists.
 */
#include "backup/backup_text_stream.h"

#include "backup/backup_file.h"
#include "classes/base/stm_ios_list.h"

Backup_Text_Stream::Backup_Text_Stream(const std::string& text) : m_text(text) {
    Stm_Ios_List::Add(m_text, Backup_Stream_Flags);
}

Backup_Text_Stream::~Backup_Text_Stream() { Stm_Ios_List::Remove(m_text); }
