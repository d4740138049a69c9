// Aps_Send_Outcome: the figures of one delivery to an entry as the send coordinator books
// them: the files committed to it, delivered, refused by the receiver's rule for existing
// files, failed (and so back in the queue, waiting), and left unsent when it ended, each with
// its byte total, and the status it ended with.
#pragma once

#include "classes/base/gfc_uint64.h"

struct Aps_Send_Outcome {
    struct Group {
        int count = 0;
        Gfc_uInt64 bytes;
        void Add(int files, const Gfc_uInt64& size) {
            count += files;
            bytes = bytes.GetValue() + size.GetValue();
        }
    };
    Group scheduled;
    Group delivered;
    Group refused;
    Group failed;
    Group unsent;
    int finalStatus = 0;

    // A file's status: 3 delivered; 11 and 12 refused by the receiver's rule; 5 and 6 cancelled
    // by a user (counted as left unsent); every other end (a file, sender or receiver error, a
    // virus, a lost line) failed.
    enum Kind { Delivered, Refused, Cancelled, Failed };
    static Kind KindOf(int status);
    // Only delivered and refused files are done with; any other waits for the next delivery.
    static bool LeavesTheQueue(int status) { return KindOf(status) == Delivered || KindOf(status) == Refused; }
    void AddResult(int status, const Gfc_uInt64& size);
};
