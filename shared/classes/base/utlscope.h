// Utl_Scope<T>: puts a stored value back into a variable when the scope ends, however it is
// left (also when an exception passes).
#pragma once

template <class T>
class Utl_Scope {
public:
    Utl_Scope(T& variable, const T& value) : target(&variable), restoreValue(value) {}
    virtual ~Utl_Scope() { *target = restoreValue; }

    Utl_Scope(const Utl_Scope&) = delete;  // a copy would write the value a second time
    Utl_Scope& operator=(const Utl_Scope&) = delete;

private:
    T* target;
    T restoreValue;
};
