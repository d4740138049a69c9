// Gfc_Obj_Ptr<T>: an owning pointer whose copy moves ownership: the source is left empty.
// An array of them that grows therefore moves its objects into the new storage. Reaching
// through an empty one throws Exc_Null_Ptr.
#pragma once

#include <type_traits>

#include "classes/base/exc_runtime.h"

template <class T>
class Gfc_Obj_Ptr {
public:
    Gfc_Obj_Ptr() : object(nullptr) {}
    // Takes ownership of the object. Explicit, so that no raw pointer is taken over unseen.
    explicit Gfc_Obj_Ptr(T* object) : object(object) {}
    Gfc_Obj_Ptr(Gfc_Obj_Ptr& other) : object(other.object) { other.object = nullptr; }
    Gfc_Obj_Ptr(Gfc_Obj_Ptr&& other) noexcept : object(other.object) { other.object = nullptr; }
    ~Gfc_Obj_Ptr() { Reset(); }

    // Deletes the held object, then takes the other's; the other is left empty.
    Gfc_Obj_Ptr& operator=(Gfc_Obj_Ptr& other) { return Take(other); }
    Gfc_Obj_Ptr& operator=(Gfc_Obj_Ptr&& other) noexcept { return Take(other); }

    // Deletes the object; the pointer is empty afterwards.
    void Reset() {
        static_assert(std::has_virtual_destructor<T>::value,
                      "objects are deleted through T: T needs a virtual destructor");
        T* old = object;
        object = nullptr;
        delete old;
    }

    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }

    // For holders of a lazily made member: the object, made with T's default constructor on
    // first use.
    T& GetOrCreate() {
        if (!object) object = new T;
        return *object;
    }

    // The object or null; ownership stays here.
    T* Get() const { return object; }
    bool IsEmpty() const { return object == nullptr; }

private:
    Gfc_Obj_Ptr& Take(Gfc_Obj_Ptr& other) {
        if (this == &other) return *this;
        T* taken = other.object;
        other.object = nullptr;
        if (taken != object) Reset();  // two holders of one object must not delete it here
        object = taken;
        return *this;
    }
    T* Checked() const {
        if (!object) EXC_THROW(new Exc_Null_Ptr);
        return object;
    }

    T* object;  // owned; null when empty
};
