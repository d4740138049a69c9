/*
 * Hands out the opening rectangles of successive frames. nextRect picks a size from the work area
 * alone, then reads and advances the shared offset within one locked section, so the order in
 * which threads get the lock is the order of the places. restart takes the same lock and makes the
 * next call begin again from its own step.
 */
#include "classes/win32/gui/frames/gui_frame_cascade.h"

namespace {

Osc_Hook<std::optional<RECT>> g_workAreaInPlace;

}  // namespace

const SIZE Gui_Frame_Cascade::kFrameSizes[3] = {{960, 710}, {760, 560}, {610, 450}};

Gui_Frame_Cascade& Gui_Frame_Cascade::process() { return Osc_Process_Wide<Gui_Frame_Cascade>(); }

RECT Gui_Frame_Cascade::workArea() {
    if (const std::optional<RECT> inPlace = g_workAreaInPlace.Get()) return *inPlace;
    RECT rect = {0, 0, 0, 0};
    // When the call fails or reports an empty area, the whole primary screen stands in.
    if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rect, 0) && !::IsRectEmpty(&rect)) return rect;
    return RECT{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
}

Osc_Hook<std::optional<RECT>>& Gui_Frame_Cascade::workAreaHook() { return g_workAreaInPlace; }

SIZE Gui_Frame_Cascade::sizeFor(const RECT& workArea) {
    const LONG width = workArea.right - workArea.left;
    const LONG height = workArea.bottom - workArea.top;
    // Strictly smaller: a work area exactly 960 wide gets 760 x 560 at most.
    for (const SIZE& size : kFrameSizes)
        if (size.cx < width && size.cy < height) return size;
    return kFrameSizes[2];
}

RECT Gui_Frame_Cascade::nextRect(const RECT& workArea, SIZE step) {
    const SIZE size = sizeFor(workArea);
    if (m_probe) m_probe(Stage::BeforeLock);
    POINT offset;
    {
        Osc_Lock lock(m_lock);
        if (!m_started) {
            m_offset = {step.cx, step.cy};
            m_started = true;
        }
        offset = m_offset;
        if (m_probe) m_probe(Stage::OffsetRead);
        // With a 1920 x 1040 area and a step of (20, 30), the eleventh frame sits at (220, 330),
        // ending exactly at 1040; the twelfth would reach 1070, so it gets (0, 0).
        POINT next = {offset.x + step.cx, offset.y + step.cy};
        // A frame at the next place that would reach past the work area starts over at its
        // corner instead.
        if (workArea.left + next.x + size.cx > workArea.right || workArea.top + next.y + size.cy > workArea.bottom)
            next = {0, 0};
        m_offset = next;
    }
    // The offset has already moved on, even though this frame doesn't use it.
    if (size.cx > workArea.right - workArea.left || size.cy > workArea.bottom - workArea.top) return workArea;
    return RECT{workArea.left + offset.x, workArea.top + offset.y, workArea.left + offset.x + size.cx,
                workArea.top + offset.y + size.cy};
}

void Gui_Frame_Cascade::restart() {
    Osc_Lock lock(m_lock);
    m_started = false;
    m_offset = {0, 0};
}
