// Bse_Shell_Link: a shortcut file, written and read through the shell's link object.
// Failures of the shell and of COM are answers (false), never exceptions.
#pragma once

#include <afx.h>
#include <shlobj.h>

class Bse_Shell_Link {
public:
    // Starts COM on the calling thread and makes the link object; a refused object leaves
    // every later call false.
    Bse_Shell_Link();
    // Releases the objects and ends what the constructor started.
    ~Bse_Shell_Link();
    Bse_Shell_Link(const Bse_Shell_Link&) = delete;
    Bse_Shell_Link& operator=(const Bse_Shell_Link&) = delete;

    // Writes a new shortcut at linkPath to the target. Empty arguments, working folder and
    // icon path are left out; the icon index counts only with an icon path.
    bool create(const CString& linkPath, const CString& target, const CString& arguments,
                const CString& workingFolder, int showCommand, const CString& iconPath, int iconIndex);
    // Saves the link to the path made full; its folder is made when missing.
    bool save(const CString& path);
    bool load(const CString& path);
    // Loads the shortcut of that file name from the user's Startup folder; false also when
    // the system has no such folder.
    bool loadFromStartupFolder(const CString& fileName);
    bool getArguments(CString& arguments) const;
    // The path of the shortcut's target (false when it has none that is a file path).
    bool getPath(CString& path) const;
    bool setArguments(const CString& arguments);

    // The name of a new shortcut in the folder: the folder, one backslash, string 15271
    // ("Shortcut to"), a blank, the target's display name (its file name when the shell
    // does not know it) and ".lnk".
    static void shortcutName(const CString& folder, const CString& target, CString& result);

private:
    void Release();
    bool Make();

    bool m_bComStarted = false;
    IShellLinkA* m_pLink = nullptr;
    IPersistFile* m_pFile = nullptr;
};

// String resource with the words in front of a new shortcut's target name.
constexpr UINT Bse_Shortcut_To_String_Id = 15271;
