// The process-wide registry of stream format flags. A stream is known by the address of its
// std::ios_base part, which input and output sides of one iostream share. A stream that was
// never registered (or was removed) has the flags 0.
//
// Entries are appended; nothing prevents two entries for one stream, and every operation
// acts on the first one. Every stream class that registers itself removes itself in its
// destructor.
#pragma once

#include <ios>

#include "classes/base/stm_flags.h"

class Stm_Ios_List {
public:
    struct Entry {
        const std::ios_base* stream;
        Stm_Flags flags;
    };

    // Appends an entry for the stream.
    static void Add(const std::ios_base& stream, Stm_Flags flags);
    // The flags of the stream's first entry, or 0 when it has none.
    static Stm_Flags GetFlags(const std::ios_base& stream);
    // Replaces the flags of the stream's first entry; a stream without one is left alone.
    static void SetFlags(const std::ios_base& stream, Stm_Flags flags);
    // Removes the stream's first entry, if any.
    static void Remove(const std::ios_base& stream);
    // The number of entries (all streams).
    static std::size_t Count();

    Stm_Ios_List() = delete;
};
