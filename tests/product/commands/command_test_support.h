// What the command tests share: a menu item that records what a command makes of it, a
// selection of several entries, and the program starts a command asked for.
#pragma once

#include <afxwin.h>

#include <string>
#include <utility>
#include <vector>

#include "classes/records/frmiter.h"
#include "entries/aps_kestravon_entry.h"
#include "program/aps_program_start.h"

namespace kv_test {

// The item's state as the command left it.
class Recording_Cmd_UI : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    void SetCheck(int check) override { checked = check; }
    void SetText(LPCTSTR text) override { this->text = text; }

    bool enabled = true;
    int checked = -1;
    std::string text;
};

// Several selected entries, as a list hands them to a command.
class Entry_Selection : public Frm_Iterator_Base {
public:
    explicit Entry_Selection(std::vector<Aps_Kestravon_Entry> entries) : m_entries(std::move(entries)) {}
    int GetCount() override { return static_cast<int>(m_entries.size()); }
    void First() override { m_index = 0; }
    void Last() override { m_index = m_entries.size(); }
    void Next() override { ++m_index; }
    bool IsDone() override { return m_index >= m_entries.size(); }
    Gfc_Contained* Current() override { return IsDone() ? nullptr : &m_entries[m_index]; }
    Frm_Container_Base* GetContainer() override { return nullptr; }
    void ForEach(Gfc_Unary_Function<Gfc_Contained, void>& function) override {
        for (Aps_Kestravon_Entry& entry : m_entries) function(&entry);
    }

private:
    std::vector<Aps_Kestravon_Entry> m_entries;
    size_t m_index = 0;
};

// Records every program start ("<program> <arguments>") instead of starting anything, for
// the scope of the object.
class Recorded_Starts {
public:
    Recorded_Starts()
        : m_scope(Aps_ProgramStarterHook(), [this](const CString& program, const CString& arguments) {
              starts.push_back(std::string(program) + " " + std::string(arguments));
              return true;
          }) {}
    std::vector<std::string> starts;

private:
    Osc_Hook_Scope<Aps_Program_Starter> m_scope;
};

}  // namespace kv_test
