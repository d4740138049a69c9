// Reference counting shared by the component's COM objects: every live object keeps the DLL
// loaded, and the last Release deletes it.
#pragma once

#include <windows.h>

#include "module.h"

namespace ils {

class Com_Object {
protected:
    Com_Object() { ModuleAddRef(); }
    virtual ~Com_Object() { ModuleRelease(); }
    Com_Object(const Com_Object&) = delete;
    Com_Object& operator=(const Com_Object&) = delete;

    ULONG AddReference() { return static_cast<ULONG>(::InterlockedIncrement(&m_references)); }
    ULONG ReleaseReference() {
        const LONG left = ::InterlockedDecrement(&m_references);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

private:
    LONG m_references = 1;  // the creator's
};

// Fills *object with interface pointer and adds a reference, or answers E_NOINTERFACE.
template <class I>
HRESULT AnswerInterface(I* pointer, void** object) {
    *object = pointer;
    pointer->AddRef();
    return S_OK;
}

}  // namespace ils
