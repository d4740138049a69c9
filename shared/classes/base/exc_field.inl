// Included by exc_base.h: the templates that write and read one labelled record field.
#pragma once

#include "classes/base/gfc_date_stream.h"
#include "classes/base/gfc_string_stream.h"
#include "classes/base/stm_number.h"

#include <type_traits>

template <class T>
void Exc_Exception::WriteField(std::ostream& os, const char* label, int width, const T& value,
                               bool separator, int lineEnds) {
    WriteLabel(os, label, width);
    os << value;
    WriteEnd(os, separator, lineEnds);
}

template <class T>
void Exc_Exception::ReadField(std::istream& is, int width, T& value, bool separator, int lineEnds) {
    ReadLabel(is, width);
    if constexpr (std::is_integral_v<T>)
        is >> Stm_InNumber(value);
    else
        is >> value;
    ReadEnd(is, separator, lineEnds);
}

// A class's own part: "(" its fields ")", the last field without " ," unless the class says
// so. Each class lists its fields once, in a static Fields(self, visit), for both directions.
template <class Self>
void Exc_Exception::WriteOwnPart(std::ostream& os, const Self& self, int width, bool separatorAfterLast) {
    int count = 0;
    Self::Fields(self, [&](const char*, const auto&) { ++count; });
    int index = 0;
    os << Stm_OutOpen;
    Self::Fields(self, [&](const char* label, const auto& value) {
        ++index;
        WriteField(os, label, width, value, index < count || separatorAfterLast, 1);
    });
    os << Stm_OutClose;
}

template <class Self>
void Exc_Exception::ReadOwnPart(std::istream& is, Self& self, int width, bool separatorAfterLast) {
    int count = 0;
    Self::Fields(self, [&](const char*, auto&) { ++count; });
    int index = 0;
    is >> Stm_InOpen;
    Self::Fields(self, [&](const char*, auto& value) {
        ++index;
        ReadField(is, width, value, index < count || separatorAfterLast, 1);
    });
    is >> Stm_InClose;
}

// Defines ReadFrom and WriteTo of a class with fields of its own: its part, then its base's.
#define EXC_IMPLEMENT_FIELD_IO(class_name, base_name, width, separatorAfterLast)   \
    std::ostream& class_name::WriteTo(std::ostream& os) const {                   \
        WriteOwnPart(os, *this, width, separatorAfterLast);                        \
        return base_name::WriteTo(os);                                              \
    }                                                                               \
    std::istream& class_name::ReadFrom(std::istream& is) {                        \
        ReadOwnPart(is, *this, width, separatorAfterLast);                          \
        return base_name::ReadFrom(is);                                             \
    }
