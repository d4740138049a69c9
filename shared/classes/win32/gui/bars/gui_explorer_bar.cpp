/*
 * Lets the user browse drives and folders in one list, with a combo box of places above it.
 * OnCreate only builds the controls and posts a message; OnFirstShow then picks the starting
 * place. Every move, from a row, the combo box or the up button, goes through navigateTo, which
 * binds the list to the drive table or the file table, records the current folder and rebuilds the
 * places. A watcher reports changes in the shown folder, and OnDestroy saves the place and ends
 * the watcher.
 */
#include "classes/win32/gui/bars/gui_explorer_bar.h"

#include <shlobj.h>

#include <memory>
#include <vector>

#include "classes/base/exc_base.h"
#include "classes/base/exc_runtime.h"
#include "classes/gui/gui_list_control_settings.h"

IMPLEMENT_DYNAMIC(Gui_Explorer_Bar, Gui_File_Management_Bar)

BEGIN_MESSAGE_MAP(Gui_Explorer_Bar, Gui_File_Management_Bar)
    ON_WM_CREATE()
    ON_WM_SETFOCUS()
    ON_WM_DESTROY()
    ON_MESSAGE(Gui_Explorer_Bar::kFirstShowMessage, OnFirstShow)
    ON_MESSAGE(Gui_Explorer_Bar::kFolderChangedMessage, OnFolderChanged)
    ON_CBN_SELCHANGE(ID_GUI_EXPLORER_PLACES, OnPlacesSelChange)
    ON_CONTROL(CBN_CLOSEUP, ID_GUI_EXPLORER_PLACES, OnPlacesCloseUp)
END_MESSAGE_MAP()

namespace {

// An item-id list the shell allocated, freed with the scope.
struct Owned_IDList {
    LPITEMIDLIST list;
    explicit Owned_IDList(LPITEMIDLIST itemIds) : list(itemIds) {}
    // The list can be null when a path leads to no item or an item has no parent, so users of this
    // struct test it first.
    ~Owned_IDList() { Bse_Shell_Object::FreeIDList(list); }
    // A copy would free the same list a second time.
    Owned_IDList(const Owned_IDList&) = delete;
    Owned_IDList& operator=(const Owned_IDList&) = delete;
};

void RemoveAll(Frm_Container_Base& table) {
    while (table.GetCount() > 0) {
        // GetFirst puts the cursor on a record before each removal, since RemoveCurrent works on
        // the cursor's record.
        table.GetFirst();
        table.RemoveCurrent();
    }
}

TBBUTTON Button(int image, int command, BYTE state, BYTE style) {
    TBBUTTON button = {};
    button.iBitmap = image;
    button.idCommand = command;
    button.fsState = state;
    button.fsStyle = style;
    return button;
}

}  // namespace

// The base is given false whatever deleteSelf says; the flag is kept here and acted on in
// PostNcDestroy.
Gui_Explorer_Bar::Gui_Explorer_Bar(bool deleteSelf) : Gui_File_Management_Bar(false), m_deleteSelf(deleteSelf) {}

Gui_Explorer_Bar::~Gui_Explorer_Bar() {
    // This covers a bar whose OnDestroy never ran; after OnDestroy the call finds no watcher and
    // does nothing.
    stopWatching();
    Bse_Shell_Object::FreeIDList(m_myComputer);
    m_myComputer = nullptr;
}

BOOL Gui_Explorer_Bar::create(CWnd* parent, LPCTSTR windowName, DWORD style, DWORD exStyle, UINT id,
                              const CString& settingsName, const CString& defaultFolder, bool ignoreSavedPlace,
                              CCreateContext* context) {
    // These are stored before the window is made because WM_CREATE arrives inside Create, and
    // OnCreate already reads the settings name.
    m_settingsName = settingsName;
    m_defaultFolder = defaultFolder;
    m_ignoreSavedPlace = ignoreSavedPlace;
    return DTKControlBar::Create(parent, windowName, style, exStyle, id, context);
}

