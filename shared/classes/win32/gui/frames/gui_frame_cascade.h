// Gui_Frame_Cascade: where the main frames of the process open. The first frame opens a
// little in from the work area's top left (one scroll bar and frame border across, one
// caption and frame border down), each further one a step further down and right, and the
// next after one that would leave the work area at its very corner. The size is the largest
// of 960 x 710, 760 x 560 and 610 x 450 that the work area holds with room to spare; on a
// work area too small even for the last, a frame fills the work area.
//
// One cascade serves the whole process, and frames of several user-interface threads ask it
// at once: its offset is kept under a lock, so no two frames get the same place.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "classes/base/osc_hook.h"
#include "classes/base/osc_sync.h"

class Gui_Frame_Cascade {
public:
    // The sizes a frame may open with, largest first.
    static const SIZE kFrameSizes[3];

    Gui_Frame_Cascade() = default;
    Gui_Frame_Cascade(const Gui_Frame_Cascade&) = delete;
    Gui_Frame_Cascade& operator=(const Gui_Frame_Cascade&) = delete;

    // The one of the process.
    static Gui_Frame_Cascade& process();

    // The rectangle of the next frame on workArea, with step the distance between two
    // frames (also the first frame's offset); moves the offset on.
    RECT nextRect(const RECT& workArea, SIZE step);
    // The next frame opens as the first did.
    void restart();

    // The work area frames open in (the primary monitor's, without the taskbar), or the
    // rectangle a test put in its place.
    static RECT workArea();
    // The rectangle in place of the work area (none: the system's).
    static Osc_Hook<std::optional<RECT>>& workAreaHook();

    // Where nextRect stands, for tests that make two threads meet there: before it takes the
    // lock, and once it holds the lock and has read the offset.
    enum class Stage { BeforeLock, OffsetRead };
    using Probe = std::function<void(Stage)>;
    // Set before frames are made on other threads; empty: none.
    void setProbe(Probe probe) { m_probe = std::move(probe); }

private:
    // The first size strictly smaller than the work area both ways, else the smallest.
    static SIZE sizeFor(const RECT& workArea);

    Osc_CriticalSection m_lock;
    bool m_started OSC_GUARDED_BY(m_lock) = false;    // the offset has been set up
    POINT m_offset OSC_GUARDED_BY(m_lock) = {0, 0};  // from the work area's top left to the next frame's
    Probe m_probe;               // set before threads use the cascade, then only read
};
