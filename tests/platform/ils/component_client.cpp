/*
 * Turns the component's COM callbacks into records that a test can wait for, count and copy. An
 * Advice connects the recorder to an object's connection point; the component then calls the
 * result methods on its own threads, and each builds a Notification and hands it to Record. Record
 * appends it under the lock and wakes the waiting test, and the readers take the same lock. The
 * reference count frees nothing and only shows whether the component gave its references back, so
 * an Advice has to end before WaitUntilReleased can succeed.
 */
#include "component_client.h"

#include <cstdio>

#include "support/wait.h"

namespace kv_test {

// The first conversion only measures, the second fills the string. The explicit length means no
// terminator is counted, and empty text gives a count of 0 and an empty result.
std::wstring Wide(const std::string& text) {
    const int count = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], count);
    return wide;
}

// A failure comes back as text, so a comparison in a test shows the code: E_FAIL gives "<error
// 80004005>".
std::wstring AttributeOf(IIlsUser* user, ULONG attribute) {
    BSTR value = nullptr;
    const HRESULT hr = user->GetStandardAttribute(attribute, &value);
    if (FAILED(hr)) {
        wchar_t text[32];
        std::swprintf(text, 32, L"<error %08lX>", static_cast<unsigned long>(hr));
        return text;
    }
    // Uses the BSTR's own length, so a null character inside the value does not cut it short.
    std::wstring result(value, ::SysStringLen(value));
    ::SysFreeString(value);
    return result;
}

HRESULT Notification_Recorder::QueryInterface(REFIID riid, void** object) {
    // Both bases derive from IUnknown, so a direct cast would be ambiguous. Answering IUnknown
    // through IIlsNotify each time also keeps the one identity pointer that COM requires.
    if (IsEqualIID(riid, IID_IIlsNotify) || IsEqualIID(riid, IID_IUnknown)) {
        *object = static_cast<IIlsNotify*>(this);
    } else if (IsEqualIID(riid, IID_IIlsUserNotify)) {
        *object = static_cast<IIlsUserNotify*>(this);
    } else {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// The arrival time is set on the stored copy while the lock is held, so times in the list never
// run backwards.
void Notification_Recorder::Record(const Notification& n) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_notifications.push_back(n);
    m_notifications.back().arrived = ::GetTickCount64();
    m_changed.notify_all();
}

// Reads the user during the callback and takes no reference to it. The calls into the user come
// before Record, so the lock is not held while the component runs. Without a user, the texts stay
// empty and changeFound stays S_OK.
HRESULT Notification_Recorder::GetUserResult(ULONG requestId, IIlsUser* user, HRESULT result) {
    Notification n{Notification::UserFound, requestId, result, user != nullptr, L"", L"", S_OK};
    if (user) {
        n.userId = AttributeOf(user, ILS_ATTR_USER_ID);
        n.address = AttributeOf(user, ILS_ATTR_IP_ADDRESS);
        BSTR name = ::SysAllocString(L"changed");
        n.changeFound = user->SetStandardAttribute(ILS_ATTR_DISPLAY_NAME, name);
        ::SysFreeString(name);
    }
    Record(n);
    return S_OK;
}

HRESULT Notification_Recorder::RegistrationResult(ULONG requestId, HRESULT result) {
    Record(Notification{Notification::Registration, requestId, result, false, L"", L"", S_OK});
    return S_OK;
}

HRESULT Notification_Recorder::RefreshResult(HRESULT result) {
    // A refresh carries no request id, so 0 is stored; wait for it with request id 0, which
    // matches any.
    Record(Notification{Notification::Refresh, 0, result, false, L"", L"", S_OK});
    return S_OK;
}

bool Notification_Recorder::WaitFor(Notification::Kind kind, ULONG requestId, Notification& found, size_t skip,
                                    DWORD waitMs) {
    std::unique_lock<std::mutex> hold(m_lock);
    // The predicate runs again from the start of the list at each wake-up, so notifications
    // recorded before the wait count too.
    return m_changed.wait_for(hold, std::chrono::milliseconds(waitMs), [&] {
        size_t passed = 0;
        for (const Notification& n : m_notifications) {
            // The counter moves only for entries that match kind and id, because && stops earlier
            // for the others. With skip 1, the first match compares 0 and is passed over, the
            // second compares 1 and is returned.
            if (n.kind == kind && (requestId == 0 || n.requestId == requestId) && passed++ == skip) {
                found = n;
                return true;
            }
        }
        return false;
    });
}

size_t Notification_Recorder::Count(Notification::Kind kind) {
    std::lock_guard<std::mutex> hold(m_lock);
    size_t count = 0;
    for (const Notification& n : m_notifications) count += n.kind == kind;
    return count;
}

bool Notification_Recorder::WaitUntilReleased(DWORD waitMs) {
    // Polls, because Release changes the count without signalling m_changed.
    return kv_test::WaitUntil([this] { return References() == 0; }, waitMs);
}

std::vector<Notification> Notification_Recorder::Taken() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_notifications;
}

// m_result holds the outcome of the last step reached, so S_OK means the sink is advised. The
// container can be released at once, since the connection point has its own reference.
Advice::Advice(IUnknown* object, REFIID iid, IUnknown* sink) {
    IConnectionPointContainer* container = nullptr;
    m_result = object->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(m_result)) return;
    m_result = container->FindConnectionPoint(iid, &m_point);
    container->Release();
    if (SUCCEEDED(m_result)) m_result = m_point->Advise(sink, &m_cookie);
}

Advice::~Advice() {
    if (m_point) {
        // The point may have been found although Advise failed; then there is no cookie to
        // withdraw, but the point must still be released.
        if (SUCCEEDED(m_result)) m_point->Unadvise(m_cookie);
        m_point->Release();
    }
}

}  // namespace kv_test