void Gui_Explorer_Bar::createToolBar() {
    auto places = std::make_unique<Gui_ComboBox_ToolBar>(1);
    places->setUpdateTarget(this);
    // m_toolBar owns the toolbar. m_placesTool is a second pointer to the same object under its
    // derived type, so it must never be deleted and goes stale if m_toolBar is replaced.
    m_placesTool = places.get();
    m_toolBar = std::move(places);
}

int Gui_Explorer_Bar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (Gui_File_Management_Bar::OnCreate(lpCreateStruct) == -1) return -1;
    setCaption(IDS_GUI_EXPLORER_CAPTION);
    if (m_placesTool && m_placesTool->m_hWnd) {
        TBBUTTON placeholder = Button(0, ID_GUI_EXPLORER_PLACES, TBSTATE_ENABLED, TBSTYLE_SEP);
        // addComboBox needs an existing button to turn into its placeholder, so this one is
        // inserted first.
        m_placesTool->insertButton(0, &placeholder);
        m_placesTool->addComboBox(0, Gui_ComboBox_ToolBar::kDropDownList, kPlacesRect, ID_GUI_EXPLORER_PLACES);
        // The three view buttons form a check group, where pressing one releases the others; the
        // list view starts as the pressed one. The up button starts disabled.
        TBBUTTON buttons[] = {
            Button(0, 0, 0, TBSTYLE_SEP),
            Button(GUI_BAR_IMAGE_UP_ONE_LEVEL, ID_GUI_BAR_UP_ONE_LEVEL, 0, TBSTYLE_BUTTON),
            Button(0, 0, 0, TBSTYLE_SEP),
            Button(GUI_BAR_IMAGE_LARGE_ICONS, ID_GUI_BAR_LARGE_ICONS_VIEW, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP),
            Button(GUI_BAR_IMAGE_LIST, ID_GUI_BAR_LIST_VIEW, TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECKGROUP),
            Button(GUI_BAR_IMAGE_DETAILS, ID_GUI_BAR_DETAILS_VIEW, TBSTATE_ENABLED, TBSTYLE_CHECKGROUP),
        };
        // Position 0 belongs to the combo box. The position moves on only after a successful
        // insert: if the button meant for 3 fails, the next one takes 3 and no gap is left.
        int at = 1;
        for (TBBUTTON& button : buttons)
            if (m_placesTool->insertButton(at, &button)) ++at;
        CRect client;
        GetClientRect(&client);
        // The toolbar's content has changed since the base class made it, so the sizing is run
        // again with the present client area.
        OnSize(SIZE_RESTORED, client.Width(), client.Height());
    }
    m_list.setViewAllowed(LVS_SMALLICON, false);
    m_list.setName(m_settingsName);
    // Posting puts off the first navigation until the creation has returned and messages are being
    // handled.
    PostMessage(kFirstShowMessage);
    return 0;
}

// ---- The first place and the place kept --------------------------------------------------------

LRESULT Gui_Explorer_Bar::OnFirstShow(WPARAM, LPARAM) {
    LPITEMIDLIST myComputer = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &myComputer)) || !myComputer)
        EXC_THROW(new Exc_Null_Ptr);
    // An earlier list is freed first, so the message may arrive more than once without a leak.
    Bse_Shell_Object::FreeIDList(m_myComputer);
    m_myComputer = myComputer;

    loadPlace();
    if (!m_place.isAtMyComputer()) {
        Owned_IDList folder(Bse_Shell_Object::IDListFromPath(m_place.getFolder()));
        if (folder.list) {
            navigateTo(folder.list);
            return 0;
        }
    }
    // A place kept at My Computer, or one that no longer exists, gives way to the bar's own
    // folder while that folder is there; otherwise the bar opens at My Computer.
    if (!m_defaultFolder.IsEmpty()) {
        Owned_IDList folder(Bse_Shell_Object::IDListFromPath(m_defaultFolder));
        if (folder.list) {
            navigateTo(folder.list);
            return 0;
        }
    }
    navigateTo(m_myComputer);
    return 0;
}

void Gui_Explorer_Bar::openPlaceTable(Gui_Explorer_Bar_Settings_Container& table) const { table.SetQualifier(m_settingsName); }

