// Function objects over records and the abstract typed iterator.
#pragma once

// A function object over records of type T: ForEach calls it with each record (R = void);
// the filters of skip iterators answer whether a record is wanted (R = bool).
template <class T, class R = bool>
class Gfc_Unary_Function {
public:
    virtual ~Gfc_Unary_Function() = default;
    virtual R operator()(T* record) = 0;
};

// A function object over two objects (the owner-drawn button drawers take the button and the
// system's draw-item description).
template <class T, class U, class R = void>
class Gfc_Binary_Function {
public:
    virtual ~Gfc_Binary_Function() = default;
    virtual R operator()(T* first, U* second) = 0;
};

// An iterator over records of type T. The position is -1 when the iterator is done.
template <class T>
class Gfc_Iterator {
public:
    Gfc_Iterator() = default;

    virtual void operator++(int) { Next(); }
    virtual void operator++() { Next(); }
    virtual void First() = 0;
    virtual void Last() = 0;
    virtual void Next() = 0;
    virtual T* Current() = 0;
    virtual bool IsDone() { return m_position == -1; }
    // Calls the function with every record from the first on.
    virtual void ForEach(Gfc_Unary_Function<T, void>& function) {
        for (First(); !IsDone(); Next()) function(Current());
    }
    virtual ~Gfc_Iterator() = default;

protected:
    int m_position = 0;
};
