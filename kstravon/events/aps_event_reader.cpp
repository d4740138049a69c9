#include "events/aps_event_reader.h"

#include <windows.h>

#include <sstream>
#include <string>

#include "classes/base/exc_base.h"
#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/stm_flags.h"
#include "classes/base/stm_ios_list.h"

namespace {

void NoteSkipped(const char* why) {
    EXC_END(new Exc_Invalid_State("Aps_Event_Reader::ReadNext", why));
}

}  // namespace

// The slot takes messages of any size: a long one is read past here, not refused to its writer.
Aps_Event_Reader::Aps_Event_Reader() : m_slot(0), m_skipped(0) {}

void Aps_Event_Reader::Open() { m_slot.Open(Aps_Event::GetMailslotName(), Osc_Mail_Box_Server::kNoTimeout); }

void Aps_Event_Reader::Close() { m_slot.Close(); }

void Aps_Event_Reader::Abort() { m_slot.AbortRead(); }

bool Aps_Event_Reader::ReadNext(Aps_Event& event, DWORD timeoutMs) {
    m_slot.SetReadTimeout(timeoutMs);
    char message[kLargestMessage];
    for (;;) {
        DWORD length = 0;
        try {
            length = m_slot.Read(message, sizeof message);
        } catch (Exc_Communication_Error* e) {
            if (e->GetPrimaryError() != ERROR_INSUFFICIENT_BUFFER) throw;
            e->Delete();
            if (!m_slot.DiscardWaitingMessage()) {
                // Too long even to be taken: the slot is made afresh, or nothing after it
                // could ever be read.
                m_slot.Close();
                Open();
            }
            ++m_skipped;
            NoteSkipped("A message longer than a deliveries-log record was dropped.");
            continue;
        }
        if (length == 0) return false;
        // The text form as the sender's communications stream wrote it.
        std::istringstream text(std::string(message, length));
        Stm_Ios_List::Add(text, Stm_Flag_Comm | Stm_Flag_Versioned | Stm_Flag_Delimiters);
        Aps_Event read;
        read.Read(text);
        const bool good = !text.fail() && !text.bad();
        Stm_Ios_List::Remove(text);
        if (good) {
            event = read;
            return true;
        }
        ++m_skipped;
        NoteSkipped("A message that is no deliveries-log record was dropped.");
    }
}
