// Request_Link_Fail (factory id 100): the answer to a request that the receiving PC could not
// build or read. It carries the factory id the receiver did not handle (-1 when not even an
// id could be read); the PC that gets it writes "Feature Id <id> not supported by other PC."
// to its exception log.
//
// On a link channel, for feature 7 and request id 4660 (then the 13 marker bytes):
//     100 ,< 1 >7 ,4660)
#pragma once

#include "classes/transport/link/request_link_channel.h"

class Request_Link_Fail : public Request_Link_Channel {
public:
    static constexpr int Version = 1;

    explicit Request_Link_Fail(int featureId = 0) : m_featureId(featureId) {}

    Request_Base* Clone(bool copy) const override;
    std::istream& Read(std::istream& is) override;
    std::ostream& Write(std::ostream& os) const override;
    bool Prepare() override { return true; }
    factoryId GetFactoryId() const override;
    // Logs the text when the process exception log is open; never throws.
    bool Run() override;

    int GetFeatureId() const { return m_featureId; }
    // "Feature Id <id> not supported by other PC."
    CString GetText() const;

private:
    int m_featureId;
};
