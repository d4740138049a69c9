// The extension's library and object: loaded through the program's own registration, its
// class object and unloading, its six interfaces, and what Initialize and IPersistFile::Load
// make of real entry files (a stale one is deleted).
#include <shlobj.h>

#include <functional>

#include "kv_dll_entry_guard.h"

#include "foldhook_test_support.h"

namespace kv_test {
namespace {

using Fh_Object = Foldhook_Test;

// Reads the default value of the class's InProcServer32 key, the path COM loads the library from.
// A failed read returns "<missing>", so a comparison with it fails with a readable text instead of
// an empty one.
std::string RegisteredServer() {
    const std::string key = std::string("CLSID\\") + Aps_Foldhook_Class_Id + "\\InProcServer32";
    char value[MAX_PATH] = "";
    // The call reads this as the buffer's size in bytes and writes the length back, so it has to
    // be set before each use.
    LONG size = sizeof value;
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), value, &size) != ERROR_SUCCESS) return "<missing>";
    return value;
}

TEST_F(Fh_Object, TheProgramsRegistrationNamesTheBuiltLibrary) {
    const std::string server = RegisteredServer();
    EXPECT_EQ(FolderOf(WindowsPath(KV_PROGRAM)) + "\\kvfoldhk.Dll", server);
    // Creating an object makes COM load the library. Only then does the process have a module
    // whose path can be compared with the registered one.
    Com<IUnknown> object;
    ASSERT_EQ(S_OK, Create(IID_IUnknown, object));
    char loaded[MAX_PATH] = "";
    ::GetModuleFileNameA(Extension(), loaded, MAX_PATH);
    // Compared without regard to letter case, because the loader may spell the same path
    // differently.
    EXPECT_EQ(0, lstrcmpiA(server.c_str(), loaded));
}

using Get_Class_Object = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
using Can_Unload_Now = HRESULT(WINAPI*)();

// The library's exports, called directly and not through COM, so that a test sees the library's
// own answers and its own count of living objects.
struct Entry_Points {
    Get_Class_Object getClassObject;
    Can_Unload_Now canUnloadNow;
};

Entry_Points EntryPointsOf(HMODULE extension) {
    return {ProcOf<Get_Class_Object>(extension, "DllGetClassObject"),
            ProcOf<Can_Unload_Now>(extension, "DllCanUnloadNow")};
}

TEST_F(Fh_Object, AnotherClassIdIsNotAvailable) {
    const Entry_Points entry = EntryPointsOf(Extension());
    ASSERT_NE(nullptr, entry.getClassObject);
    CLSID other = FoldhookClassId();
    // Flipping the lowest bit gives an id that differs from the registered one in a single bit, so
    // the whole id has to be compared.
    other.Data1 ^= 1;
    // Starts as a non-null value, so that the null found afterwards proves the failing call wrote
    // it.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE, entry.getClassObject(other, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);
    object = reinterpret_cast<void*>(1);
    // The class is right here and only the interface is wrong, which has to give a different error
    // from an unknown class.
    EXPECT_EQ(E_NOINTERFACE, entry.getClassObject(FoldhookClassId(), IID_IShellFolder, &object));
    EXPECT_EQ(nullptr, object);
}

TEST_F(Fh_Object, CannotUnloadWhileAFactoryOrAnObjectLives) {
    const Entry_Points entry = EntryPointsOf(Extension());
    // The counting below starts from nothing: an object left over from elsewhere would already
    // give S_FALSE here.
    ASSERT_EQ(S_OK, entry.canUnloadNow());
    IClassFactory* factory = nullptr;
    ASSERT_EQ(S_OK, entry.getClassObject(FoldhookClassId(), IID_IClassFactory, reinterpret_cast<void**>(&factory)));
    // A factory never released keeps the library.
    EXPECT_EQ(S_FALSE, entry.canUnloadNow());
    IUnknown* object = nullptr;
    // An interface pointer of another kind may be kept as IUnknown because every COM interface
    // begins with its methods. It is used for nothing but Release.
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IContextMenu, reinterpret_cast<void**>(&object)));
    // Any non-null outer pointer asks for aggregation, so the factory itself serves. IID_IUnknown
    // is the one interface COM allows in that case, which leaves the outer pointer as the only
    // reason to refuse.
    IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
    void* aggregated = reinterpret_cast<void*>(1);
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer, IID_IUnknown, &aggregated));
    EXPECT_EQ(nullptr, aggregated);
    // No LockServer(FALSE) follows, and the last check still expects S_OK: the lock is accepted
    // but does not hold the library.
    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    // A count of 0 shows that neither the created object nor the refused aggregation kept a
    // reference to the factory.
    EXPECT_EQ(0u, factory->Release());
    EXPECT_EQ(S_FALSE, entry.canUnloadNow());  // the object still lives
    EXPECT_EQ(0u, object->Release());
    EXPECT_EQ(S_OK, entry.canUnloadNow());
}

