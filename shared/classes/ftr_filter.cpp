#include "classes/ftr_filter.h"

namespace {

// The pull next, unless it is the same stage as the push next (which was already reached).
Ftr_Base_Filter* SecondNext(Ftr_PushFilter* pushNext, Ftr_PullFilter* pullNext) {
    if (!pullNext) return nullptr;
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