void Gui_Explorer_Bar::loadPlace() {
    // Without a settings name nothing is loaded or saved, and m_place stays as it is.
    if (m_settingsName.IsEmpty()) return;
    m_place = Gui_Explorer_Bar_Settings();
    Gui_Explorer_Bar_Settings_Container table;
    openPlaceTable(table);
    // A stored record wins unless the caller asked to ignore it. Otherwise the default folder
    // becomes the place, and with neither the fresh m_place stands.
    if (!m_ignoreSavedPlace && table.GetCount() > 0) {
        if (Gui_Explorer_Bar_Settings* stored = table.GetFirst()) m_place.Assign(*stored);
    } else if (!m_defaultFolder.IsEmpty()) {
        m_place.setFolder(m_defaultFolder);
    }
}

void Gui_Explorer_Bar::savePlace() {
    if (m_settingsName.IsEmpty()) return;
    // The folder is replaced only while one is shown and has a path. A bar closed at My Computer
    // therefore keeps the folder set earlier in m_place, next to the flag saying where it was.
    if (!m_place.isAtMyComputer()) {
        CString path;
        if (m_currentFolder.GetPath(path) && !path.IsEmpty()) m_place.setFolder(path);
    }
    Gui_Explorer_Bar_Settings_Container table;
    openPlaceTable(table);
    // The first save inserts a record and later ones update it; GetFirst puts the cursor on the
    // record that Update changes.
    if (table.GetCount() == 0) {
        table.Insert(&m_place);
    } else {
        table.GetFirst();
        table.Update(&m_place);
    }
}

// ---- Navigation ---------------------------------------------------------------------------------

void Gui_Explorer_Bar::navigateTo(LPCITEMIDLIST place) {
    if (!place) return;
    // Anything that is not My Computer is shown as a folder. As long as m_myComputer is null, that
    // holds for every place.
    if (!m_myComputer || Bse_Shell_Object::CompareIDLists(place, m_myComputer) != 0) {
        m_place.setAtMyComputer(false);
        m_files.SetFolder(place);
        m_files.SetListMode(SFGAO_FILESYSTEM);
        // Sorting and view style are carried over only when the list changes between the drive and
        // file tables, not from folder to folder or on the first binding. It has to happen before
        // bindContainer, while the list still has the old table's settings.
        if (m_list.getContainer() && m_list.getContainer() != &m_files) carryViewState(Gui_Explorer_File());
        m_list.bindContainer(&m_files);
        watch(place);
    } else {
        m_place.setAtMyComputer(true);
        m_drives.SetFolder(place);
        m_drives.SetListMode(SFGAO_FILESYSTEM);
        if (m_list.getContainer() && m_list.getContainer() != &m_drives) carryViewState(Gui_Explorer_Drive());
        m_list.bindContainer(&m_drives);
    }
    // rebuildPlaces reads m_currentFolder to build the chain of folders and to select the shown
    // place, so it is set first.
    m_currentFolder.SetIDList(place);
    m_currentFolder.refresh();
    rebuildPlaces();
}

void Gui_Explorer_Bar::carryViewState(const Gfc_Contained& freshRow) {
    // The row serves only to name its kind's settings. It is cloned because freshRow is const and
    // the interface is used through a non-const pointer.
    std::unique_ptr<Gfc_Contained> row(freshRow.Clone(false));
    Gui_ListCtrl_Interface* side = dynamic_cast<Gui_ListCtrl_Interface*>(row.get());
    if (!side) EXC_THROW(new Exc_Null_Ptr);
    // For a list named "Bar" and a row kind named "Files" the qualifier is "Bar Files"; with an
    // unnamed list it is just "Files".
    CString qualifier = m_list.getName();
    if (!qualifier.IsEmpty()) qualifier += " ";
    qualifier += side->getSettingsName();
    row.reset();

    Gui_List_Control_Settings_Container table;
    table.SetQualifier(qualifier);
    // Starting from the stored settings keeps the values that are not carried over; only sort
    // column, direction and view style are replaced below.
    Gui_List_Control_Settings settings;
    const bool stored = table.GetCount() > 0;
    if (stored)
        if (Gui_List_Control_Settings* first = table.GetFirst()) settings = *first;
    const Gui_List_Control_Settings& current = m_list.getSettings();
    settings.setSortColumn(current.getSortColumn());
    settings.setAscending(current.isAscending());
    settings.setViewStyle(m_list.getViewStyle());
    if (stored) {
        table.GetFirst();
        table.Update(&settings);
    } else {
        table.Insert(&settings);
    }
}

