/*
 * Turns a type_info into readable text with the ABI demangler, using the raw name when that fails.
 */
#include "classes/base/gfccast.h"

#include <cstdlib>
#include <cxxabi.h>

CString Gfc_TypeName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    CString name(status == 0 && readable ? readable : type.name());
    std::free(readable);
    return name;
}
