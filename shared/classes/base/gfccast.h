// Checked casts between a record's interfaces. A failed run-time-typed cast is raised as the
// system's own Exc_Bad_Cast (a null object as Exc_Null_Ptr), never as std::bad_cast or
// std::bad_typeid, which no CException handler would catch.
#pragma once

#include <afx.h>
#include <typeinfo>

#include "classes/base/exc_runtime.h"

// The readable (demangled) name of a type, for the fields of Exc_Bad_Cast.
CString Gfc_TypeName(const std::type_info& type);

// A reference to the same object seen as To; throws Exc_Bad_Cast when the object does not
// have that type or interface. A record's Assign converts the other record with it.
template <class To, class From>
To& Gfc_Reference_Cast(From& from) {
    To* to = dynamic_cast<To*>(&from);
    if (!to)
        EXC_THROW(new Exc_Bad_Cast("dynamic_cast", Gfc_TypeName(typeid(from)),
                                   Gfc_TypeName(typeid(To))));
    return *to;
}

// The object seen as exactly To: its most-derived type must be To itself, not a class
// derived from it. Throws Exc_Null_Ptr for a null pointer and Exc_Bad_Cast for another type.
template <class To, class From>
To* Gfc_Exact_Cast(From* from) {
    if (!from) EXC_THROW(new Exc_Null_Ptr);
    if (typeid(*from) != typeid(To))
        EXC_THROW(new Exc_Bad_Cast("exact type", Gfc_TypeName(typeid(*from)),
                                   Gfc_TypeName(typeid(To))));
    return dynamic_cast<To*>(from);  // cannot fail now; also right for virtual bases
}