TEST_F(Fh_Object, ThousandObjectsComeAndGoWithoutLeaks) {
    const Entry_Points entry = EntryPointsOf(Extension());
    const std::string path = WriteEntryFile("Ann");
    // The entry has to exist before the first cycle, since Load deletes a file whose entry is gone
    // and later cycles would have nothing to load.
    MakeEntry("Ann");
    // One full life of an object: both holders release their references when the lambda returns,
    // so nothing is left between rounds.
    auto cycle = [&] {
        Com<IPersistFile> object;
        ASSERT_EQ(S_OK, Create(IID_IPersistFile, object));
        ASSERT_EQ(S_OK, object->Load(Wide(path).c_str(), STGM_READ));
        Com<IContextMenu> menu;
        ASSERT_EQ(S_OK, object->QueryInterface(IID_IContextMenu, menu.Receive()));
    };
    for (int i = 0; i < 20; ++i) cycle();  // the first uses make what lasts (tables, caches)
    DWORD before = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &before);
    for (int i = 0; i < 1000; ++i) {
        cycle();
        // An ASSERT inside the lambda leaves only the lambda. Without this check a failure would
        // be repeated up to a thousand times.
        if (HasFailure()) return;
    }
    DWORD after = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &after);
    // Asked before the library is freed, because entry holds addresses inside it that are no
    // longer valid afterwards.
    EXPECT_EQ(S_OK, entry.canUnloadNow());
    // Five handles are allowed for noise. A leak of one handle per object would add about 1000.
    EXPECT_LE(after, before + 5) << "handles before " << before << ", after " << after;
    // COM unloads the library once it says it may, and loads it again for the next object.
    ::CoFreeUnusedLibrariesEx(0, 0);
    EXPECT_EQ(nullptr, Extension());
    // What was planted in the library's memory went with it, so the seams are put in again before
    // the last cycle loads a new copy.
    InstallSeams();
    cycle();
}

TEST_F(Fh_Object, AnswersItsSixInterfacesFromOneObject) {
    Com<IUnknown> object;
    ASSERT_EQ(S_OK, Create(IID_IUnknown, object));
    struct Case {
        const IID* iid;
        const char* name;
    } cases[] = {{&IID_IContextMenu, "IContextMenu"}, {&IID_IShellExtInit, "IShellExtInit"},
                 {&IID_IExtractIconA, "IExtractIconA"}, {&IID_IPersistFile, "IPersistFile"},
                 {&IID_IShellCopyHookA, "ICopyHookA"}, {&IID_IDropTarget, "IDropTarget"}};
    for (const Case& c : cases) {
        Com<IUnknown> part;
        ASSERT_EQ(S_OK, object->QueryInterface(*c.iid, part.Receive())) << c.name;
        // Each part leads back to the same object.
        Com<IUnknown> identity;
        ASSERT_EQ(S_OK, part->QueryInterface(IID_IUnknown, identity.Receive())) << c.name;
        // COM promises equal pointers for one object only when both were asked for as IUnknown.
        // Pointers to its other interfaces may differ.
        EXPECT_EQ(object.Get(), identity.Get()) << c.name;
    }
    Com<IUnknown> none;
    EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(IID_IShellFolder, none.Receive()));
    // Only the ANSI form of the icon interface is offered, so the wide one is refused like an
    // unrelated interface.
    EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(IID_IExtractIconW, none.Receive()));
    EXPECT_FALSE(none);
}

