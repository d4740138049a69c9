// The notification-area icon against a stand-in for the shell's tray (the null graphics
// driver has none): what each call hands the shell, tips cut to what the tray shows, a record
// that carries nothing over, and both answers of the shell.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "classes/win32/gui/shell/gui_tray_icon.h"

namespace {

// A tray that keeps one entry per window and id, as the shell does.
struct Fake_Tray {
    struct Call {
        DWORD message;
        UINT flags;
        UINT callbackMessage;
        HICON icon;
        std::string tip;
        DWORD size;
    };
    struct Icon {
        UINT callbackMessage = 0;
        HICON icon = nullptr;
        std::string tip;
    };
    std::vector<Call> calls;
    std::map<std::pair<HWND, UINT>, Icon> icons;
    bool refuseAll = false;

    static inline Fake_Tray* current = nullptr;

    static BOOL WINAPI Notify(DWORD message, PNOTIFYICONDATAA data) {
        Fake_Tray& tray = *current;
        // What the shell reads of a record of this size: a tip of 64 bytes at most.
        const std::string tip(data->szTip, strnlen(data->szTip, 64));
        tray.calls.push_back({message, data->uFlags, data->uCallbackMessage, data->hIcon, tip, data->cbSize});
        if (tray.refuseAll) return FALSE;
        const auto key = std::make_pair(data->hWnd, data->uID);
        const bool present = tray.icons.count(key) != 0;
        switch (message) {
        case NIM_ADD:
            if (present) return FALSE;
            tray.icons[key] = Icon{data->uCallbackMessage, data->hIcon, tip};
            return TRUE;
        case NIM_MODIFY:
            if (!present) return FALSE;
            tray.icons[key] = Icon{data->uCallbackMessage, data->hIcon, tip};
            return TRUE;
        case NIM_DELETE:
            return tray.icons.erase(key) ? TRUE : FALSE;
        default:
            return FALSE;
        }
    }
};

class TrayIcon : public ::testing::Test {
protected:
    void SetUp() override { Fake_Tray::current = &tray; }
    void TearDown() override { Fake_Tray::current = nullptr; }

    Fake_Tray tray;
    Osc_Hook_Scope<Gui_Tray_Icon::NotifyFunction> shell{Gui_Tray_Icon::NotifyFunctionHook(), &Fake_Tray::Notify};
    Gui_Tray_Icon icon;
    const HWND window = reinterpret_cast<HWND>(0x1234);
    const HICON picture = ::LoadIconA(nullptr, IDI_APPLICATION);
    const UINT kCallback = WM_APP + 5;
};

}  // namespace

TEST_F(TrayIcon, AddShowsTheIconWithItsTip) {
    ASSERT_TRUE(icon.add(7, picture, CString("Waiting for calls"), kCallback, window));
    // Made empty, then given icon and tip.
    ASSERT_EQ(2u, tray.calls.size());
    EXPECT_EQ(static_cast<DWORD>(NIM_ADD), tray.calls[0].message);
    EXPECT_EQ(nullptr, tray.calls[0].icon);
    EXPECT_EQ("", tray.calls[0].tip);
    EXPECT_EQ(static_cast<DWORD>(NIM_MODIFY), tray.calls[1].message);
    for (const auto& call : tray.calls) {
        EXPECT_EQ(static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP), call.flags);
        EXPECT_EQ(kCallback, call.callbackMessage);
        EXPECT_EQ(static_cast<DWORD>(NOTIFYICONDATAA_V1_SIZE), call.size);
    }
    const Fake_Tray::Icon& shown = tray.icons[std::make_pair(window, 7u)];
    EXPECT_EQ(picture, shown.icon);
    EXPECT_EQ("Waiting for calls", shown.tip);

    EXPECT_TRUE(icon.remove(7, window));
    EXPECT_TRUE(tray.icons.empty());
}

TEST_F(TrayIcon, TipsAreCutToWhatTheTrayShows) {
    const std::string seventy(70, 't');
    const struct Case {
        std::string tip;
        std::string shown;
    } cases[] = {
        {seventy, seventy.substr(0, 63)},
        {std::string(63, 'u'), std::string(63, 'u')},
        {std::string(64, 'v'), std::string(63, 'v')},
        // Nothing of the previous, longer tip carries over.
        {"short", "short"},
        {"", ""},
    };
    ASSERT_TRUE(icon.add(1, picture, CString("first"), kCallback, window));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip.size());
        EXPECT_TRUE(icon.modify(1, picture, CString(c.tip.c_str()), kCallback, window));
        EXPECT_EQ(c.shown, tray.calls.back().tip);
        EXPECT_EQ(c.shown, tray.icons[std::make_pair(window, 1u)].tip);
    }
}

TEST_F(TrayIcon, TheShellsRefusalIsTheAnswer) {
    ASSERT_TRUE(icon.add(3, picture, CString("one"), kCallback, window));
    tray.calls.clear();
    // The same id again: refused, and the icon shown stays as it was.
    EXPECT_FALSE(icon.add(3, nullptr, CString("two"), kCallback + 1, window));
    ASSERT_EQ(1u, tray.calls.size());
    EXPECT_EQ("one", tray.icons[std::make_pair(window, 3u)].tip);
    EXPECT_EQ(kCallback, tray.icons[std::make_pair(window, 3u)].callbackMessage);
    // An icon that is not there cannot be changed or removed.
    EXPECT_FALSE(icon.modify(4, picture, CString("x"), kCallback, window));
    EXPECT_FALSE(icon.remove(4, window));
    // A shell without a tray refuses everything: add stops after its first call.
    tray.refuseAll = true;
    tray.calls.clear();
    EXPECT_FALSE(icon.add(5, picture, CString("x"), kCallback, window));
    EXPECT_EQ(1u, tray.calls.size());
}
