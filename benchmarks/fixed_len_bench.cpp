// Throughput of fixed-length record files: inserts, finds by key, updates and removals of
// 10,000 records in 300-byte slots in one file, and the same in a ring of 1,000 records,
// beside a baseline measured in the same run: as many 300-byte slots written and read at
// their offsets with plain file calls, no store. Prints operations per second and each as a
// share of the plain slot operations; nothing is asserted. The files go to a scratch folder
// under the temporary folder, removed at the end.
//
//   fixed_len_bench [records] [ring capacity]
#include <afx.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "classes/win32/records/filfixco.h"
#include "classes/records/filfixif.h"
#include "classes/base/gfccast.h"
#include "classes/base/stm_manip.h"
#include "support/bench_baseline.h"
#include "support/bench_clock.h"
#include "kv_scoped_handle.h"

using namespace kv_bench;

namespace {

CString g_folder;
int g_ringCapacity = 0;

// A record shaped like a deliveries-log entry: a numeric key, text, and its own place in the
// file, about 285 bytes of a 300-byte slot.
class Bench_Record : public Gfc_Contained, public Fil_Fixed_Len_Interface {
public:
    Bench_Record() = default;
    Bench_Record(int key, char fill) : key(key), text(fill, 250) {}

    std::istream& Read(std::istream& is) override {
        is >> Stm_InOpen >> key >> Stm_InSeparator;
        std::string read;
        while (is && std::isalpha(is.peek())) read += static_cast<char>(is.get());
        text = read.c_str();
        is >> Stm_InSeparator;
        Fil_Fixed_Len_Interface::Read(is);
        return is >> Stm_InClose;
    }
    std::ostream& Write(std::ostream& os) const override {
        os << Stm_OutOpen << key << Stm_OutSeparator << static_cast<const char*>(text) << Stm_OutSeparator;
        Fil_Fixed_Len_Interface::Write(os);
        return os << Stm_OutClose;
    }
    int Compare(const Gfc_Contained& other) const override {
        const int otherKey = Gfc_Reference_Cast<const Bench_Record>(other).key;
        return key < otherKey ? -1 : key > otherKey ? 1 : 0;
    }
    Gfc_Contained* Clone(bool copy) const override { return copy ? new Bench_Record(*this) : new Bench_Record; }
    void Assign(const Gfc_Contained& other) override { *this = Gfc_Reference_Cast<const Bench_Record>(other); }

    int GetRecordLength() const override { return 300; }
    int GetRingCapacity() const override { return g_ringCapacity; }
    const CString& GetDirectory() override {
        SetDirectory(g_folder);
        return Fil_Fixed_Len_Interface::GetDirectory();
    }
    CString GetBaseName() const override { return g_ringCapacity ? "BenchRing" : "BenchFile"; }

    int key = 0;
    CString text;
};

const int kSlotLength = 300;

// The baseline: count slots of a scratch file written, then read, each at its offset with
// plain file calls. Seconds for the 2 * count operations.
double PlainSlotSeconds(int count) {
    const CString path = g_folder + "\\PlainSlots.Dat";
    KvScopedHandle file(
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return 0;
    std::vector<char> slot(kSlotLength, 'a');
    const auto seek = [&](int i) {
        LARGE_INTEGER at;
        at.QuadPart = 50 + static_cast<LONGLONG>(kSlotLength) * i;
        SetFilePointerEx(file.Get(), at, nullptr, FILE_BEGIN);
    };
    DWORD done = 0;
    const double seconds = SecondsOf([&] {
        for (int i = 0; i < count; ++i) {
            seek(i);
            WriteFile(file.Get(), slot.data(), kSlotLength, &done, nullptr);
        }
        for (int i = 0; i < count; ++i) {
            seek(i);
            ReadFile(file.Get(), slot.data(), kSlotLength, &done, nullptr);
        }
    });
    file.Reset();
    DeleteFileA(path);
    return seconds;
}

// Inserts count records and keeps the copies that carry their positions (as records copied
// out of a store do); then finds, updates and removes the ones still held.
void Run(const char* name, int count, int ringCapacity) {
    std::printf("%s:\n", name);
    const Baseline plain("  plain slot write or read", PlainSlotSeconds(count), 2.0 * count, "ops");
    const auto Report = [&](const char* what, int operations, double seconds) {
        plain.PrintBeside((std::string("  ") + what).c_str(), seconds, operations);
    };
    g_ringCapacity = ringCapacity;
    Bench_Record prototype;
    Fil_Fixed_Len_Container store(&prototype);
    std::vector<Bench_Record> held;
    held.reserve(static_cast<std::size_t>(count));

    Report("insert", count, SecondsOf([&] {
               for (int key = 0; key < count; ++key) {
                   Bench_Record record(key, 'a');
                   store.Insert(&record);
                   held.push_back(prototype);
               }
           }));
    // A ring keeps only its newest records.
    if (ringCapacity > 0 && static_cast<int>(held.size()) > ringCapacity)
        held.erase(held.begin(), held.end() - ringCapacity);
    const int live = static_cast<int>(held.size());
    if (store.GetCount() != live) std::printf("  count %d, expected %d\n", store.GetCount(), live);

    Report("find by key (position known)", live, SecondsOf([&] {
               for (Bench_Record& key : held) store.Find(&key);
           }));
    const int scans = live < 100 ? live : 100;
    Report("find by key (scan)", scans, SecondsOf([&] {
               for (int i = 0; i < scans; ++i) {
                   Bench_Record key;
                   key.key = held[static_cast<std::size_t>(live - 1 - i * (live / scans))].key;
                   store.Find(&key);
               }
           }));
    Report("update (find + update)", live, SecondsOf([&] {
               for (Bench_Record& key : held) {
                   store.Find(&key);
                   Bench_Record changed(key.key, 'b');
                   store.Update(&changed);
               }
           }));
    Report("remove by key", live, SecondsOf([&] {
               for (Bench_Record& key : held) store.Remove(&key);
           }));
    if (store.GetCount() != 0) std::printf("  %d records left\n", store.GetCount());
    store.Refresh();
    DeleteFileA(Fil_Fixed_Len_Container::MakePath(prototype, ""));
}

}  // namespace

int main(int argc, char** argv) {
    const int records = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int ring = argc > 2 ? std::atoi(argv[2]) : 1000;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    g_folder.Format("%skv_fixed_len_bench_%lu", temp, GetCurrentProcessId());
    CreateDirectoryA(g_folder, nullptr);
    int result = 0;
    try {
        Run("one file", records, 0);
        Run("ring", records, ring);
    } catch (CException* e) {
        char text[512] = {};
        e->GetErrorMessage(text, sizeof text);
        std::printf("failed: %s\n", text);
        e->Delete();
        result = 1;
    }
    RemoveDirectoryA(g_folder);
    return result;
}
