#include "classes/win32/gui/lists/thd_external_updates.h"

#include <sstream>
#include <string>
#include <vector>

#include "classes/base/stm_ios_list.h"
#include "classes/records/gfcextup.h"

namespace {

// How long a read waits before the worker looks at its stop flag again.
constexpr DWORD kReadWaitMs = 100;

}  // namespace

Thd_External_Updates::Thd_External_Updates(Thd_External_Updates_Target* target) : m_target(target) {}

Thd_External_Updates::~Thd_External_Updates() = default;

CString Thd_External_Updates::mailslotName(const CString& deviceText) {
    for (const char* prefix : {"MBX_SERVER ", "MBX_CLIENT "}) {
        const CString start(prefix);
        if (deviceText.Left(start.GetLength()) == start) return deviceText.Mid(start.GetLength());
    }
    return deviceText;
}

bool Thd_External_Updates::start(Gfc_Contained* record) {
    m_record.reset(record);
    Gfc_External_Update_Interface* external = dynamic_cast<Gfc_External_Update_Interface*>(record);
    if (!external) return false;
    m_mailslot = mailslotName(external->GetServerDeviceName());
    if (m_mailslot.IsEmpty()) return false;
    // The view waits for the end and deletes the object.
    m_bAutoDelete = FALSE;
    return CreateThreadUnderCaller() != FALSE;
}

BOOL Thd_External_Updates::InitInstance() {
    // A mailslot another window holds already leaves this one without records, not without
    // its thread.
    m_slot.Reset(::CreateMailslotA(m_mailslot, 0, kReadWaitMs, nullptr));
    return Thd_Worker::InitInstance();
}

int Thd_External_Updates::Run() {
    std::vector<char> buffer(kMaxMessage);
    while (!m_stop) {
        if (!m_slot) {
            ::Sleep(kReadWaitMs);
            continue;
        }
        DWORD read = 0;
        if (::ReadFile(m_slot.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
            if (!m_stop) handle(buffer.data(), read);
            continue;
        }
        if (::GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
            // Too long for any record: taken out of the slot and dropped.
            DWORD next = 0;
            if (::GetMailslotInfo(m_slot.Get(), nullptr, &next, nullptr, nullptr) && next != MAILSLOT_NO_MESSAGE) {
                std::vector<char> drop(next);
                ::ReadFile(m_slot.Get(), drop.data(), next, &read, nullptr);
            }
        }
    }
    return 0;
}

void Thd_External_Updates::handle(const char* text, DWORD length) {
    if (!m_record || !m_target) return;
    std::istringstream is(std::string(text, length));
    Stm_Ios_List::Add(is, kMessageFlags);
    std::unique_ptr<Gfc_Contained> record(m_record->Clone(false));
    record->Read(is);
    const bool good = !is.fail();
    Stm_Ios_List::Remove(is);
    // A damaged message is dropped; the next one may be whole.
    if (good) m_target->addRecord(*record);
}

void Thd_External_Updates::Stop() { m_stop = true; }

int Thd_External_Updates::ExitInstance() {
    m_slot.Reset();
    return Thd_Worker::ExitInstance();
}