TEST_F(Fh_Object, InitializeTakesExactlyOneEntryFile) {
    MakeEntry("Ann");
    MakeEntry("Bob");
    const std::string ann = WriteEntryFile("Ann");
    const std::string bob = WriteEntryFile("Bob");
    Com<IShellExtInit> one;
    EXPECT_EQ(S_OK, InitializedOn({ann}, one));
    Com<IShellExtInit> two;
    // The object is handed out even though Initialize failed, which lets the menu be asked for
    // below.
    EXPECT_EQ(E_FAIL, InitializedOn({ann, bob}, two));
    // A menu only for the one entry.
    Com<IContextMenu> menu;
    ASSERT_EQ(S_OK, two->QueryInterface(IID_IContextMenu, menu.Receive()));
    HMENU host = ::CreatePopupMenu();
    // The code part of the result tells the host how many command ids were used, so 0 means
    // nothing was added.
    EXPECT_EQ(0, HRESULT_CODE(menu->QueryContextMenu(host, 0, 100, 200, CMF_NORMAL)));
    EXPECT_EQ(0, ::GetMenuItemCount(host));
    ::DestroyMenu(host);
    EXPECT_EQ(E_INVALIDARG, one->Initialize(nullptr, nullptr, nullptr));
}

TEST_F(Fh_Object, AStaleEntryFileIsDeletedOnInitializeAndOnLoad) {
    MakeEntry("Ann");
    // No entry is made for Gone or Left, which makes their files stale. Only Ann has one.
    const std::string first = WriteEntryFile("Gone");
    const std::string second = WriteEntryFile("Left");
    const std::string kept = WriteEntryFile("Ann");
    Com<IShellExtInit> object;
    // Deleting a stale file counts as success, so the caller sees no error and has to look at the
    // menu to notice.
    EXPECT_EQ(S_OK, InitializedOn({first}, object));
    EXPECT_FALSE(FileExists(first));
    Com<IPersistFile> persist;
    ASSERT_EQ(S_OK, Create(IID_IPersistFile, persist));
    EXPECT_EQ(S_OK, persist->Load(Wide(second).c_str(), STGM_READ));
    EXPECT_FALSE(FileExists(second));
    // The same object loads a second file after a stale one, so what the first load left behind
    // must not affect it.
    EXPECT_EQ(S_OK, persist->Load(Wide(kept).c_str(), STGM_READ));
    EXPECT_TRUE(FileExists(kept));
    // A stale file gets no menu.
    Com<IContextMenu> menu;
    ASSERT_EQ(S_OK, object->QueryInterface(IID_IContextMenu, menu.Receive()));
    HMENU host = ::CreatePopupMenu();
    EXPECT_EQ(0, HRESULT_CODE(menu->QueryContextMenu(host, 0, 100, 200, CMF_NORMAL)));
    ::DestroyMenu(host);
}

TEST_F(Fh_Object, FilesThatAreNoEntryFilesAreLeftAloneWithoutAMenu) {
    MakeEntry("Ann");
    // The damaged text breaks off before its brackets close and the plain one has none. The last
    // is closed, but its name steps up to the parent folder.
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing", m_scratch + "\\Missing.kvl"},
        {"damaged", WriteScratchFile("Damaged.kvl", "((3 ,0 ,An")},
        {"not framed", WriteScratchFile("Plain.kvl", "Ann")},
        {"unsafe name", WriteScratchFile("Unsafe.kvl", "((6 ,0 ,..\\Ann) ,2)")},
    };
    for (const Case& c : cases) {
        Com<IPersistFile> persist;
        ASSERT_EQ(S_OK, Create(IID_IPersistFile, persist));
        // Load answers S_OK even for a file that is not there. What sets these cases apart from a
        // good file is the empty menu.
        EXPECT_EQ(S_OK, persist->Load(Wide(c.path).c_str(), STGM_READ)) << c.what;
        if (std::string(c.what) != "missing") {
            EXPECT_TRUE(FileExists(c.path)) << c.what;
        }
        Com<IContextMenu> menu;
        ASSERT_EQ(S_OK, persist->QueryInterface(IID_IContextMenu, menu.Receive()));
        HMENU host = ::CreatePopupMenu();
        EXPECT_EQ(0, HRESULT_CODE(menu->QueryContextMenu(host, 0, 100, 200, CMF_NORMAL))) << c.what;
        ::DestroyMenu(host);
    }
}

