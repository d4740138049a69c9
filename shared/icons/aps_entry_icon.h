// Aps_Entry_Icon: one icon an entry can be shown with: one of the program's own icons (an icon
// resource) or the first icon of an icon file the user added. Icons live in the icon table
// ("\Icon Table", one registry value per icon, named by its id in decimal); entries refer to
// them by id. The record also draws itself with the marks that show an entry's state.
//
// Text form (registry stream): < 1 >(id ,from file ,resource id ,icon file)<line end>
// e.g. "< 1 >(5 ,0 ,1619 ,(0 ,0 ,))" for a built-in icon, "< 1 >(70 ,1 ,0 ,(11 ,0 ,C:\Ann.ico))"
// for an icon file. Reading takes version 1 only (Exc_Database code 10 otherwise) and at most
// MAX_PATH characters of file name; a damaged text fails the stream and leaves the icon as it
// was.
//
// Resources: the default icon 573 (id 0), the 63 further built-in icons 1615-1677 and the four
// state marks 605 (mark 1), 607 (mark 2), 606 (mark 3) and 608 (mark 4), all in
// aps_entry_icons.rc. State mask bits 1, 2, 4 and 8 draw marks 1, 2, 3 and 4.
#pragma once

#include <afx.h>
#include <commctrl.h>

#include <istream>
#include <ostream>

#include "settings/aps_record.h"

class Aps_Entry_Icon_Container;

class Aps_Entry_Icon : public Aps_Registry_Record<Aps_Entry_Icon> {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kTableName = "\\Icon Table";
    // An icon not yet given an id.
    static constexpr int kNoId = -1;
    static constexpr int kDefaultIconId = 0;
    static constexpr UINT kDefaultIconResource = 573;
    static constexpr UINT kFirstBuiltInResource = 1615;
    static constexpr int kBuiltInCount = 63;
    // The resources of marks 1 to 4.
    static constexpr UINT kMarkResources[4] = {605, 607, 606, 608};
    // "The external icon specified by , %1, could not be loaded."
    static constexpr UINT kMissingIconFileMessage = 15294;

    // State mask bits and the marks they draw.
    enum State_Mask { StandardEdition = 1, PlusEdition = 2, Connected = 4, Online = 8 };

    explicit Aps_Entry_Icon(int id = kNoId);
    Aps_Entry_Icon(int id, long resourceId);
    Aps_Entry_Icon(int id, const CString& iconFile);
    Aps_Entry_Icon(const Aps_Entry_Icon& other) = default;
    Aps_Entry_Icon& operator=(const Aps_Entry_Icon& other) = default;
    ~Aps_Entry_Icon() override = default;

    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    // By id: negative, 0 or positive as this id is less than, equal to or greater than the other.
    int Compare(const Gfc_Contained& other) const override;
    // The id in decimal.
    bool GetKeyName(CString& name) override;

    int getId() const { return m_id; }
    void setId(int id) { m_id = id; }
    bool isFromFile() const { return m_fromFile != 0; }
    long getResourceId() const { return m_resourceId; }
    const CString& getIconFile() const { return m_iconFile; }
    // Makes the record the first icon of that file.
    void setIconFile(const CString& path);
    int getListIndex() const { return m_listIndex; }

    // The icon in both sizes (the system's large and small icon sizes), with the marks of the
    // state mask when it is not 0; the caller destroys both. An icon without an id is the default
    // icon. A built-in icon that cannot be loaded throws Exc_Invalid_State ("Icon Loading").
    // An icon file that gives no icon removes this record from the icon table and throws
    // Exc_Application 15294 with the file's path.
    void drawIcon(HICON& large, HICON& small, int stateMask) const;
    // The large icon without marks; the caller destroys it.
    HICON drawIcon() const;

    // ---- List side --------------------------------------------------------------------------
    // Puts the four marks into both image lists as overlays 1 to 4.
    static void prepareImageLists(HIMAGELIST large, HIMAGELIST small);
    // Puts the icon into both image lists, replacing the image at the stored list index or
    // appending one when it is -1, and keeps the new index; -1 when the icon cannot be drawn.
    int addToImageLists(HIMAGELIST large, HIMAGELIST small);
    // Row text: four blanks beside the icon's image.
    static CString getRowText() { return "    "; }

    // ---- Edit side --------------------------------------------------------------------------
    // A dropped icon file becomes a new icon: the next id of the table's counter, the file's
    // full path.
    bool setFromFile(const CString& path, Aps_Entry_Icon_Container& table);

private:
    int m_id;
    unsigned char m_fromFile = 0;
    long m_resourceId = 0;
    CString m_iconFile;
    int m_listIndex = -1;
};
