// Gfc_DynArray<T>: the growable array of the system. Storage grows in whole blocks of growBy
// slots and never shrinks except through RemoveAll with its free flag. Every slot of the
// capacity holds a constructed T (left unset for plain types), so slots beyond the count hold
// default or stale values. Elements are moved into new storage when it grows; for owning
// pointers (Gfc_Obj_Ptr) that moves the objects, leaving the old slots empty.
//
// Misuse throws before anything changes: Exc_Out_Of_Range (0, count, index) for a bad index,
// Exc_Bad_Parameter for a reversed range.
#pragma once

#include <climits>
#include <utility>

#include "classes/base/exc_logic.h"

template <class T>
class Gfc_DynArray {
public:
    // A grow-by below 1 is taken as 1, a negative capacity as 0; the capacity is rounded up to
    // a multiple of grow-by, and no storage is allocated for a capacity of 0.
    explicit Gfc_DynArray(int initialCapacity = 0, int growBy = 8);
    Gfc_DynArray(const Gfc_DynArray& other);
    virtual ~Gfc_DynArray() { delete[] elements; }
    // Storage is replaced (by exactly other's count of slots) only when it is too small.
    Gfc_DynArray& operator=(const Gfc_DynArray& other);

    // Index at or beyond the count first extends the array to index + 1 elements, so writing
    // one past the end appends. A negative index throws Exc_Out_Of_Range.
    T& operator[](int index);
    const T& operator[](int index) const { return GetAt(index); }
    // Never grows: an index outside 0..count-1 throws Exc_Out_Of_Range.
    T& GetAt(int index);
    const T& GetAt(int index) const;

    // A larger count grows the storage (rounded up to a multiple of grow-by); a smaller count
    // only lowers the count, keeping the storage and the dropped elements.
    void SetSize(int newCount);
    // Makes the capacity at least minCapacity (rounded up to a multiple of grow-by) without
    // changing the count; never shrinks. Growing by doubling this way keeps a long run of
    // appends linear where blocks of grow-by would move every element once per block.
    void Reserve(int minCapacity);
    // Removes first..last inclusive (a negative last: first alone) and closes the gap.
    void RemoveAt(int first, int last = -1);
    // Count 0; a non-zero flag also releases the storage.
    void RemoveAll(const int& freeStorage = 0);

    int GetCount() const { return count; }
    int GetCapacity() const { return capacity; }
    int GetGrowBy() const { return growBy; }

protected:
    // n rounded up to a whole number of blocks; beyond what a count can hold it throws
    // Exc_Out_Of_Range (0, INT_MAX, n).
    static int RoundToBlocks(long long n, int block);
    // New storage of newCapacity slots holding the first `count` elements.
    void Reallocate(int newCapacity);

    T* elements;   // null when the capacity is 0
    int capacity;  // slots allocated
    int count;     // 0 <= count <= capacity
    int growBy;    // >= 1
};

template <class T>
int Gfc_DynArray<T>::RoundToBlocks(long long n, int block) {
    long long rounded = n / block * block;
    if (n % block != 0) rounded += block;
    if (n < 0 || rounded > INT_MAX) {
        const long attempted = static_cast<long>(n > INT_MAX ? INT_MAX : n);
        EXC_THROW(new Exc_Out_Of_Range(0, INT_MAX, attempted));
    }
    return static_cast<int>(rounded);
}

template <class T>
Gfc_DynArray<T>::Gfc_DynArray(int initialCapacity, int growBy_)
    : elements(nullptr), capacity(0), count(0), growBy(growBy_ < 1 ? 1 : growBy_) {
    int wanted = RoundToBlocks(initialCapacity < 0 ? 0 : initialCapacity, growBy);
    if (wanted >= 1) {
        elements = new T[wanted];
        capacity = wanted;
    }
}

template <class T>
Gfc_DynArray<T>::Gfc_DynArray(const Gfc_DynArray& other)
    : elements(nullptr), capacity(0), count(0), growBy(other.growBy) {
    if (other.capacity >= 1) {
        elements = new T[other.capacity];
        capacity = other.capacity;
    }
    for (int i = 0; i < other.count; ++i) elements[i] = other.elements[i];
    count = other.count;
}

template <class T>
Gfc_DynArray<T>& Gfc_DynArray<T>::operator=(const Gfc_DynArray& other) {
    if (this == &other) return *this;
    if (capacity < other.count) {
        T* fresh = new T[other.count];
        delete[] elements;
        elements = fresh;
        capacity = other.count;
    }
    for (int i = 0; i < other.count; ++i) elements[i] = other.elements[i];
    count = other.count;
    return *this;
}

template <class T>
T& Gfc_DynArray<T>::operator[](int index) {
    if (index < 0) EXC_THROW(new Exc_Out_Of_Range(0, count, index));
    if (index >= count) {
        if (index == INT_MAX) EXC_THROW(new Exc_Out_Of_Range(0, count, index));
        SetSize(index + 1);
    }
    return elements[index];
}

template <class T>
T& Gfc_DynArray<T>::GetAt(int index) {
    if (index < 0 || index >= count) EXC_THROW(new Exc_Out_Of_Range(0, count, index));
    return elements[index];
}

template <class T>
const T& Gfc_DynArray<T>::GetAt(int index) const {
    if (index < 0 || index >= count) EXC_THROW(new Exc_Out_Of_Range(0, count, index));
    return elements[index];
}

template <class T>
void Gfc_DynArray<T>::Reallocate(int newCapacity) {
    T* fresh = new T[newCapacity];
    for (int i = 0; i < count; ++i) fresh[i] = std::move(elements[i]);
    delete[] elements;
    elements = fresh;
    capacity = newCapacity;
}

template <class T>
void Gfc_DynArray<T>::SetSize(int newCount) {
    // A negative count would break 0 <= count and let GetAt reach outside the storage.
    if (newCount < 0) EXC_THROW(new Exc_Out_Of_Range(0, INT_MAX, newCount));
    if (newCount > capacity) Reallocate(RoundToBlocks(newCount, growBy));
    count = newCount;
}

template <class T>
void Gfc_DynArray<T>::Reserve(int minCapacity) {
    if (minCapacity > capacity) Reallocate(RoundToBlocks(minCapacity, growBy));
}

template <class T>
void Gfc_DynArray<T>::RemoveAt(int first, int last) {
    if (last < 0) last = first;
    if (first > last)
        EXC_THROW(new Exc_Bad_Parameter("Gfc_DynArray", "RemoveAt", "first",
                                        "the first index lies after the last"));
    // The range must lie inside the array: moving elements from outside it would read and
    // write beyond the storage.
    if (first < 0) EXC_THROW(new Exc_Out_Of_Range(0, count, first));
    if (last >= count) EXC_THROW(new Exc_Out_Of_Range(0, count, last));
    const int removed = last - first + 1;
    for (int i = last + 1; i < count; ++i) elements[i - removed] = std::move(elements[i]);
    count -= removed;
}

template <class T>
void Gfc_DynArray<T>::RemoveAll(const int& freeStorage) {
    count = 0;
    if (freeStorage) {
        delete[] elements;
        elements = nullptr;
        capacity = 0;
    }
}