void Gui_Explorer_Bar::rebuildPlaces() {
    // The places are built from nothing at each move. For C:\A\B the rows are My Computer at
    // indent 0, C: at 1, A at 2, B at 3, and the remaining drives at 1.
    RemoveAll(m_places);
    Gui_Shell_Folder work;
    work.SetIDList(m_myComputer);
    work.refresh();
    work.setIndent(0);
    m_places.Insert(&work);

    // A bar that opened in a folder has not shown the drives yet, so the drive table is filled
    // here.
    if (m_drives.GetCount() == 0 && m_myComputer) {
        m_drives.SetFolder(m_myComputer);
        m_drives.SetListMode(SFGAO_FILESYSTEM);
        m_drives.Refresh();
    }
    for (int index = 0; index < m_drives.GetCount(); ++index) {
        // A copy: the drive table's cursor moves while the chain is built.
        const Bse_Shell_Object drive(m_drives.GetAt(index)->GetIDList());
        work.SetIDList(drive.GetIDList());
        work.refresh();
        work.setIndent(1);
        if (!m_places.Contains(&work)) m_places.Insert(&work);
        // Only the drive that holds the current folder gets more rows than its own.
        if (!drive.IsAncestorOf(m_currentFolder)) continue;
        // The folders from the current one up to the drive, then shown from the drive down.
        std::vector<Gui_Shell_Folder> chain;
        Gui_Shell_Folder folder(m_currentFolder);
        // For C:\A\B the chain collects B, then A, and the reversed loop below gives A indent 2
        // and B indent 3. At the drive itself the chain stays empty. A folder without a parent
        // ends the loop too, so it cannot run on.
        while (Bse_Shell_Object::CompareIDLists(folder.GetIDList(), drive.GetIDList()) != 0) {
            chain.push_back(folder);
            Owned_IDList parent(Bse_Shell_Object::ParentOf(folder.GetIDList()));
            if (!parent.list) break;
            folder.SetIDList(parent.list);
        }
        int indent = 2;
        for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
            link->refresh();
            link->setIndent(indent++);
            if (!m_places.Contains(&*link)) m_places.Insert(&*link);
        }
    }
    // setContainer and selectRecord throw for a combo box without a window, so this is tested
    // first. The table goes in before the selection, which is looked up in it.
    if (m_placesTool && m_placesTool->getComboBox(0) && m_placesTool->getComboBox(0)->m_hWnd) {
        m_placesTool->setContainer(0, &m_places, false);
        m_placesTool->selectRecord(0, m_currentFolder);
    }
}

void Gui_Explorer_Bar::watch(LPCITEMIDLIST place) {
    CString path;
    // A place without a file system path cannot be watched; a watcher already running is left on
    // its earlier folder.
    if (!Bse_Shell_Object(place).GetPath(path) || path.IsEmpty()) return;
    if (m_watcher && m_watcher->IsActive()) {
        // One watcher a bar: the running one moves to the new folder.
        m_watcher->ChangeFolder(path, false);
        return;
    }
    // A watcher that exists but is no longer active is ended and released before a new one takes
    // its place.
    stopWatching();
    auto watcher = std::make_unique<Thd_Folder_Change_Notify>();
    // If the start fails, the local pointer frees the watcher and m_watcher stays empty; the bar
    // then works without change messages.
    if (!watcher->StartWatching(path, false, m_hWnd, kFolderChangedMessage, true)) return;
    m_watcher = std::move(watcher);
    // Moving a running watcher to another folder is not counted.
    ++m_watchersStarted;
}

