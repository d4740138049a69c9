// Declaration helpers shared by the exception classes.
#pragma once

#include "classes/base/exc_base.h"

// The operations every exception class overrides: its run-time class, its name, its
// description, and (for classes with fields of their own) its record part.
#define EXC_DECLARE_NAMED(class_name)               \
    DECLARE_DYNAMIC(class_name)                     \
public:                                             \
    const char* GetClassName() const override;      \
    CString GetDescription() const override;

#define EXC_DECLARE_WITH_FIELDS(class_name)                      \
    EXC_DECLARE_NAMED(class_name)                                \
    std::istream& ReadFrom(std::istream& is) override;           \
    std::ostream& WriteTo(std::ostream& os) const override;

// A class with no fields of its own: only its name and description differ from its base.
#define EXC_DECLARE_SIMPLE(class_name, base_name) \
    class class_name : public base_name {         \
        EXC_DECLARE_NAMED(class_name)             \
    };

#define EXC_IMPLEMENT_NAMED(class_name, base_name, description)              \
    IMPLEMENT_DYNAMIC(class_name, base_name)                                 \
    const char* class_name::GetClassName() const { return #class_name; }     \
    CString class_name::GetDescription() const { return description; }
