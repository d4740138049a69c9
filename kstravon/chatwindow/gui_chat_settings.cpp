/*
 * Keeps the two chat text formats and the send-on-Enter choice, and moves them to and from a
 * stream. The constructor fills in defaults, and Read replaces them only when the whole record
 * parses. applySystemColours then keeps either text from having the window's background colour.
 */
#include "chatwindow/gui_chat_settings.h"

#include <atomic>
#include <cstring>

#include "classes/base/stm_manip.h"
#include "settings/aps_record_io.h"

namespace {

std::atomic<Gui_Chat_Settings::System_Colour_Call> g_systemColour{nullptr};

COLORREF SystemColour(int index) {
    Gui_Chat_Settings::System_Colour_Call call = g_systemColour.load();
    return call ? call(index) : ::GetSysColor(index);
}

CString DefaultFace() {
    CString face;
    if (!face.LoadString(Gui_Chat_Settings::kDefaultFaceStringId)) face = "MS Sans Serif";
    return face;
}

}  // namespace

// Gives back the previous call so that the caller can restore it; null brings back GetSysColor.
Gui_Chat_Settings::System_Colour_Call Gui_Chat_Settings::setSystemColourCall(System_Colour_Call call) {
    return g_systemColour.exchange(call);
}

Gui_Chat_Settings::Gui_Chat_Settings() {
    m_myFormat.dwMask = kDefaultMask;
    m_myFormat.dwEffects = 0;
    m_myFormat.yHeight = 160;
    m_myFormat.yOffset = 0;
    m_myFormat.crTextColor = RGB(0, 0, 0);
    m_myFormat.bCharSet = 1;
    m_myFormat.bPitchAndFamily = 0;
    const CString face = DefaultFace();
    std::strncpy(m_myFormat.szFaceName, face, sizeof(m_myFormat.szFaceName) - 1);
    m_myFormat.szFaceName[sizeof(m_myFormat.szFaceName) - 1] = '\0';
    // Copied after the face is set, so the two formats start out differing only in colour.
    m_theirFormat = m_myFormat;
    m_theirFormat.crTextColor = kTheirDefaultColour;
    applySystemColours();
}

bool Gui_Chat_Settings::applySystemColours() {
    const COLORREF window = SystemColour(COLOR_WINDOW);
    const COLORREF windowText = SystemColour(COLOR_WINDOWTEXT);
    bool changed = false;
    for (Gfc_CharFormat* format : {&m_myFormat, &m_theirFormat}) {
        // Text in the window's own colour could not be seen. With a black window and white window
        // text, black text turns white, while other colours stay as chosen.
        if (format->crTextColor != window) continue;
        format->crTextColor = windowText;
        changed = true;
    }
    return changed;
}

std::ostream& Gui_Chat_Settings::Write(std::ostream& os) const {
    // The order and separators must match what Read expects.
    return os << Stm_OutVersion(m_version) << Stm_OutOpen << m_sendOnEnter << Stm_OutSeparator << m_myFormat
              << Stm_OutSeparator << m_theirFormat << Stm_OutSeparator << Stm_OutClose;
}

std::istream& Gui_Chat_Settings::Read(std::istream& is) {
    int version = kVersion;
    is >> Stm_InVersion(version);
    if (!is) return is;
    if (version >= 1) {
        // Parsing fills a copy, so a record that breaks off halfway leaves the current settings
        // untouched.
        Gui_Chat_Settings read(*this);
        read.m_version = version;
        is >> Stm_InOpen;
        Aps_ReadInt(is, read.m_sendOnEnter) >> Stm_InSeparator;
        read.m_myFormat.Read(is) >> Stm_InSeparator;
        read.m_theirFormat.Read(is) >> Stm_InSeparator >> Stm_InClose;
        if (is) *this = read;
    }
    applySystemColours();
    return is;
}

// Any two settings compare as equal, so Compare cannot be used to detect a change.
int Gui_Chat_Settings::Compare(const Gfc_Contained&) const { return 0; }
