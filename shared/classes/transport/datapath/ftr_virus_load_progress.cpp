#include "classes/transport/datapath/ftr_virus_load_progress.h"

const char* Ftr_Virus_Load_Progress::PhaseText(int phase) {
    static const char* const texts[kPhaseCount] = {"Loading Virus Information", "Loading Virus Heuristics",
                                                   "Loading Virus Signatures"};
    return texts[phase < 0 ? 0 : phase >= kPhaseCount ? kPhaseCount - 1 : phase];
}

void Ftr_Virus_Load_Progress::Start() {
    m_phase = 0;
    m_phaseShown = false;
}

int Ftr_Virus_Load_Progress::operator()(unsigned long done, unsigned long total) {
    if (!m_display) return 0;
    if (!m_phaseShown) {
        // A phase with nothing in it opens with its last call: an empty range is not one.
        m_display->SetRange(0, total > 0 ? total : 1);
        m_display->SetItem(PhaseText(m_phase));
        m_phaseShown = true;
    }
    m_display->SetPosition(done);
    // The phase's last call: the next call opens the next phase. The automaton's calls all
    // have a total of 0 when it has fewer than 5,000 states, so the last phase never ends.
    if (total == 0 && m_phase < kPhaseCount - 1) {
        ++m_phase;
        m_phaseShown = false;
    }
    if (m_display->PumpMessages()) {
        Start();
        return 1;
    }
    return 0;
}
