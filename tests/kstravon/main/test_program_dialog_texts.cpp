// Every dialog template of the program and its DLLs, made (hidden) under this prefix's fonts:
// no static text, button, check box, radio button or group box clips its text. The windows
// the class library makes for the program find their templates in the program.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <sstream>
#include <string>
#include <vector>

#include "classes/win32/gui/base/gui_progress_dialog_ids.h"
#include "classes/win32/gui/dragdrop/utl_file_drop_ids.h"
#include "classes/win32/gui/frames/gui_terminal_ids.h"
#include "classes/win32/gui/virus/thd_vsigload_ids.h"
#include "connection/cnt_resource_ids.h"
#include "dialog_text_fit.h"

namespace {

// The build's Unix path as the path of Wine's drive for the root.
std::string WindowsPath(const char* unixPath) {
    std::string path = std::string("Z:") + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

const char* const kModules[] = {KV_PROGRAM_EXE, KV_SETUP_DLL};

struct Template {
    std::string module;
    std::string name;  // the id, or the name of a template named by text
    std::vector<BYTE> bytes;
};

BOOL CALLBACK CollectTemplate(HMODULE module, LPCSTR, LPSTR name, LONG_PTR found) {
    auto* templates = reinterpret_cast<std::vector<Template>*>(found);
    HRSRC resource = ::FindResourceA(module, name, MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    HGLOBAL loaded = resource ? ::LoadResource(module, resource) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    if (!bytes) return TRUE;
    Template t;
    t.name = IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
    t.bytes.assign(bytes, bytes + ::SizeofResource(module, resource));
    templates->push_back(std::move(t));
    return TRUE;
}

// The dialog templates of one module, read as data (nothing of it runs).
std::vector<Template> TemplatesOf(const char* unixPath) {
    std::vector<Template> templates;
    const std::string path = WindowsPath(unixPath);
    HMODULE module = ::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module) {
        ADD_FAILURE() << path << " could not be read: error " << ::GetLastError();
        return templates;
    }
    ::EnumResourceNamesA(module, MAKEINTRESOURCEA(5) /* RT_DIALOG */, CollectTemplate,
                         reinterpret_cast<LONG_PTR>(&templates));
    ::FreeLibrary(module);
    for (Template& t : templates) t.module = path.substr(path.find_last_of('\\') + 1);
    return templates;
}

bool HasTemplate(const std::vector<Template>& templates, int id) {
    for (const Template& t : templates)
        if (t.name == std::to_string(id)) return true;
    return false;
}

// A template's style, in either form of template (the extended one begins with 1, 0xFFFF).
DWORD* StyleOf(std::vector<BYTE>& bytes) {
    const WORD* words = reinterpret_cast<const WORD*>(bytes.data());
    return reinterpret_cast<DWORD*>(bytes.data() + (words[1] == 0xFFFF ? 12 : 0));
}

TEST(ProgramDialogTexts, EveryTemplateFitsItsTexts) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
    ::LoadLibraryA("riched20.dll");
    // Pages and other child templates are made inside a hidden window of their own.
    HWND holder = ::CreateWindowExA(0, "Static", "holder", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(holder, nullptr);

    int made = 0;
    std::ostringstream clippedTexts;
    for (const char* module : kModules) {
        for (Template& t : TemplatesOf(module)) {
            SCOPED_TRACE(t.module + " dialog " + t.name);
            *StyleOf(t.bytes) &= ~static_cast<DWORD>(WS_VISIBLE);
            HWND dialog = kv_test::MakeDialog(reinterpret_cast<const DLGTEMPLATE*>(t.bytes.data()), holder);
            if (!dialog) {
                ADD_FAILURE() << "the dialog could not be made: error " << ::GetLastError();
                continue;
            }
            ++made;
            const std::vector<kv_test::Clipped_Text> clipped = kv_test::FindClippedTexts(dialog);
            if (!clipped.empty())
                clippedTexts << t.module << " dialog " << t.name << ":\n" << kv_test::DescribeClippedTexts(clipped);
            ::DestroyWindow(dialog);
        }
    }
    ::DestroyWindow(holder);
    EXPECT_GT(made, 0) << "no dialog template was found";
    EXPECT_EQ(clippedTexts.str(), "") << "texts their controls clip:\n" << clippedTexts.str();
}

TEST(ProgramDialogTexts, TheProgramCarriesTheTemplatesOfItsWindows) {
    const std::vector<Template> templates = TemplatesOf(KV_PROGRAM_EXE);
    struct Case {
        const char* window;
        int id;
    } cases[] = {
        {"the registration failure", IDD_REGISTRATION_FAIL},
        {"the progress of a signature load", IDD_PROGRESS_DIALOG},
        {"the terminal of a connection", IDD_TERMINAL},
    };
    for (const Case& c : cases) EXPECT_TRUE(HasTemplate(templates, c.id)) << c.window << " (" << c.id << ")";

    // The signature load's dialog shows its icon (the program's default entry icon has its
    // number); a right-button drop of files asks with its menu what to do.
    HMODULE program = ::LoadLibraryExA(WindowsPath(KV_PROGRAM_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(::FindResourceA(program, MAKEINTRESOURCEA(IDI_VIRUS_FILTER), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */),
              nullptr);
    EXPECT_NE(::FindResourceA(program, MAKEINTRESOURCEA(IDR_DROP_LINK_POPUP), MAKEINTRESOURCEA(4) /* RT_MENU */),
              nullptr);
    ::FreeLibrary(program);
}

}  // namespace
