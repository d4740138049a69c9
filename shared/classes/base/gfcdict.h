// Gfc_Dictionary<V,K>: (value, key) entries in the order of Add, found by a linear scan with
// K's equality. Keys are not checked for duplicates: look-ups and removals act on the first
// entry with an equal key. Note the argument order: the value type comes first.
#pragma once

#include <utility>

#include "classes/base/exc_logic.h"
#include "classes/base/exc_runtime.h"
#include "classes/base/gfcdynar.h"

template <class V, class K>
class Gfc_Dictionary_Entry {
public:
    Gfc_Dictionary_Entry() : value(), key(), valid(1) {}
    Gfc_Dictionary_Entry(const V& value, const K& key) : value(value), key(key), valid(1) {}

    V value;
    K key;
    int valid;  // 1 in every entry the dictionary writes
};

template <class V, class K>
class Gfc_Dictionary : public Gfc_DynArray<Gfc_Dictionary_Entry<V, K>> {
public:
    using Entry = Gfc_Dictionary_Entry<V, K>;

    explicit Gfc_Dictionary(int initialCapacity = 0)
        : Gfc_DynArray<Entry>(initialCapacity, 4), position(0), found(false), nextKey() {}

    // Appends the entry at index count and returns it.
    Entry& Add(const K& key, const V& value) {
        Entry entry(value, key);  // built first, so a failing copy leaves the table alone
        const int index = this->count;
        this->SetSize(index + 1);
        this->elements[index] = std::move(entry);
        return this->elements[index];
    }

    // The value of the first entry with an equal key; Exc_Object_Not_Found when there is none.
    V& Lookup(const K& key) {
        const int index = IndexOf(key);
        found = index >= 0;
        if (!found) EXC_THROW(new Exc_Object_Not_Found);
        return this->elements[index].value;
    }

    // On a hit copies the value out and returns true; otherwise leaves it alone and returns
    // false.
    bool Lookup(const K& key, V& value) {
        const int index = IndexOf(key);
        found = index >= 0;
        if (found) value = this->elements[index].value;
        return found;
    }

    // Removes the first entry with an equal key; Exc_Object_Not_Found when there is none.
    void Remove(const K& key) {
        const int index = IndexOf(key);
        if (index < 0) EXC_THROW(new Exc_Object_Not_Found);
        this->RemoveAt(index);
    }

    // The key at the iteration position (a copy kept until the next call); with advance set
    // the position moves on. A position outside the entries throws
    // Exc_Out_Of_Range (0, count - 1, position).
    K& GetNext(bool advance) {
        if (position < 0 || position >= this->count)
            EXC_THROW(new Exc_Out_Of_Range(0, this->count - 1, position));
        nextKey = this->elements[position].key;
        if (advance) ++position;
        return nextKey;
    }

    // 0 restarts an iteration over the keys.
    void SetPosition(int index) { position = index; }
    int GetPosition() const { return position; }
    // The result of the last look-up.
    bool WasFound() const { return found; }

private:
    int IndexOf(const K& key) const {
        for (int i = 0; i < this->count; ++i)
            if (this->elements[i].key == key) return i;
        return -1;
    }

    int position;  // next entry of an iteration
    bool found;    // result of the last look-up
    K nextKey;     // what GetNext returns a reference to
};
