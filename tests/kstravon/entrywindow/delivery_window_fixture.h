// An entry's window with its file collector, for the collector's and the delivery commands'
// tests: Ann's window on its own thread (minimised), the commands registered, and what the
// commands would show or hand to the entry's task recorded instead (message boxes, the note
// and wizard dialogs, the requests).
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "classes/gui/gui_command.h"
#include "classes/win32/base/thd_mngr.h"
#include "classes/win32/gui/dialogs/gui_message_box.h"
#include "deliverycmds/cmd_delivery.h"
#include "entries/aps_kestravon_entry.h"
#include "entries/aps_kestravon_entry_container.h"
#include "entry_test_support.h"
#include "entrywindow/kestravon_main_frame.h"
#include "entrywindow/kestravon_view.h"
#include "entrywindow/thd_kestravon.h"
#include "filecollector/aps_file_collector_bar.h"
#include "filecollector/file_collector_ids.h"
#include "queue/aps_send_entry_container.h"
#include "support/message_box_recorder.h"
#include "support/wait.h"

namespace kv_test {

// A command posted to the window that runs the test's work on the window's thread: everything
// posted to the window before it has been handled once it ran.
constexpr UINT kOnWindowThreadCommand = 0x7E45;

struct Delivery_Record {
    std::mutex lock;
    std::vector<int> requests;     // factory ids, in the order submitted
    std::vector<bool> noteNow;     // the connect-now flag of each cover-note request
    std::vector<int> noteModes;    // the mode of each note shown
    std::vector<int> wizardModes;  // the dialog mode of the entry each wizard ran over
    std::vector<int> wizardPages;  // the page each wizard opened on
    int noteAnswer = IDOK;
    int wizardAnswer = IDCANCEL;
    HANDLE settled = nullptr;
    std::function<void()> work;  // run by the next kOnWindowThreadCommand

    std::vector<int> Requests() {
        std::lock_guard<std::mutex> hold(lock);
        return requests;
    }
};

inline Delivery_Record& Recorded() {
    static Delivery_Record record;
    return record;
}

// The program's message boxes go to the tests' recorder.
inline int WINAPI RecordProgramBox(HWND, LPCSTR text, LPCSTR, UINT style, WORD) { return AfxMessageBox(text, style); }

class On_Window_Thread_Command : public Gui_Command {
public:
    Gui_Command* clone(bool) const override { return new On_Window_Thread_Command; }
    void execute() override {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> hold(Recorded().lock);
            work.swap(Recorded().work);
        }
        if (work) work();
        ::SetEvent(Recorded().settled);
    }
};

class DeliveryWindowTest : public EntryScratchTest {
protected:
    void SetUp() override {
        EntryScratchTest::SetUp();
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        Aps_Kestravon_Entry entry("Ann", "", 2);
        Aps_Kestravon_Entry_Container table;
        table.Insert(&entry);
        static std::once_flag once;
        std::call_once(once, [] {
            DeliveryCmds_Register();
            Gui_Command_Table::Register(kOnWindowThreadCommand, new On_Window_Thread_Command);
        });
        KestravonView::SetCollectorMaker(&Aps_MakeFileCollector);
        Delivery_Record& r = Recorded();
        {
            std::lock_guard<std::mutex> hold(r.lock);
            r.requests.clear();
            r.noteNow.clear();
            r.noteModes.clear();
            r.wizardModes.clear();
            r.wizardPages.clear();
            r.noteAnswer = IDOK;
            r.wizardAnswer = IDCANCEL;
        }
        r.settled = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
        InstallMessageBoxRecorder();
        SetMessageBoxAnswer(IDOK);
        m_systemBox = Gui_Message_Box::setSystemCall(&RecordProgramBox);
        Cmd_Delivery_Base::SetRequestSink([](const Request_Task& request) {
            Delivery_Record& r = Recorded();
            std::lock_guard<std::mutex> hold(r.lock);
            r.requests.push_back(request.GetFactoryId());
        });
        Cmd_Delivery_Base::SetNoteEditor([](Aps_Cover_Note& note, const CString&, HWND) {
            Delivery_Record& r = Recorded();
            std::lock_guard<std::mutex> hold(r.lock);
            r.noteModes.push_back(note.getMode());
            if (r.noteAnswer == IDOK) note.setContent(Gfc_Buffer("{\\rtf1 Here they are.}"));
            return r.noteAnswer;
        });
        Cmd_Instant_Delivery::SetWizardRunner(
            [](Aps_Kestravon_Entry& entry, HWND, int firstPage, std::function<void(HWND)>) {
                Delivery_Record& r = Recorded();
                std::lock_guard<std::mutex> hold(r.lock);
                r.wizardModes.push_back(entry.getDialogMode());
                r.wizardPages.push_back(firstPage);
                return r.wizardAnswer;
            });
    }

