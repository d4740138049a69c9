/*
 * Runs a counted series of items on the calling thread, with feedback chosen by the count. Execute
 * calls Begin, then RunItems, then End; the default Begin fills m_progress only for two or more
 * items, and RunItems uses it to report each item and to learn of a cancel. The display comes from
 * a maker held in one process-wide hook and read inside Begin, so a maker set later does not
 * affect a run already started.
 */
#include "classes/gui/gfc_worker.h"

namespace {

Osc_Hook<Gfc_Worker::Progress_Maker> g_progressMaker;

}  // namespace

Gfc_Worker_Progress::~Gfc_Worker_Progress() = default;

Gfc_Worker::Gfc_Worker(unsigned itemCount) : m_itemCount(itemCount) {}

Gfc_Worker::~Gfc_Worker() = default;

Gfc_Worker::Progress_Maker Gfc_Worker::SetProgressMaker(Progress_Maker maker) { return g_progressMaker.Set(maker); }

Osc_Hook<Gfc_Worker::Progress_Maker>& Gfc_Worker::ProgressMakerHook() { return g_progressMaker; }

Gfc_Worker_Progress* Gfc_Worker::CreateProgress(int kind) {
    if (kind != kProgressDialog) return nullptr;
    const Progress_Maker maker = g_progressMaker.Get();
    return maker ? maker() : nullptr;
}

void Gfc_Worker::End(bool) {}

CString Gfc_Worker::GetItemText(unsigned) { return CString(); }

bool Gfc_Worker::Begin() {
    if (m_itemCount < 2) return true;
    Gfc_Obj_Ptr<Gfc_Worker_Progress> progress(CreateProgress(kProgressDialog));
    m_progress = progress;
    if (m_progress.IsEmpty()) return true;
    // A display that cannot be shown is dropped: the work runs all the same.
    if (!m_progress->Open(m_itemCount, m_title, CString(), m_parent)) m_progress.Reset();
    return true;
}

bool Gfc_Worker::Execute() {
    if (!Begin()) return false;
    bool completed;
    try {
        completed = RunItems();
    } catch (CException*) {
        // End runs before the rethrow, so a subclass can finish its work first; the exception
        // object is not deleted here and stays the caller's to handle.
        End(false);
        throw;
    }
    End(completed);
    return completed;
}

bool Gfc_Worker::RunItems() {
    // With three items the display gets Update(0), Update(1) and Update(2), each before its item,
    // then Update(3) after the last. The answer to that final call is ignored, since every item is
    // already done. With zero items the loop is skipped and the result is true.
    for (unsigned index = 0; index < m_itemCount; ++index) {
        if (m_itemCount <= 1) {
            // The wait cursor shows from here until the worker goes.
            m_waitCursor.reset();
            m_waitCursor.reset(new CWaitCursor);
        } else if (!m_progress.IsEmpty() && !m_progress->Update(index, GetItemText(index))) {
            return false;  // cancelled: this item is not done
        }
        if (!DoItem(index)) return false;
    }
    // The display reaches its end.
    if (!m_progress.IsEmpty() && m_itemCount > 1) m_progress->Update(m_itemCount, CString());
    return true;
}
