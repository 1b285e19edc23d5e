#pragma once
// A host channel for tests: records every call in order and answers string
// calls from a table the test fills.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/host_channel.h"

namespace engine::testing {

struct HostCall {
    std::string cls;
    std::string method;
    std::string signature;
    std::vector<HostArg> args;

    bool operator==(const HostCall&) const = default;
};

class RecordingHostChannel : public HostChannel {
public:
    bool callStaticVoid(const std::string& cls, const std::string& method, const std::string& signature,
                        const std::vector<HostArg>& args) override;
    std::optional<std::string> callStaticString(const std::string& cls, const std::string& method,
                                                const std::string& signature,
                                                const std::vector<HostArg>& args) override;

    // What string calls of CLASS.METHOD answer; unset ones answer nullopt.
    void setAnswer(const std::string& cls, const std::string& method, std::optional<std::string> answer);

    const std::vector<HostCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<HostCall> calls_;
    std::map<std::string, std::optional<std::string>> answers_;
};

}  // namespace engine::testing