    void TearDown() override {
        if (m_frame && ::IsWindow(m_frame)) ::PostMessageA(m_frame, WM_CLOSE, 0, 0);
        EXPECT_TRUE(WaitUntil([] { return Thd_Manager::Instance().FindByName("Ann") == nullptr; }));
        EXPECT_TRUE(WaitUntil([] { return KestravonMainFrame::LiveCount() == 0; }));
        KestravonView::SetCollectorMaker(nullptr);
        Cmd_Delivery_Base::SetRequestSink(nullptr);
        Cmd_Delivery_Base::SetNoteEditor(nullptr);
        Cmd_Instant_Delivery::SetWizardRunner(nullptr);
        Gui_Message_Box::setSystemCall(m_systemBox);
        ::CloseHandle(Recorded().settled);
        ::OleUninitialize();
        EntryScratchTest::TearDown();
    }

    // Opens Ann's window (minimised) and finds its collector.
    bool Open() {
        m_thread = new Thd_Kestravon("Ann");
        if (!m_thread->Start(false)) return false;
        if (!WaitUntil([&] { return (m_frame = ::FindWindowA("Kestravon_Entry:Ann", nullptr)) != nullptr; })) return false;
        if (!Settle()) return false;
        KestravonMainFrame* frame = m_thread->GetMainFrame();
        auto* view = frame ? dynamic_cast<KestravonView*>(frame->GetActiveView()) : nullptr;
        m_bar = view ? dynamic_cast<Aps_File_Collector_Bar*>(view->GetCollector()) : nullptr;
        return m_bar != nullptr;
    }

    // Runs the work on the window's thread (as the window's own handling does) and waits for
    // it, after what was posted to the window before.
    bool OnWindowThread(std::function<void()> work) {
        {
            std::lock_guard<std::mutex> hold(Recorded().lock);
            Recorded().work = std::move(work);
        }
        return ::PostMessageA(m_frame, WM_COMMAND, kOnWindowThreadCommand, 0) &&
               ::WaitForSingleObject(Recorded().settled, kPatienceMs) == WAIT_OBJECT_0;
    }
    // Waits until the window's thread handled what was posted to it so far.
    bool Settle() { return OnWindowThread(nullptr); }
    // Posts the command to the window as its menu would, then waits for it to be handled.
    bool Run(UINT command) { return ::PostMessageA(m_frame, WM_COMMAND, command, 0) && Settle(); }

    // Queues files for Ann as a drop on her entry would.
    static void QueueFiles(std::initializer_list<const char*> paths) {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        for (const char* path : paths) {
            Aps_Send_Entry entry;
            entry.setFile(path);
            queue.Insert(&entry);
        }
    }
    // Takes every file out of Ann's queue.
    static void EmptyQueue() {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        for (int left = queue.GetCount(); left > 0 && queue.GetFirst(); --left) queue.Remove(queue.GetFirst());
    }
    static int QueuedCount() {
        Aps_Send_Entry_Container queue;
        queue.SetQualifier("Ann");
        return queue.GetCount();
    }
    static void SetDeliverySettings(const Aps_Instant_Delivery_Settings::Fields_Data& fields) {
        Aps_Kestravon_Entry_Container table;
        Aps_Kestravon_Entry entry = *table.findByName("Ann");
        entry.getDeliverySettings().fields() = fields;
        table.Update(&entry);
    }
    // A file of the scratch folder with some bytes.
    static std::string MakeFile(const char* name, size_t bytes) {
        const std::string path = Folder("\\") + name;
        HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        std::string data(bytes, 'k');
        DWORD written = 0;
        ::WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
        ::CloseHandle(file);
        return path;
    }

    Gui_Message_Box::System_Call m_systemBox = nullptr;
    Thd_Kestravon* m_thread = nullptr;
    HWND m_frame = nullptr;
    Aps_File_Collector_Bar* m_bar = nullptr;
};

}  // namespace kv_test
