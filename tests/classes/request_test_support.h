// A request class of the tests' own that travels between PCs (factory id 9001): it carries a
// number and a word, and running it records them with the deployer that read it, which may
// echo it back. The deployer records what it was asked to send, framed as on a channel.
#pragma once

#include <cctype>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "classes/request_link_channel.h"
#include "classes/request_link_fail.h"
#include "classes/request_stream.h"
#include "classes/stm_ios_list.h"
#include "classes/stm_manip.h"

namespace kv_test {

constexpr int kTestRequestId = 9001;

class Test_Number_Request : public Request_Link_Channel {
public:
    Test_Number_Request(int number = 0, const char* word = "none", bool echo = false)
        : m_number(number), m_word(word), m_echo(echo) {}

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

// A deployer that records what ran and what it sent.
class Recording_Deployer : public Deploy_Link_Channel_Interface {
public:
    void SendRequest(const Request_Base& request) override {
        std::ostringstream framed;
        Stm_Ios_List::Add(framed, Stm_Flag_Versioned | Stm_Flag_Delimiters);
        Request_WriteFramed(framed, request);
        Stm_Ios_List::Remove(framed);
        std::lock_guard<std::mutex> hold(lock);
        sent += framed.str();
        if (auto* fail = dynamic_cast<const Request_Link_Fail*>(&request)) failed.push_back(fail->GetFeatureId());
    }
    virtual void Ran(const Test_Number_Request& request) {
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
    if (auto* recording = dynamic_cast<Recording_Deployer*>(deployer)) recording->Ran(*this);
    if (m_echo) deployer->SendRequest(Test_Number_Request(m_number + 1000, m_word.c_str(), false));
    return true;
}

// A request as it travels on a link channel.
inline std::string Framed(const Request_Base& request) {
    std::ostringstream framed;
    Stm_Ios_List::Add(framed, Stm_Flag_Versioned | Stm_Flag_Delimiters);
    Request_WriteFramed(framed, request);
    Stm_Ios_List::Remove(framed);
    return framed.str();
}

inline std::string Marker() { return std::string(reinterpret_cast<const char*>(Stm_Resync_Marker), 13); }

}  // namespace kv_test
