/*
 * Sorts a file's final transfer status into one of four kinds and adds the file and its size to
 * the matching group of figures.
 */
#include "sending/aps_send_outcome.h"

#include "classes/transport/transfer/xfr_status.h"

Aps_Send_Outcome::Kind Aps_Send_Outcome::KindOf(int status) {
    switch (status) {
        case Xfr_Status::Complete:
            return Delivered;
        case Xfr_Status::AlreadyExists:
        case Xfr_Status::NotNewer:
            return Refused;
        case Xfr_Status::YouCanceled:
        case Xfr_Status::TheyCanceled:
            return Cancelled;
        // Any status not listed counts as Failed, so its file stays in the queue.
        default:
            return Failed;
    }
}

void Aps_Send_Outcome::AddResult(int status, const Gfc_uInt64& size) {
    switch (KindOf(status)) {
        case Delivered:
            delivered.Add(1, size);
            break;
        case Refused:
            refused.Add(1, size);
            break;
        case Cancelled:
            // Shares the group that files never reached are added to.
            unsent.Add(1, size);
            break;
        case Failed:
            failed.Add(1, size);
            break;
    }
}
