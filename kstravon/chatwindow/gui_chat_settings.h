// Gui_Chat_Settings: the user's chat fonts, one for the lines the user types and one for the
// lines of the other user, and whether Enter sends. One record per table ("\Chat Settings");
// the chat bar uses the first record.
//
// Text form (registry stream): < version >(send on Enter ,my format ,their format ,)
// e.g. for the defaults
//     < 1 >(1 ,< 1 >(4160749631 ,0 ,160 ,0 ,0 ,1 ,0 ,(13 ,0 ,MS Sans Serif) ,) ,< 1 >(... ,16711680 ,...) ,)
// Any version of 1 or more is read; below 1 nothing is read and the record keeps its values.
//
// A format whose text colour is the system's window colour would write invisible text: after
// the defaults are set, after every read and on a system colour change such a colour becomes
// the system's window-text colour.
#pragma once

#include <afx.h>

#include <istream>
#include <ostream>

#include "classes/gui/gfc_charformat.h"
#include "settings/aps_record.h"
#include "settings/aps_table.h"

class Gui_Chat_Settings : public Aps_Registry_Record<Gui_Chat_Settings> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Chat Settings";
    // The default face ("MS Sans Serif") and the other user's default colour (blue).
    static constexpr UINT kDefaultFaceStringId = 32577;
    static constexpr COLORREF kTheirDefaultColour = 0xFF0000;
    static constexpr DWORD kDefaultMask = 0xF800003F;

    Gui_Chat_Settings();
    Gui_Chat_Settings(const Gui_Chat_Settings& other) = default;
    Gui_Chat_Settings& operator=(const Gui_Chat_Settings& other) = default;
    ~Gui_Chat_Settings() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // One record per table: any two compare equal.
    int Compare(const Gfc_Contained& other) const override;

    bool sendsOnEnter() const { return m_sendOnEnter != 0; }
    void setSendOnEnter(bool on) { m_sendOnEnter = on ? 1 : 0; }
    const Gfc_CharFormat& getMyFormat() const { return m_myFormat; }
    void setMyFormat(const CHARFORMATA& format) { m_myFormat = format; }
    const Gfc_CharFormat& getTheirFormat() const { return m_theirFormat; }
    void setTheirFormat(const CHARFORMATA& format) { m_theirFormat = format; }
    int getVersion() const { return m_version; }

    // The colour rule above; true when a format changed.
    bool applySystemColours();

    // The system colours the rule compares with, replaceable for the whole program so that a
    // test can give the window a colour of its choice. Null puts the system's back; returns
    // the one it replaces.
    typedef DWORD(WINAPI* System_Colour_Call)(int index);
    static System_Colour_Call setSystemColourCall(System_Colour_Call call);

private:
    int m_version = kVersion;
    int m_sendOnEnter = 1;
    Gfc_CharFormat m_myFormat;
    Gfc_CharFormat m_theirFormat;
};

class Gui_Chat_Settings_Container : public Aps_Table<Gui_Chat_Settings_Container, Gui_Chat_Settings> {};
