#pragma once
// A cover note as the tests make one: a title and the bytes of its rich text.

#include <string>

#include "settings/aps_cover_note.h"

inline Aps_Cover_Note NoteWith(const char* text, const std::string& content) {
    Aps_Cover_Note note(text);
    note.setContent(Gfc_Buffer(content.data(), static_cast<int>(content.size())));
    return note;
}
