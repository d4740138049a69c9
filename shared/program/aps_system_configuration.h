// Aps_System_Configuration: the program-wide configuration: the program's folder and when the
// start-up splash window was last shown. The application object and the shell extension read
// the first record of Aps_System_Configuration_Container ("\System Configuration"), whose
// records are the program's form, Aps_KV_System_Configuration.
//
// Text form (registry stream): < 1 >(program folder ,(MM/DD/YYYY HH:MM:SS))
// the folder as a framed string, the splash time in the date's record form. A version other
// than 1 reads nothing more and fails the stream, and so does a damaged text; the record stays
// as it was.
//
// The splash shows once between two starts of the system: it is skipped while the last
// showing lies after the moment the system started, reckoned from the 64-bit count of
// milliseconds since the start (the 32-bit tick count wraps after 49.7 days, which would move
// that moment and show the splash again, or never).
#pragma once

#include <afx.h>
#include <afxdisp.h>

#include <istream>
#include <ostream>

#include "classes/base/osc_hook.h"
#include "settings/aps_record.h"
#include "settings/aps_table.h"

// What the splash rule asks of the system: the local time, and how long the system has run.
class Aps_System_Clock {
public:
    virtual ~Aps_System_Clock() = default;
    virtual COleDateTime Now() const;
    // Milliseconds since the system started (64-bit: it does not wrap).
    virtual ULONGLONG MillisecondsSinceStart() const;
};

// Shows the splash window with the bitmap for the display time, at once; installed by the
// application, whose toolkit has the splash window.
using Aps_Splash_Presenter = void (*)(UINT bitmapId, UINT displayMs);

class Aps_System_Configuration : public Aps_Registry_Record<Aps_System_Configuration> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\System Configuration";
    static constexpr UINT kSplashDisplayMs = 2500;

    Aps_System_Configuration();
    Aps_System_Configuration(const Aps_System_Configuration& other) = default;
    Aps_System_Configuration& operator=(const Aps_System_Configuration& other) = default;
    ~Aps_System_Configuration() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // By splash time, then by program folder with case ignored.
    int Compare(const Gfc_Contained& other) const override;

    // The program folder, ending in "\": when none is set, the folder of the running program.
    virtual CString& getProgramDir();
    void setProgramDir(const CString& folder) { m_programDir = folder; }
    const COleDateTime& getSplashTime() const { return m_splashTime; }
    void setSplashTime(const COleDateTime& time) { m_splashTime = time; }

    // Shows the splash (through the installed presenter) unless it was shown since the system
    // started; force shows it anyway. A shown splash makes its time now (storing the record is
    // the caller's task). True when it was shown; never without a presenter.
    bool showSplash(UINT bitmapId, bool force);
    bool showSplash(UINT bitmapId, bool force, const Aps_System_Clock& clock);
    // Whether a splash last shown at splashTime is due again, now and after the system has run
    // uptimeMs: it is, unless it was shown after the system started.
    static bool SplashDue(const COleDateTime& splashTime, const COleDateTime& now, ULONGLONG uptimeMs);
    // Installs the presenter (the program, while it starts; null removes it); returns the
    // previous one.
    static Aps_Splash_Presenter SetSplashPresenter(Aps_Splash_Presenter presenter);
    static Osc_Hook<Aps_Splash_Presenter>& SplashPresenterHook();

protected:
    CString m_programDir;

private:
    int m_version = kVersion;
    COleDateTime m_splashTime;
};

// The program's configuration: its folder is the one registered for "kvplus.exe" (App Paths,
// "Path"), or the running program's when none is registered.
class Aps_KV_System_Configuration : public Aps_System_Configuration {
public:
    static constexpr const char* kProgramFileName = "kvplus.exe";

    Gfc_Contained* Clone(bool copyContents) const override;
    CString& getProgramDir() override;
};

class Aps_System_Configuration_Container
    : public Aps_Table<Aps_System_Configuration_Container, Aps_KV_System_Configuration> {};

// The stored system configuration; when none is stored, the default one, stored first.
Aps_KV_System_Configuration Aps_ReadOrStoreSystemConfiguration();
