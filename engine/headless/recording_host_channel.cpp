/*
 * Logs host calls in calls_ and looks up string answers in answers_, which setAnswer fills.
 */
#include "engine/headless/recording_host_channel.h"

namespace engine::testing {

bool RecordingHostChannel::callStaticVoid(const std::string& cls, const std::string& method,
                                          const std::string& signature, const std::vector<HostArg>& args) {
    calls_.push_back({cls, method, signature, args});
    return true;
}

std::optional<std::string> RecordingHostChannel::callStaticString(const std::string& cls, const std::string& method,
                                                                  const std::string& signature,
                                                                  const std::vector<HostArg>& args) {
    calls_.push_back({cls, method, signature, args});
    auto found = answers_.find(cls + "." + method);
    // No entry and an entry set to nullopt look the same to the caller.
    return found == answers_.end() ? std::nullopt : found->second;
}

void RecordingHostChannel::setAnswer(const std::string& cls, const std::string& method,
                                     std::optional<std::string> answer) {
    // The key joins class and method with a dot and leaves the signature out, so overloads share
    // one answer; setting it again replaces the old one.
    answers_[cls + "." + method] = std::move(answer);
}

}  // namespace engine::testing
