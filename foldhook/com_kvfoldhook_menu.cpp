// The entry file's context menu: the entry's verbs (chat, note, pickup, delivery wizard,
// disconnect), a popup with the other side's address, and properties, delete and rename.
// The first five create the program's command of their id from the entry-command table and
// run it on the entry (they start the program, or post to the entry's window); the last
// three are run here.
#include <afxwin.h>

#include <shlobj.h>

#include <cstring>
#include <string>

#include "classes/base/exc_base.h"
#include "classes/gui/gui_contained_command.h"
#include "cmd_entry_shell_property.h"
#include "com_kvfoldhook.h"
#include "commands/cmd_entry_disconnect.h"
#include "commands/cmd_entry_executor.h"
#include "entries/aps_entry_windows.h"
#include "entries/aps_kestravon_entry_container.h"
#include "fh_menu_texts.h"
#include "fh_module.h"
#include "fh_resource.h"
#include "fh_shell_files.h"

namespace {

// The verbs by their offset from the first menu id.
enum Verb { Chat, Note, Pickup, Wizard, Disconnect, Properties, Delete, Rename };

// The program's commands of the first five verbs.
constexpr UINT kVerbCommands[] = {Cmd_Ext_Chat::kId, Cmd_Ext_Send_Note::kId, Cmd_Ext_Pickup_Queued_Files::kId,
                                  Cmd_Ext_Instant_Delivery::kId, Cmd_Ext_Disconnect::kId};

CString Loaded(UINT id) {
    CString text;
    text.LoadString(id);
    return text;
}

}  // namespace

CString Com_KvFoldhook::AddressText() const {
    if (!m_entry.getCurrentAddress().IsEmpty()) return m_entry.getCurrentAddress();
    if (!m_entry.getConnectSettings().getAddress().IsEmpty()) return m_entry.getConnectSettings().getAddress();
    return Loaded(IDS_CMD_ADDRESS_UNKNOWN);
}

HRESULT Com_KvFoldhook::QueryContextMenu(HMENU menu, UINT position, UINT firstId, UINT lastId, UINT flags) {
    return FhComEntry("Com_KvFoldhook::QueryContextMenu", [&]() -> HRESULT {
        if ((flags & 0x0F) != 0 && (flags & (CMF_VERBSONLY | CMF_EXPLORE)) == 0) return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0);
        // Without an entry, or without room for the verbs' ids, the menu gets nothing.
        if (!menu || !HasEntry() || lastId < firstId || lastId - firstId < kMenuIdCount - 1)
            return MAKE_HRESULT(SEVERITY_SUCCESS, 0, 0);
        if (!m_addressMenu) m_addressMenu = Fh_CreateAddressMenu();
        if (!m_addressMenu) return E_OUTOFMEMORY;
        ::ModifyMenuA(m_addressMenu, 0, MF_BYPOSITION | MF_STRING | MF_DISABLED | MF_GRAYED, 0, AddressText());

        const Fh_Verb_States states{m_entry.isConnected(), Aps_FindEntryWindow(m_entry.getName()) != nullptr};
        UINT at = position;
        for (const Fh_Menu_Item& item : Fh_EntryMenuItems(m_entryName, states)) {
            UINT itemFlags = MF_BYPOSITION | item.flags;
            UINT_PTR id = 0;
            if (item.flags & MF_POPUP)
                id = reinterpret_cast<UINT_PTR>(m_addressMenu);
            else if (!(item.flags & MF_SEPARATOR))
                id = firstId + item.offset;
            if (!::InsertMenuA(menu, at, itemFlags, id, item.flags & MF_SEPARATOR ? nullptr : static_cast<const char*>(item.text)))
                continue;
            // The menu now owns the popup; the next menu gets one of its own.
            if (item.flags & MF_POPUP) m_addressMenu = nullptr;
            ++at;
        }
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, kMenuIdCount);
    });
}

HRESULT Com_KvFoldhook::InvokeCommand(LPCMINVOKECOMMANDINFO info) {
    return FhComEntry("Com_KvFoldhook::InvokeCommand", [&]() -> HRESULT {
        if (!info) return E_INVALIDARG;
        // A verb given by name is none of ours.
        if (!IS_INTRESOURCE(info->lpVerb)) return S_OK;
        const UINT offset = LOWORD(reinterpret_cast<UINT_PTR>(info->lpVerb));
        if (offset >= kMenuIdCount) return E_INVALIDARG;
        if (!HasEntry()) return S_OK;
        if (offset <= Disconnect) return RunEntryCommand(kVerbCommands[offset]);
        if (offset == Delete)
            RunDeleteVerb();
        else
            RunPropertyVerb(offset == Rename);
        return S_OK;
    });
}

HRESULT Com_KvFoldhook::RunEntryCommand(UINT commandId) {
    try {
        Gui_Contained_Command* made = Gui_Contained_Command_Table::Find(commandId, true);
        if (!made) return S_OK;
        std::unique_ptr<Gui_Contained_Command> command(made);
        if (!RefreshEntry()) return S_OK;
        command->setContainer(&Entries(), false);
        command->setItem(&m_entry);
        if (command->isEnabled(nullptr)) command->execute();
    } catch (CException* e) {
        // The program could not be started (or the entry's window not reached): logged, and
        // the user is told.
        Exc_EndException(e, "fhookmnu", __LINE__);
        const CString message = Fh_FormatString(IDS_FH_ERROR_STARTING, m_entryName);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
    return S_OK;
}

void Com_KvFoldhook::RunPropertyVerb(bool rename) {
    try {
        if (!RefreshEntry()) return;
        std::unique_ptr<Cmd_Entry_Shell_Property> command(rename ? new Cmd_Entry_Shell_Rename(m_entryFilePath)
                                                                 : new Cmd_Entry_Shell_Property(m_entryFilePath));
        command->setContainer(&Entries(), false);
        command->setItem(&m_entry);
        if (command->isEnabled(nullptr)) command->execute();
    } catch (CException* e) {
        const CString message =
            Fh_FormatString(rename ? IDS_FH_ERROR_RENAMING : IDS_FH_ERROR_UPDATING, m_entryName, m_entry.getName());
        Exc_EndException(e, "fhookmnu", __LINE__);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
}

void Com_KvFoldhook::RunDeleteVerb() {
    try {
        Fh_DeleteFileSilently(m_entryFilePath);
        if (Entries().containsName(m_entryName)) Entries().removeByName(m_entryName);
        m_entryFound = false;
    } catch (CException* e) {
        const CString message = Fh_FormatString(IDS_FH_ERROR_REMOVING, m_entryName);
        Exc_EndException(e, "fhookmnu", __LINE__);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    }
}

HRESULT Com_KvFoldhook::GetCommandString(UINT_PTR offset, UINT flags, UINT*, LPSTR buffer, UINT size) {
    return FhComEntry("Com_KvFoldhook::GetCommandString", [&]() -> HRESULT {
        if (!(flags & GCS_HELPTEXTA) || !buffer || size == 0) return S_OK;
        const CString help = Fh_VerbHelpText(offset, m_entryName);
        if (flags & GCS_UNICODE)
            Fh_CopyCut(help, reinterpret_cast<wchar_t*>(buffer), size);
        else
            Fh_CopyCut(help, buffer, size);
        return S_OK;
    });
}
