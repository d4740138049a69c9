// Errors of the program's own logic: indexes out of range, missing operations, corrupt
// state and bad arguments.
#pragma once

#include "classes/base/exc_declare.h"

// Declares the exceptions under Exc_Logic_Error. Those with details store them at construction and
// list them, label by label, in a static Fields template. The object's type is a template
// parameter, so one list can serve a const object to be written and a changeable one to be read
// into.
EXC_DECLARE_SIMPLE(Exc_Logic_Error, Exc_Exception)
EXC_DECLARE_SIMPLE(Exc_Not_Implemented, Exc_Logic_Error)

class Exc_Out_Of_Range : public Exc_Logic_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_Out_Of_Range)
    Exc_Out_Of_Range(long lowerBound = 0, long upperBound = 0, long attempted = 0)
        : m_lower(lowerBound), m_upper(upperBound), m_attempted(attempted) {}
    long GetLowerBound() const { return m_lower; }
    long GetUpperBound() const { return m_upper; }
    long GetAttempted() const { return m_attempted; }
    // f is called in this order and is taken by value, so whatever state it keeps in itself is
    // lost to the caller.
    template <class S, class F> static void Fields(S& s, F f) {
        f("Lower Bound", s.m_lower);
        f("Upper Bound", s.m_upper);
        f("Attempted Access", s.m_attempted);
    }

private:
    // No defaults here: the constructor sets all three, and a further constructor would have to do
    // the same.
    long m_lower;
    long m_upper;
    long m_attempted;
};

class Exc_Invalid_State : public Exc_Logic_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_Invalid_State)
    Exc_Invalid_State() = default;
    // For example ("Thd_Base", "Thread is waiting for itself to die").
    Exc_Invalid_State(const CString& object, const CString& description)
        : m_object(object), m_description(description) {}
    template <class S, class F> static void Fields(S& s, F f) {
        f("Corrupted Object", s.m_object);
        f("Description", s.m_description);
    }

private:
    CString m_object;
    CString m_description;
};

class Exc_Bad_Parameter : public Exc_Logic_Error {
    EXC_DECLARE_WITH_FIELDS(Exc_Bad_Parameter)
    Exc_Bad_Parameter() = default;
    // All four arguments are of one type, so the compiler does not notice a wrong order: class,
    // method, parameter, then description.
    Exc_Bad_Parameter(const CString& className, const CString& method, const CString& parameter,
                      const CString& description)
        : m_class(className), m_method(method), m_parameter(parameter), m_description(description) {}
    template <class S, class F> static void Fields(S& s, F f) {
        f("Class", s.m_class);
        f("Method", s.m_method);
        f("Parameter", s.m_parameter);
        f("Description", s.m_description);
    }

private:
    CString m_class;
    CString m_method;
    CString m_parameter;
    CString m_description;
};
