// Process-wide replaceable behaviours and objects.
//
// Osc_Hook<Behaviour> holds one behaviour the program installs while it starts (a runner of
// modal dialogs, a question put to the user, a source of figures) and a test replaces with
// its own. Every such seam of the class library and the product is one of these:
//
//   Osc_Hook<std::function<int(CWnd&)>> g_modalRunner;   // at file scope, no constructor runs
//   ...
//   g_modalRunner.Set(RunDialog);                          // the program, while it starts
//   if (auto run = g_modalRunner.Get()) run(dialog);       // the user of the seam
//
//   Osc_Hook_Scope installed(g_modalRunner, answerOk);     // a test: the previous one comes back
//
// A hook is constant-initialised and has no destructor, so it is usable from the first line
// of the program to the last, whatever order the files' objects are made and taken down in,
// and by threads still running while the process ends. What it holds is a copy on the heap
// that the hook owns; the last behaviour installed is never destroyed.
//
// Osc_Process_Wide<T>() gives the one object of type T of the process, made at its first use
// and never destroyed, for process-wide tables and their locks: a file-scope object with a
// destructor would be taken down while threads of the program may still use it.
#pragma once

#include <utility>

#include "classes/base/osc_sync.h"

template <class Behaviour>
class Osc_Hook {
public:
    constexpr Osc_Hook() noexcept = default;
    Osc_Hook(const Osc_Hook&) = delete;
    Osc_Hook& operator=(const Osc_Hook&) = delete;

    // A copy of the installed behaviour; a default Behaviour (an empty function, a null
    // pointer) when none was installed. The copy is the caller's: a Set meanwhile does not
    // change it.
    Behaviour Get() const {
        Osc_Spin_Hold hold(m_lock);
        return m_value ? *m_value : Behaviour();
    }

    // Installs the behaviour; answers the one it replaces (a default Behaviour when none was
    // installed), so that whoever installs for a while can put it back.
    Behaviour Set(Behaviour value) {
        Behaviour* fresh = new Behaviour(std::move(value));
        Behaviour* previous;
        {
            Osc_Spin_Hold hold(m_lock);
            previous = m_value;
            m_value = fresh;
        }
        if (!previous) return Behaviour();
        Behaviour replaced(std::move(*previous));
        delete previous;
        return replaced;
    }

private:
    mutable Osc_Spin_Lock m_lock;
    Behaviour* m_value OSC_PT_GUARDED_BY(m_lock) OSC_GUARDED_BY(m_lock) = nullptr;
};

// Installs a behaviour from its making to the end of its scope, then puts back what was
// installed before (tests, and a window that answers a question while it is open).
template <class Behaviour>
class Osc_Hook_Scope {
public:
    template <class Value>
    Osc_Hook_Scope(Osc_Hook<Behaviour>& hook, Value&& value)
        : m_hook(hook), m_previous(hook.Set(Behaviour(std::forward<Value>(value)))) {}
    ~Osc_Hook_Scope() { m_hook.Set(std::move(m_previous)); }
    Osc_Hook_Scope(const Osc_Hook_Scope&) = delete;
    Osc_Hook_Scope& operator=(const Osc_Hook_Scope&) = delete;

private:
    Osc_Hook<Behaviour>& m_hook;
    Behaviour m_previous;
};

template <class Behaviour, class Value>
Osc_Hook_Scope(Osc_Hook<Behaviour>&, Value&&) -> Osc_Hook_Scope<Behaviour>;

template <class T>
T& Osc_Process_Wide() {
    static T* const object = new T();  // never destroyed: see above
    return *object;
}
