// A request class of the tests' own that travels between PCs (factory id 9001): it carries a
// number and a word, and running it records them with the deployer that read it, which may
// echo it back. The deployer records what it was asked to send, framed as on a channel.
// A request marked to run on a thread of its own (9003) keeps the deployer as its target after
// the reading loop returned: the deployer waits for such threads before it goes. The tests of
// the portable half start such threads with StartTestRequestThread.
#pragma once

#include <process.h>
#include <windows.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "classes/transport/link/request_link_channel.h"
#include "classes/transport/link/request_link_fail.h"
#include "classes/transport/link/request_stream.h"
#include "classes/base/stm_ios_list.h"
#include "classes/base/stm_manip.h"
#include "classes/base/exc_base.h"
#include "support/wait.h"

namespace kv_test {

constexpr int kTestRequestId = 9001;

class Test_Number_Request;

// A target that hears of the test requests it ran.
class Test_Request_Sink {
public:
    virtual ~Test_Request_Sink() = default;
    virtual void Ran(const Test_Number_Request& request) = 0;
};

class Test_Number_Request : public Request_Link_Channel {
public:
    Test_Number_Request(int number = 0, const char* word = "none", bool echo = false, bool ownThread = false)
        : Request_Link_Channel(ownThread), m_number(number), m_word(word), m_echo(echo) {}

    Request_Base* Clone(bool copy) const override {
        return copy ? new Test_Number_Request(*this) : new Test_Number_Request;
    }
    std::ostream& Write(std::ostream& os) const override {
        os << Stm_OutVersion(1) << m_number << Stm_OutSeparator << m_word << Stm_OutSeparator << m_echo
           << Stm_OutSeparator;
        return Request_Link_Channel::Write(os);
    }
    std::istream& Read(std::istream& is) override {
        int version = 1;
        is >> Stm_InVersion(version);
        if (version != 1) {
            is.setstate(std::ios_base::failbit);
            return is;
        }
        is >> m_number >> Stm_InSeparator;
        ReadWord(is);
        is >> Stm_InSeparator >> m_echo >> Stm_InSeparator;
        return Request_Link_Channel::Read(is);
    }
    // Letters and digits only, so that a cut body never swallows the marker after it.
    void ReadWord(std::istream& is) {
        m_word.clear();
        while (is && std::isalnum(is.peek()) && m_word.size() < 64) m_word += static_cast<char>(is.get());
        if (m_word.empty()) is.setstate(std::ios_base::failbit);
    }
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override { return kTestRequestId; }
    bool Run() override;

    int m_number;
    std::string m_word;
    bool m_echo;
};

inline const bool kTestRequestRegistered =
    (Request_Link_Channel::RegisterLinkRequest(kTestRequestId, new Test_Number_Request), true);

// The same on a thread of its own (factory id 9003).
constexpr int kThreadedTestRequestId = 9003;
class Test_Threaded_Request : public Test_Number_Request {
public:
    Test_Threaded_Request(int number = 0, const char* word = "none", bool echo = false)
        : Test_Number_Request(number, word, echo, true) {}
    Request_Base* Clone(bool copy) const override {
        return copy ? new Test_Threaded_Request(*this) : new Test_Threaded_Request;
    }
    factoryId GetFactoryId() const override { return kThreadedTestRequestId; }
};

inline const bool kThreadedTestRequestRegistered =
    (Request_Link_Channel::RegisterLinkRequest(kThreadedTestRequestId, new Test_Threaded_Request), true);

// A request as it travels on a link channel.
inline std::string Framed(const Request_Base& request) {
    std::ostringstream framed;
    Stm_Ios_List::Add(framed, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    Request_WriteFramed(framed, request);
    Stm_Ios_List::Remove(framed);
    return framed.str();
}

// A deployer that records what ran and what it sent.
class Recording_Deployer : public Deploy_Link_Channel_Interface, public Test_Request_Sink {
public:
    ~Recording_Deployer() override {
        EXPECT_TRUE(WaitForRequestThreads()) << "a request's own thread still runs against a deployer that ends";
    }
    // Until no request runs against this deployer on a thread of its own any more, so that
    // what they record is there to be read and no thread reports to a deployer that has
    // gone. False when one still runs after the patience: three times the usual one, as a
    // thread's start waits its turn on the cores (over 10 s seen on two loaded cores).
    bool WaitForRequestThreads() { return WaitForOwnThreadRequests(3 * kPatienceMs); }
    void SendRequest(const Request_Base& request) override {
        const std::string framed = Framed(request);
        std::lock_guard<std::mutex> hold(lock);
        sent += framed;
        if (auto* fail = dynamic_cast<const Request_Link_Fail*>(&request)) failed.push_back(fail->GetFeatureId());
    }
    void Ran(const Test_Number_Request& request) override {
        std::lock_guard<std::mutex> hold(lock);
        ran.push_back(request.m_number);
        words.push_back(request.m_word);
    }

    std::mutex lock;
    std::vector<int> ran;
    std::vector<std::string> words;
    std::vector<int> failed;  // feature ids of the Request_Link_Fail sent
    std::string sent;
};

inline bool Test_Number_Request::Run() {
    Deploy_Link_Channel_Interface* deployer = GetLinkDeployer();
    if (auto* sink = dynamic_cast<Test_Request_Sink*>(deployer)) sink->Ran(*this);
    if (m_echo) deployer->SendRequest(Test_Number_Request(m_number + 1000, m_word.c_str(), false));
    return true;
}

// The request thread starter of the portable half's tests (Request_Thread_Starter): a thread
// of its own for the copy, counted in and out with the copy's target as the Windows-bound
// half's request threads are; what the request throws is logged. The thread is started as the
// program starts its threads (_beginthreadex), not as a detached std::thread: on two loaded
// cores a detached std::thread now and then spun for good in the thread library's
// pthread_getspecific, on the lock of its thread record, and the test waited for a request
// that never ran.
struct Test_Request_Thread {
    Request_Base* request;
    Request_Target* target;

    static unsigned __stdcall Run(void* parameter) {
        std::unique_ptr<Test_Request_Thread> self(static_cast<Test_Request_Thread*>(parameter));
        try {
            self->request->Run();
        } catch (CException* e) {
            Exc_EndException(e, __FILE__, __LINE__);
        }
        delete self->request;
        if (self->target) self->target->OwnThreadRequestEnded();
        return 0;
    }
};

inline bool StartTestRequestThread(std::unique_ptr<Request_Base> copy) {
    Request_Target* target = copy->GetTarget();
    auto thread = std::make_unique<Test_Request_Thread>(Test_Request_Thread{copy.get(), target});
    if (target) target->OwnThreadRequestStarted();
    const uintptr_t handle = ::_beginthreadex(nullptr, 0, &Test_Request_Thread::Run, thread.get(), 0, nullptr);
    if (handle == 0) {
        if (target) target->OwnThreadRequestEnded();
        return false;
    }
    thread.release();
    copy.release();
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
    return true;
}

inline std::string Marker() { return std::string(reinterpret_cast<const char*>(Stm_Resync_Marker), 13); }

}  // namespace kv_test
