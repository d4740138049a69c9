// For tests of frames and bars: an application object whose profile is a file of its own,
// idle processing on demand, and a frame that lays out without being shown.
#pragma once

#include <afxext.h>

#include <string>

#include "support/geometry_print.h"
#include "support/message_pump.h"

namespace kv_test {

// The application of a frame test: a profile file of its own (removed at the end), bound to
// the calling thread, so that AfxGetApp and the profile calls work.
class FrameTestApp : public CWinApp {
public:
    explicit FrameTestApp(const char* name = "FrameTest") : CWinApp(name) {
        char folder[MAX_PATH];
        ::GetTempPathA(MAX_PATH, folder);
        m_path = std::string(folder) + "kv_" + name + "_" + std::to_string(::GetCurrentProcessId()) + ".ini";
        ::DeleteFileA(m_path.c_str());
        free(const_cast<char*>(m_pszProfileName));
        m_pszProfileName = _strdup(m_path.c_str());
    }
    ~FrameTestApp() override {
        ::DeleteFileA(m_path.c_str());
        m_pMainWnd = nullptr;
    }

    // The messages already queued, then one round of idle processing: delayed layouts and
    // shows, and the state of every command source.
    void Idle() {
        PumpPending();
        OnIdle(0);
        PumpPending();
    }

    // A value of the profile as text ("" when missing).
    std::string Read(const char* section, const char* key) const {
        char text[256] = {};
        ::GetPrivateProfileStringA(section, key, "", text, sizeof text, m_path.c_str());
        return text;
    }
    void Write(const char* section, const char* key, const char* value) const {
        ::WritePrivateProfileStringA(section, key, value, m_path.c_str());
    }

private:
    std::string m_path;
};

}  // namespace kv_test
