// Gfc_Factory<B,K>: one entry of a factory table, an identifier paired with a prototype object
// of a class derived from B, owned by the entry. Copying an entry gives the copy a prototype
// of its own (a default object of the prototype's class). Each base class B has one
// process-wide table through which requests, commands and conversation states are made from
// their identifier; it is built on its first use, so registrations may come in any order
// (explicit calls while the program starts, never static initialisers of a library), and it
// is never destroyed, as threads may still make objects from it while the process ends.
//
// B's clone operation (clone or Clone, one boolean argument: copy the contents) makes a new
// object of the prototype's class owned by the caller; specialise Gfc_Factory_Clone for a
// base whose operation is named otherwise.
#pragma once

#include <type_traits>
#include <utility>

#include "classes/base/gfcdynar.h"
#include "classes/base/osc_hook.h"

template <class B, class = void>
struct Gfc_Has_Lower_Clone : std::false_type {};
template <class B>
struct Gfc_Has_Lower_Clone<B, std::void_t<decltype(std::declval<B&>().clone(true))>>
    : std::true_type {};

template <class B>
struct Gfc_Factory_Clone {
    static B* Make(B& prototype, bool copy) {
        if constexpr (Gfc_Has_Lower_Clone<B>::value)
            return prototype.clone(copy);
        else
            return prototype.Clone(copy);
    }
};

template <class B, class K>
class Gfc_Factory_Table;
template <class B, class K>
struct Gfc_Factory_Registry;

template <class B, class K>
class Gfc_Factory {
public:
    Gfc_Factory() : id(), prototype(nullptr) {}
    // Takes ownership of the prototype (which may be null).
    Gfc_Factory(const K& id, B* prototype) : id(id), prototype(prototype) {}
    Gfc_Factory(const Gfc_Factory& other) : id(other.id), prototype(CloneOf(other)) {}
    Gfc_Factory(Gfc_Factory&& other) noexcept
        : id(std::move(other.id)), prototype(other.prototype) {
        other.prototype = nullptr;
    }
    ~Gfc_Factory() { delete prototype; }

    Gfc_Factory& operator=(const Gfc_Factory& other) {
        if (this == &other) return *this;
        B* fresh = CloneOf(other);  // first, so that a failing clone changes nothing
        delete prototype;
        prototype = fresh;
        id = other.id;
        return *this;
    }
    Gfc_Factory& operator=(Gfc_Factory&& other) noexcept {
        if (this == &other) return *this;
        delete prototype;
        prototype = other.prototype;
        other.prototype = nullptr;
        id = std::move(other.id);
        return *this;
    }

    const K& GetId() const { return id; }
    B* GetPrototype() const { return prototype; }

    // The process-wide table of base class B, as Gfc_Factory_Table's operations of the same
    // names. A prototype Find answers stays the table's, and valid for the life of the process,
    // so a new object is cloned from it outside the table's lock: what its constructor takes
    // is never taken under that lock.
    static void Register(const K& id, B* prototype) {
        OnTable([&](Gfc_Factory_Table<B, K>& table) { table.Register(id, prototype); });
    }
    static B* Find(const K& id, bool create) {
        B* prototype = OnTable([&](Gfc_Factory_Table<B, K>& table) { return table.Find(id, false); });
        if (!prototype || !create) return prototype;
        return Gfc_Factory_Clone<B>::Make(*prototype, true);
    }
    // How many registrations the table holds.
    static int GetCount() {
        return OnTable([](Gfc_Factory_Table<B, K>& table) { return table.GetCount(); });
    }

private:
    // Uses the process-wide table under its lock.
    template <class Use>
    static auto OnTable(Use use) {
        Gfc_Factory_Registry<B, K>& registry = Osc_Process_Wide<Gfc_Factory_Registry<B, K>>();
        Osc_Lock hold(registry.lock);
        return use(registry.table);
    }

    static B* CloneOf(const Gfc_Factory& other) {
        return other.prototype ? Gfc_Factory_Clone<B>::Make(*other.prototype, false) : nullptr;
    }

    K id;
    B* prototype;  // owned; may be null
};

// A factory table. It takes no lock of its own: the process-wide table of a base is used
// under the lock beside it (Gfc_Factory_Registry).
template <class B, class K>
class Gfc_Factory_Table : public Gfc_DynArray<Gfc_Factory<B, K>> {
public:
    explicit Gfc_Factory_Table(int growBy = 8) : Gfc_DynArray<Gfc_Factory<B, K>>(0, growBy) {}

    // Appends an entry holding a clone of the prototype; the prototype passed in is deleted
    // (also when cloning fails), so the table keeps only its own copy. An identifier that is
    // already registered gets a second entry, which Find never reaches.
    void Register(const K& id, B* prototype) {
        Gfc_Factory<B, K> passedIn(id, prototype);
        Gfc_Factory<B, K> kept(passedIn);
        const int index = this->count;
        this->SetSize(index + 1);
        this->elements[index] = std::move(kept);
    }

    // The first entry with an equal identifier: its prototype (still owned by the table) when
    // create is false, a new object owned by the caller when it is true. Null when there is no
    // such entry or it has no prototype.
    B* Find(const K& id, bool create) const {
        for (int i = 0; i < this->count; ++i) {
            const Gfc_Factory<B, K>& entry = this->elements[i];
            if (!(entry.GetId() == id)) continue;
            B* prototype = entry.GetPrototype();
            if (!prototype || !create) return prototype;
            return Gfc_Factory_Clone<B>::Make(*prototype, true);
        }
        return nullptr;
    }
};

// The process-wide table of base class B and its lock: registrations come from whichever
// thread first starts a part of the program that registers, while other threads may already
// make objects from the table.
template <class B, class K>
struct Gfc_Factory_Registry {
    Osc_CriticalSection lock;
    Gfc_Factory_Table<B, K> table OSC_GUARDED_BY(lock);
};
