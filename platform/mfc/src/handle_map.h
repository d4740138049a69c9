// One thread's map from system handles to the objects that wrap them. Permanent entries
// belong to whoever attached them; temporary objects are made on demand for handles that
// nobody attached and belong to the map, which deletes them when asked (at idle time and
// when the thread ends). Only the owning thread touches a map, so it has no lock. Handles are
// kept in their one full form (afx_window_handles.h): either form of a handle finds its object.
#pragma once

#include <unordered_map>

#include "afx_window_handles.h"

template <class Handle, class Object>
class KvHandleMap {
public:
    typedef Object* (*MakeTemporaryFn)(Handle h);
    typedef void (*DropTemporaryFn)(Object* pObject);  // detaches the handle, then deletes

    KvHandleMap(MakeTemporaryFn make, DropTemporaryFn drop) : make_(make), drop_(drop) {}
    ~KvHandleMap() { DeleteTemporaries(); }
    KvHandleMap(const KvHandleMap&) = delete;
    KvHandleMap& operator=(const KvHandleMap&) = delete;

    Object* FromHandle(Handle h) {
        if (h == nullptr) return nullptr;
        if (Object* p = LookupPermanent(h)) return p;
        const Handle key = KvFullHandle(h);
        auto it = temporary_.find(key);
        if (it != temporary_.end()) return it->second;
        Object* p = make_(h);
        temporary_[key] = p;
        return p;
    }

    Object* LookupPermanent(Handle h) const {
        auto it = permanent_.find(KvFullHandle(h));
        return it == permanent_.end() ? nullptr : it->second;
    }

    bool IsTemporary(const Object* p, Handle h) const {
        auto it = temporary_.find(KvFullHandle(h));
        return it != temporary_.end() && it->second == p;
    }

    void SetPermanent(Handle h, Object* p) { permanent_[KvFullHandle(h)] = p; }

    // Forgets the permanent entry of h when it is p.
    void RemovePermanent(Handle h, const Object* p) {
        auto it = permanent_.find(KvFullHandle(h));
        if (it != permanent_.end() && it->second == p) permanent_.erase(it);
    }

    void DeleteTemporaries() {
        // Dropping one object may create or drop others (a window's destructor asks the
        // maps), so take the current set out first.
        while (!temporary_.empty()) {
            std::unordered_map<Handle, Object*> batch;
            batch.swap(temporary_);
            for (auto& entry : batch) drop_(entry.second);
        }
    }

private:
    MakeTemporaryFn make_;
    DropTemporaryFn drop_;
    std::unordered_map<Handle, Object*> permanent_;
    std::unordered_map<Handle, Object*> temporary_;
};
