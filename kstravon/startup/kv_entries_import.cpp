/*
 * Parses a stream of items separated by white space and inserts its entries and icons into two
 * tables. ReadText is the one tokenizer: ReadInt converts its result, and Kv_ReadEntriesFile
 * combines both into items for a callback, which in Kv_ImportEntries builds the records. A reading
 * failure ends the whole run, because the start of the next item is then unknown; a refused
 * insertion costs only that item.
 */
#include "startup/kv_entries_import.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

#include "classes/base/exc_base.h"
#include "entries/aps_kestravon_entry_container.h"
#include "icons/aps_entry_icon_container.h"

namespace {

void SkipBlanks(std::istream& in) {
    while (in && std::isspace(in.peek())) in.get();
}

// One word, or a double-quoted text; false at the end or for a text too long.
bool ReadText(std::istream& in, CString& text) {
    SkipBlanks(in);
    std::string value;
    int c = in.peek();
    if (c == EOF) return false;
    if (c == '"') {
        in.get();
        while ((c = in.get()) != EOF && c != '"') {
            // A text of exactly 1024 characters passes; one more character makes the read fail.
            if (value.size() >= static_cast<size_t>(Kv_Longest_Import_Text)) return false;
            value.push_back(static_cast<char>(c));
        }
        if (c != '"') return false;
    } else {
        // The blank after a word stays in the stream: SkipLine needs the newline after an unknown
        // kind, or it would drop the following line as well.
        while ((c = in.peek()) != EOF && !std::isspace(c)) {
            if (value.size() >= static_cast<size_t>(Kv_Longest_Import_Text)) return false;
            value.push_back(static_cast<char>(in.get()));
        }
    }
    text = CString(value.c_str(), static_cast<int>(value.size()));
    return true;
}

bool ReadInt(std::istream& in, int& value) {
    CString text;
    if (!ReadText(in, text) || text.IsEmpty()) return false;
    char* end = nullptr;
    // long is 32 bits here and saturates: the wider type sees a number beyond int.
    const long long number = std::strtoll(text, &end, 10);
    // "12x" stops at the x and 3000000000 exceeds INT_MAX, so both are refused and value stays
    // untouched.
    if (*end != '\0' || number < INT_MIN || number > INT_MAX) return false;
    value = static_cast<int>(number);
    return true;
}

void SkipLine(std::istream& in) { in.ignore(Kv_Longest_Import_Text, '\n'); }

// Inserts the record; false (the failure logged) when the table refuses it.
template <class Table, class Record>
bool InsertLogged(Table& table, Record& record) {
    try {
        table.Insert(&record);
        return true;
    } catch (CException* e) {
        // The cast finds the program's own exceptions, which can log themselves. MFC throws by
        // pointer, so the object is released with Delete after its last use.
        if (auto* own = dynamic_cast<Exc_Exception*>(e)) own->LogCatch(__FILE__, __LINE__);
        e->Delete();
        return false;
    }
}

}  // namespace

int Kv_ReadEntriesFile(std::istream& in, const std::function<void(const Kv_Entries_File_Item&)>& take) {
    int count = 0;
    for (;;) {
        int kind = 0;
        if (!ReadInt(in, kind)) break;
        // A fresh item each round keeps fields of the previous kind from leaking into this one,
        // and a break before take drops a half-read item.
        Kv_Entries_File_Item item;
        if (kind == Kv_Entries_File_Item::Entry) {
            item.kind = Kv_Entries_File_Item::Entry;
            if (!ReadText(in, item.name) || !ReadInt(in, item.iconId) || !ReadText(in, item.text)) break;
        } else if (kind == Kv_Entries_File_Item::BuiltInIcon) {
            item.kind = Kv_Entries_File_Item::BuiltInIcon;
            if (!ReadInt(in, item.iconId) || !ReadInt(in, item.iconNumber)) break;
        } else if (kind == Kv_Entries_File_Item::FileIcon) {
            item.kind = Kv_Entries_File_Item::FileIcon;
            if (!ReadInt(in, item.iconId) || !ReadText(in, item.text)) break;
        } else {
            SkipLine(in);
            continue;
        }
        take(item);
        ++count;
    }
    return count;
}

Kv_Entries_Import_Result Kv_ImportEntries(std::istream& in, Aps_Kestravon_Entry_Container& entries,
                                          Aps_Entry_Icon_Container& icons) {
    Kv_Entries_Import_Result result;
    Kv_ReadEntriesFile(in, [&](const Kv_Entries_File_Item& item) {
        if (item.kind == Kv_Entries_File_Item::Entry) {
            Aps_Kestravon_Entry entry(item.name, item.text, item.iconId);
            if (InsertLogged(entries, entry))
                ++result.entries;
            else
                ++result.refused;
            return;
        }
        std::unique_ptr<Aps_Entry_Icon> icon;
        // A built-in number out of range, such as 63 or -1, leaves icon empty, and the item is
        // counted as refused.
        if (item.kind == Kv_Entries_File_Item::FileIcon)
            icon.reset(new Aps_Entry_Icon(item.iconId, item.text));
        else if (item.iconNumber >= 0 && item.iconNumber < Aps_Entry_Icon::kBuiltInCount)
            icon.reset(new Aps_Entry_Icon(
                item.iconId, static_cast<long>(Aps_Entry_Icon::kFirstBuiltInResource + item.iconNumber)));
        // The counter advances once for every icon item, taken or not.
        const int next = icons.nextId();
        // The id is drawn before this test; drawing it only for 0 would change the ids that later
        // icons receive.
        if (icon && item.iconId == 0) icon->setId(next);
        if (icon && InsertLogged(icons, *icon))
            ++result.icons;
        else
            ++result.refused;
    });
    return result;
}
