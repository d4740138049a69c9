#pragma once

#include <windows.h>

#include <cstring>

// Copies a face name up to its terminator, cut to what a font structure holds: the stored
// font forms take a face name from outside and must never run past the field.
inline void Gfc_CopyFaceName(char (&target)[LF_FACESIZE], const char* source) {
    const size_t length = strnlen(source, LF_FACESIZE - 1);
    std::memcpy(target, source, length);
    target[length] = '\0';
}
