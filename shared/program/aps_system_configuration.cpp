/*
 * Keeps the program folder and the time of the last splash, moves them to and from their text
 * form, and decides whether the splash is due. The folder is worked out on first request and then
 * stays in the record, so a later Write stores the folder that was found. The splash decision
 * compares the stored time with the system's start, and the presenter that draws the window is one
 * hook shared by all records.
 */
#include "program/aps_system_configuration.h"

#include "classes/base/gfc_date_stream.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "classes/win32/services/osc_sys.h"

namespace {

Osc_Hook<Aps_Splash_Presenter> g_splashPresenter;

void EndWithBackslash(CString& folder) {
    if (!folder.IsEmpty() && folder.Right(1) != "\\") folder += "\\";
}

}  // namespace

COleDateTime Aps_System_Clock::Now() const { return COleDateTime::GetCurrentTime(); }

ULONGLONG Aps_System_Clock::MillisecondsSinceStart() const { return ::GetTickCount64(); }

Aps_System_Configuration::Aps_System_Configuration() : m_splashTime(0.0) {}

std::ostream& Aps_System_Configuration::Write(std::ostream& os) const {
    return os << Stm_OutVersion(m_version) << Stm_OutOpen << m_programDir << Stm_OutSeparator << m_splashTime
              << Stm_OutClose;
}

// Everything is read into locals first and taken over only when the closing delimiter was read
// too, so a damaged text cannot leave a new folder beside an old time.
std::istream& Aps_System_Configuration::Read(std::istream& is) {
    if (!(is >> Stm_InKnownVersion(kVersion))) return is;
    CString folder;
    COleDateTime splashTime = m_splashTime;
    is >> Stm_InOpen >> folder >> Stm_InSeparator >> splashTime >> Stm_InClose;
    if (!is) return is;
    m_version = kVersion;
    m_programDir = folder;
    m_splashTime = splashTime;
    return is;
}

int Aps_System_Configuration::Compare(const Gfc_Contained& other) const {
    const Aps_System_Configuration& that = Gfc_Reference_Cast<const Aps_System_Configuration>(other);
    if (m_splashTime < that.m_splashTime) return -1;
    if (m_splashTime > that.m_splashTime) return 1;
    const int order = m_programDir.CompareNoCase(that.m_programDir);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

CString& Aps_System_Configuration::getProgramDir() {
    if (m_programDir.IsEmpty()) Osc_GetModuleDirectory(m_programDir);
    // Runs on every call, because setProgramDir and Read store the folder as given. An empty
    // folder stays empty instead of becoming the root "\".
    EndWithBackslash(m_programDir);
    return m_programDir;
}

bool Aps_System_Configuration::showSplash(UINT bitmapId, bool force) {
    return showSplash(bitmapId, force, Aps_System_Clock());
}

bool Aps_System_Configuration::showSplash(UINT bitmapId, bool force, const Aps_System_Clock& clock) {
    const COleDateTime now = clock.Now();
    // With force the rule is not asked at all, but a forced showing still sets the time below and
    // so holds back the next unforced one.
    if (!force && !SplashDue(m_splashTime, now, clock.MillisecondsSinceStart())) return false;
    const Aps_Splash_Presenter presenter = g_splashPresenter.Get();
    // Leaves before the time is changed, so a splash that nobody could draw does not count as
    // shown.
    if (!presenter) return false;
    presenter(bitmapId, kSplashDisplayMs);
    m_splashTime = now;
    return true;
}

// The uptime is cut to whole seconds and split into days, hours, minutes and seconds: 90,061,000
// ms gives 1 day, 1:01:01. Taken from now, that is the system's start. A record that was never
// shown holds time 0.0, which lies long before it, so its splash is due.
bool Aps_System_Configuration::SplashDue(const COleDateTime& splashTime, const COleDateTime& now, ULONGLONG uptimeMs) {
    const ULONGLONG seconds = uptimeMs / 1000;
    const COleDateTimeSpan uptime(static_cast<long>(seconds / 86400), static_cast<int>(seconds / 3600 % 24),
                                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    const COleDateTime systemStart = now - uptime;
    return !(splashTime > systemStart);
}

Aps_Splash_Presenter Aps_System_Configuration::SetSplashPresenter(Aps_Splash_Presenter presenter) {
    return g_splashPresenter.Set(presenter);
}

Osc_Hook<Aps_Splash_Presenter>& Aps_System_Configuration::SplashPresenterHook() { return g_splashPresenter; }

Gfc_Contained* Aps_KV_System_Configuration::Clone(bool copyContents) const {
    return copyContents ? new Aps_KV_System_Configuration(*this) : new Aps_KV_System_Configuration;
}

CString& Aps_KV_System_Configuration::getProgramDir() {
    // The registered folder is tried first. If that gives nothing the text is still empty, and the
    // base method then falls back to the running program's folder.
    if (m_programDir.IsEmpty()) m_programDir = Osc_GetAppPathDirectory(kProgramFileName);
    return Aps_System_Configuration::getProgramDir();
}

Aps_KV_System_Configuration Aps_ReadOrStoreSystemConfiguration() {
    Aps_System_Configuration_Container table;
    Aps_KV_System_Configuration configuration;
    if (!Aps_LoadFirst(table, configuration)) {
        // Starts again from a default record, so nothing a failed load may have left behind is
        // stored.
        configuration = Aps_KV_System_Configuration();
        table.Insert(&configuration);
    }
    return configuration;
}