TEST_F(Fh_Object, PersistFileAnswersOnlyLoad) {
    Com<IPersistFile> persist;
    ASSERT_EQ(S_OK, Create(IID_IPersistFile, persist));
    CLSID id;
    EXPECT_EQ(E_FAIL, persist->GetClassID(&id));
    // S_FALSE means unchanged, so a caller that asks first has no reason to try Save.
    EXPECT_EQ(S_FALSE, persist->IsDirty());
    EXPECT_EQ(E_FAIL, persist->Save(L"x.kvl", TRUE));
    EXPECT_EQ(E_FAIL, persist->SaveCompleted(L"x.kvl"));
    LPOLESTR name = nullptr;
    EXPECT_EQ(E_FAIL, persist->GetCurFile(&name));
}

}  // namespace
}  // namespace kv_test

namespace kv_test {
namespace {

// The reporter is a plain function pointer and cannot carry a test's own data, so the reports go
// to one shared list. A test has to clear it before it plants anything.
std::vector<std::string>& GuardReports() {
    static std::vector<std::string> reports;
    return reports;
}

void WINAPI RecordGuardReport(const char* entry, const char* what) { GuardReports().push_back(std::string(entry) + ": " + what); }

// A failure inside a method reaches the shell as a failure code, never as an exception.
TEST_F(Fh_Object, AFailureInsideAMethodIsReportedAndAnswered) {
    MakeEntry("Ann");
    const std::string file = WriteEntryFile("Ann");
    Com<IShellExtInit> init;
    // The object is set up before any failure is planted, so that only the calls in the table
    // fail.
    ASSERT_EQ(S_OK, InitializedOn({file}, init));
    Com<IContextMenu> menu;
    ASSERT_EQ(S_OK, init->QueryInterface(IID_IContextMenu, menu.Receive()));
    using Guard_Seam = KvEntryReporter(WINAPI*)(const char*, KvEntryReporter);
    const auto seam = ProcOf<Guard_Seam>(Extension(), "KvEntryGuardSeam");
    ASSERT_NE(nullptr, seam);
    GuardReports().clear();
    const struct {
        const char* entry;
        std::function<HRESULT()> call;
    } cases[] = {
        {"Com_KvFoldhook::QueryContextMenu",
         [&] {
             HMENU host = ::CreatePopupMenu();
             const HRESULT result = menu->QueryContextMenu(host, 0, 100, 200, CMF_NORMAL);
             ::DestroyMenu(host);
             return result;
         }},
        {"Com_KvFoldhook::Initialize", [&] { return init->Initialize(nullptr, nullptr, nullptr); }},
        {"DllCanUnloadNow", [&] { return ProcOf<HRESULT(WINAPI*)()>(Extension(), "DllCanUnloadNow")(); }},
    };
    for (const auto& c : cases) {
        seam(c.entry, &RecordGuardReport);
        // Without the plant, Initialize would answer E_INVALIDARG for its null arguments, so
        // E_OUTOFMEMORY shows that the planted failure was what came back.
        EXPECT_EQ(E_OUTOFMEMORY, c.call()) << c.entry;
    }
    // Takes out both the plant and the pointer to this test's reporter, before the ordinary call
    // below.
    seam(nullptr, nullptr);
    ASSERT_EQ(3u, GuardReports().size());
    EXPECT_EQ("Com_KvFoldhook::QueryContextMenu: out of memory", GuardReports()[0]);
    // Once the plant is gone the method works again.
    HMENU host = ::CreatePopupMenu();
    // The result is the highest id offset used plus one. With the first id at 100, 8 means the ids
    // reach up to 107.
    EXPECT_EQ(8, HRESULT_CODE(menu->QueryContextMenu(host, 0, 100, 200, CMF_NORMAL)));
    ::DestroyMenu(host);
}

}  // namespace
}  // namespace kv_test
