// Gfc_SdynArray<T>: a Gfc_DynArray kept in ascending order of T, with sorted insertion,
// binary search and an in-place sort. T supplies its ordering through operator==, operator<
// and operator>; besides those the array uses only construction, assignment and destruction.
#pragma once

#include <utility>

#include "classes/base/exc_runtime.h"
#include "classes/base/gfcdynar.h"

template <class T>
class Gfc_SdynArray : public Gfc_DynArray<T> {
public:
    explicit Gfc_SdynArray(int initialCapacity = 0, int growBy = 8)
        : Gfc_DynArray<T>(initialCapacity, growBy), spare() {}

    // Inserts a copy before the first element that is not less than it (so before equal
    // ones) and returns the stored copy. Growth adds at least one whole block.
    T& Insert(const T& element);
    // Index of an element equal to the key, by binary search; Exc_Object_Not_Found if none.
    int Find(const T& key) const;
    // Index of the first of a run of elements equal to the key; Exc_Object_Not_Found if none.
    int FindFirst(const T& key) const;
    // Sorts all elements in ascending order (not stable).
    void Sort();

private:
    void QuickSort(int lo, int hi);
    void InsertionPass();
    void Swap(int a, int b);

    T spare;  // the temporary of swaps and of the element being inserted

    using Gfc_DynArray<T>::elements;
    using Gfc_DynArray<T>::capacity;
    using Gfc_DynArray<T>::count;
    using Gfc_DynArray<T>::growBy;
};

template <class T>
T& Gfc_SdynArray<T>::Insert(const T& element) {
    int position = 0;
    while (position < count && elements[position] < element) ++position;

    int newCapacity = capacity;
    if (count + 1 > capacity)
        newCapacity = Gfc_DynArray<T>::RoundToBlocks(
            (static_cast<long long>(count) + 1) / growBy * growBy + growBy, growBy);
    // The element may live in this very array: hold a copy before anything moves.
    spare = element;
    if (newCapacity != capacity) {
        T* fresh = new T[newCapacity];
        for (int i = 0; i < position; ++i) fresh[i] = std::move(elements[i]);
        for (int i = count; i > position; --i) fresh[i] = std::move(elements[i - 1]);
        delete[] elements;
        elements = fresh;
        capacity = newCapacity;
    } else {
        for (int i = count; i > position; --i) elements[i] = std::move(elements[i - 1]);
    }
    ++count;
    elements[position] = std::move(spare);
    return elements[position];
}

template <class T>
int Gfc_SdynArray<T>::Find(const T& key) const {
    if (count == 0) EXC_THROW(new Exc_Object_Not_Found);
    if (elements[0] == key) return 0;
    if (elements[count - 1] == key) return count - 1;
    int low = 0, high = count - 1, mid = high / 2;
    for (;;) {
        if (key == elements[mid]) return mid;
        if (key > elements[mid]) {
            low = mid;
            if (mid == high - 1) EXC_THROW(new Exc_Object_Not_Found);
        } else {
            high = mid;
            if (mid == low + 1) EXC_THROW(new Exc_Object_Not_Found);
        }
        if (low == high) EXC_THROW(new Exc_Object_Not_Found);
        mid = (high - low) / 2 + low;
    }
}

template <class T>
int Gfc_SdynArray<T>::FindFirst(const T& key) const {
    int index = Find(key);
    while (index > 0 && elements[index - 1] == key) --index;
    return index;
}

template <class T>
void Gfc_SdynArray<T>::Swap(int a, int b) {
    spare = std::move(elements[a]);
    elements[a] = std::move(elements[b]);
    elements[b] = std::move(spare);
}

template <class T>
void Gfc_SdynArray<T>::Sort() {
    if (count < 2) return;
    QuickSort(0, count - 1);
    InsertionPass();
}

// Partitions down to runs of 21 elements or fewer; the insertion pass finishes the order.
template <class T>
void Gfc_SdynArray<T>::QuickSort(int lo, int hi) {
    while (lo + 20 < hi) {
        const int p = (lo + hi) / 2;
        if (elements[lo] > elements[p]) Swap(lo, p);
        if (elements[lo] > elements[hi]) Swap(lo, hi);
        if (elements[p] > elements[hi]) Swap(p, hi);
        int i = lo, j = hi - 1;
        for (;;) {
            ++i;
            while (elements[i] < elements[p] && i < p) ++i;
            --j;
            while (elements[j] > elements[p] && j > p) --j;
            if (i >= j) break;
            Swap(i, j);
        }
        // The two sides are disjoint, so handling them in either order gives the same result;
        // recursing into the shorter side keeps the stack depth logarithmic.
        if (i - 1 - lo < hi - (i + 1)) {
            QuickSort(lo, i - 1);
            lo = i + 1;
        } else {
            QuickSort(i + 1, hi);
            hi = i - 1;
        }
    }
}

template <class T>
void Gfc_SdynArray<T>::InsertionPass() {
    int smallest = 0;
    for (int k = 1; k < count; ++k)
        if (elements[k] < elements[smallest]) smallest = k;
    if (smallest != 0) Swap(0, smallest);  // a sentinel: no element moves below index 0
    for (int k = 2; k < count; ++k) {
        if (!(elements[k] < elements[k - 1])) continue;
        spare = std::move(elements[k]);
        int gap = k;
        while (gap > 0 && elements[gap - 1] > spare) {  // the sentinel stops it first
            elements[gap] = std::move(elements[gap - 1]);
            --gap;
        }
        elements[gap] = std::move(spare);
    }
}
