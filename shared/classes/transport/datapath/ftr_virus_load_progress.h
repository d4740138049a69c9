// Ftr_Virus_Load_Progress: turns the progress calls of a signature-file load into what a
// progress display shows. A load has three phases, each reported as (done, total) calls that
// end with a call whose total is 0: the signatures, the wild-card nodes and the automaton
// (whose steps are of 5,000 states, so a small one reports a total of 0 throughout),
// shown as "Loading Virus Information", "Loading Virus Heuristics" and "Loading Virus
// Signatures". The first call of a phase sets the display's range and item line.
//
// One load at a time uses a tracker (the loader thread shows one progress display); Start
// puts it back to the first phase, so every load shows its phases from the first.
#pragma once

#include <afx.h>

class Ftr_Virus_Load_Display {
public:
    virtual ~Ftr_Virus_Load_Display() = default;
    virtual void SetRange(unsigned long lower, unsigned long upper) = 0;
    virtual void SetItem(const CString& text) = 0;
    virtual void SetPosition(unsigned long position) = 0;
    // Lets the display handle its messages; true when the user cancelled.
    virtual bool PumpMessages() = 0;
};

class Ftr_Virus_Load_Progress {
public:
    static constexpr int kPhaseCount = 3;
    static const char* PhaseText(int phase);

    explicit Ftr_Virus_Load_Progress(Ftr_Virus_Load_Display* display = nullptr) : m_display(display) {}

    // A new load: back to the first phase.
    void Start();
    // The progress callback of the load: non-zero to cancel. A cancel also puts the tracker
    // back to the first phase.
    int operator()(unsigned long done, unsigned long total);

    // The phase now shown, 0 .. 2.
    int GetPhase() const { return m_phase; }

private:
    Ftr_Virus_Load_Display* m_display;
    int m_phase = 0;
    bool m_phaseShown = false;  // the current phase's first call has set the display
};
