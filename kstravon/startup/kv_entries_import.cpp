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
            if (value.size() >= static_cast<size_t>(Kv_Longest_Import_Text)) return false;
            value.push_back(static_cast<char>(c));
        }
        if (c != '"') return false;
    } else {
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
    const long number = std::strtol(text, &end, 10);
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
        if (auto* own = dynamic_cast<Exc_Exception*>(e)) own->LogCatch(__FILE__, __LINE__);
        e->Delete();
        return false;
    }
}

}  // namespace

Kv_Entries_Import_Result Kv_ImportEntries(std::istream& in, Aps_Kestravon_Entry_Container& entries,
                                          Aps_Entry_Icon_Container& icons) {
    Kv_Entries_Import_Result result;
    for (;;) {
        int kind = 0;
        if (!ReadInt(in, kind)) break;
        if (kind == 1) {
            CString name, notes;
            int iconId = 0;
            if (!ReadText(in, name) || !ReadInt(in, iconId) || !ReadText(in, notes)) break;
            Aps_Kestravon_Entry entry(name, notes, iconId);
            if (InsertLogged(entries, entry))
                ++result.entries;
            else
                ++result.refused;
        } else if (kind == 2 || kind == 3) {
            int id = 0;
            if (!ReadInt(in, id)) break;
            std::unique_ptr<Aps_Entry_Icon> icon;
            if (kind == 2) {
                int number = 0;
                if (!ReadInt(in, number)) break;
                if (number >= 0 && number < Aps_Entry_Icon::kBuiltInCount)
                    icon.reset(new Aps_Entry_Icon(id, static_cast<long>(Aps_Entry_Icon::kFirstBuiltInResource + number)));
            } else {
                CString file;
                if (!ReadText(in, file)) break;
                icon.reset(new Aps_Entry_Icon(id, file));
            }
            const int next = icons.nextId();
            if (icon && id == 0) icon->setId(next);
            if (icon && InsertLogged(icons, *icon))
                ++result.icons;
            else
                ++result.refused;
        } else {
            SkipLine(in);
        }
    }
    return result;
}
