// Fil_Fixed_Len_Header: the header at the start of a fixed-length record file (".Dat"), as
// text: "(" the seven fields separated by " ," ")", never more than the data start (50
// bytes). Bytes after ")" up to the data start are not read.
#pragma once

#include <istream>
#include <ostream>

struct Fil_Fixed_Len_Header {
    // The header area of every such file: the first slot starts here in files made by this
    // program, and the area that writers lock while they change the header and the chain of
    // free slots.
    static constexpr int kDataStart = 50;
    // The slot status of a slot that holds a live record; any other status is a free slot,
    // and its value is the next free slot (-1 ends the chain).
    static constexpr int kLiveStatus = -2;

    int m_recordCount = 0;     // live records
    int m_lastSlot = -1;       // slot last handed out for appending (a ring: written last); -1 none
    int m_freeHead = -1;       // first slot of the chain of free slots; -1 none
    int m_recordLength = 0;    // bytes of one slot
    int m_ringCapacity = 0;    // slots of the ring; 0 = not a ring
    int m_dataStart = kDataStart;  // offset of slot 0
    int m_slotCount = 0;       // slots 0 to m_slotCount - 1 exist

    // (0, -1, -1, 0, 0, 50, 0): what a header is reset to.
    static const Fil_Fixed_Len_Header& Default();
    // The default with the record type's slot size and ring capacity: the header of a new
    // file, and of a file whose last record was removed.
    static Fil_Fixed_Len_Header Fresh(int recordLength, int ringCapacity);

    // Whether the numbers can describe a file at all (a slot size above 0, nothing negative
    // that must not be); a header that is not is treated as unreadable.
    bool IsSound() const;
    // Whether a sound header describes a file of the given length, as every writer leaves
    // one: slot 0 starts after the header area and not past the end of the file (a new file
    // holds only its header text), every slot lies inside the file, there are no more
    // records than slots, and the last slot handed out and the head of the free chain are
    // slots of the file. A header that does not would make the next insert grow the file
    // to where its numbers point, or read records that are not there.
    bool Fits(long long fileLength) const;
    // The byte offset of a slot.
    long long SlotOffset(int slot) const {
        return static_cast<long long>(m_recordLength) * slot + m_dataStart;
    }
};

bool operator==(const Fil_Fixed_Len_Header& a, const Fil_Fixed_Len_Header& b);
inline bool operator!=(const Fil_Fixed_Len_Header& a, const Fil_Fixed_Len_Header& b) { return !(a == b); }

// The fields as decimal int, framed by the stream's record flag ("(", " ,", ")").
std::ostream& operator<<(std::ostream& os, const Fil_Fixed_Len_Header& header);
// Leaves the header unchanged when the stream fails.
std::istream& operator>>(std::istream& is, Fil_Fixed_Len_Header& header);
