/*
 * Passes calls and data from one chain stage to the next, and adapts Gfc_Buffer to the raw pointer
 * forms of Write and Read.
 */
#include "classes/base/ftr_filter.h"

#include "classes/base/gfcbuffr.h"

namespace {

// The pull next, unless it is the same stage as the push next (which was already reached).
Ftr_Base_Filter* SecondNext(Ftr_PushFilter* pushNext, Ftr_PullFilter* pullNext) {
    if (!pullNext) return nullptr;
    // Push and pull pointers to one stage can hold different addresses; converted to the shared
    // virtual base they compare equal.
    Ftr_Base_Filter* pull = pullNext;
    Ftr_Base_Filter* push = pushNext;
    return pull == push ? nullptr : pull;
}

}  // namespace

void Ftr_Filter::Reset(const int& propagate) {
    if (!propagate) return;
    if (Ftr_PushFilter* push = GetPushNext()) push->Reset(propagate);
    if (Ftr_Base_Filter* pull = SecondNext(GetPushNext(), GetPullNext())) pull->Reset(propagate);
}

void Ftr_Filter::Flush(const int& commit, const int& propagate) {
    if (!propagate) return;
    if (Ftr_PushFilter* push = GetPushNext()) push->Flush(commit, propagate);
    if (Ftr_Base_Filter* pull = SecondNext(GetPushNext(), GetPullNext())) pull->Flush(commit, propagate);
}

int Ftr_PushFilter::Write(const Gfc_Buffer& data) {
    // Used when the buffer has no data, so the stage gets a valid address instead of null.
    static const unsigned char none = 0;
    return Write(data.GetData() ? data.GetData() : &none, data.GetLength());
}

int Ftr_Filter::Read(Gfc_Buffer& buffer, int length) {
    if (length < 0) length = 0;
    const int count = Read(buffer.GetBuffer(length > 0 ? length : 1), length);
    // A negative count makes the buffer empty but is still returned as it came.
    buffer.SetLength(count > 0 ? count : 0);
    return count;
}

int Ftr_Filter::PassToPushNext(const void* data, int length) {
    Ftr_PushFilter* next = GetPushNext();
    return next ? next->Write(data, length) : length;
}

int Ftr_Filter::PassFromPullNext(void* buffer, int maximum) {
    Ftr_PullFilter* next = GetPullNext();
    return next ? next->Read(buffer, maximum) : 0;
}