void Gui_Explorer_Bar::stopWatching() {
    if (!m_watcher) return;
    m_watcher->Stop();
    // The object is released only after this wait, which has no time limit and so blocks the
    // caller until the watcher has ended.
    m_watcher->WaitForDeath(INFINITE);
    m_watcher.reset();
}

LRESULT Gui_Explorer_Bar::OnFolderChanged(WPARAM, LPARAM) {
    // navigateTo does not stop the watcher on the way to My Computer, so messages about the last
    // folder can still arrive and are ignored there.
    if (!m_place.isAtMyComputer() && m_list.m_hWnd) m_list.Reload();
    return 0;
}

// ---- Rows and places the user picks --------------------------------------------------------------

bool Gui_Explorer_Bar::isAtTop() { return m_place.isAtMyComputer(); }

void Gui_Explorer_Bar::openItem(int row) {
    try {
        Gfc_Contained* record = m_list.getRecord(row);
        if (!record) return;
        if (m_place.isAtMyComputer()) {
            // The record is copied first because navigateTo binds the list anew and refills tables
            // while it still uses the item-id list.
            m_spareDrive.Assign(*record);
            navigateTo(m_spareDrive.GetIDList());
        } else {
            m_spareFile.Assign(*record);
            // Opening a row that is a plain file does nothing here.
            if (m_spareFile.isFolder()) navigateTo(m_spareFile.GetIDList());
        }
    } catch (Exc_Exception* e) {
        // A row that went or a folder that cannot be listed: the bar stays where it was.
        e->Delete();
    }
}

void Gui_Explorer_Bar::upOneLevel() {
    Owned_IDList parent(Bse_Shell_Object::ParentOf(m_files.GetFolder()));
    if (parent.list) navigateTo(parent.list);
}

void Gui_Explorer_Bar::OnPlacesSelChange() {
    if (!m_placesTool) EXC_THROW(new Exc_Null_Ptr);
    const auto* place = dynamic_cast<const Gui_Shell_Folder*>(m_placesTool->getSelectedRecord(0));
    // Null covers both no selection and a record of another type.
    if (!place) return;
    // A copy: the places are built anew while the bar moves there.
    const Bse_Shell_Object target(place->GetIDList());
    navigateTo(target.GetIDList());
}

void Gui_Explorer_Bar::OnPlacesCloseUp() {
    // Once the drop-down closes, the keyboard goes back to the file list.
    if (m_list.m_hWnd) m_list.SetFocus();
}

bool Gui_Explorer_Bar::getToolTipText(UINT id, NMHDR* header) {
    if (id != ID_GUI_EXPLORER_PLACES) return Gui_File_Management_Bar::getToolTipText(id, header);
    // The tooltip control asks in wide or ANSI form, and the structure has to match the code. With
    // hinst set and a resource id as the text, the control loads the string itself.
    if (header->code == TTN_NEEDTEXTW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
        info->hinst = AfxGetResourceHandle();
        info->lpszText = MAKEINTRESOURCEW(IDS_GUI_EXPLORER_PLACES);
    } else {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
        info->hinst = AfxGetResourceHandle();
        info->lpszText = MAKEINTRESOURCEA(IDS_GUI_EXPLORER_PLACES);
    }
    return true;
}

// ---- Focus and the end -----------------------------------------------------------------------------

void Gui_Explorer_Bar::OnSetFocus(CWnd* pOldWnd) {
    Gui_File_Management_Bar::OnSetFocus(pOldWnd);
    // The bar passes the focus on, so activating it lets the user work in the list at once.
    if (m_list.m_hWnd) m_list.SetFocus();
}

void Gui_Explorer_Bar::OnDestroy() {
    // The place is saved first, and the watcher is ended before the base clean-up, since it sends
    // its messages to this window.
    savePlace();
    stopWatching();
    Gui_File_Management_Bar::OnDestroy();
}

void Gui_Explorer_Bar::PostNcDestroy() {
    Gui_File_Management_Bar::PostNcDestroy();
    // Once: a bar the control bar's own clean-up deletes is gone already.
    if (m_deleteSelf && !m_bAutoDelete) delete this;
}
