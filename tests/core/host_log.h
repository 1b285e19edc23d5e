#pragma once
// What the game sent the host, one text per message: "code a b c" for the
// integer form, "code:text" for the string form.

#include <string>
#include <vector>

#include "core/NetworkManager.h"
#include "engine/headless/recording_host_channel.h"
#include "engine/platform/jni_helper.h"

namespace coretest {

class HostLog : public engine::testing::RecordingHostChannel {
public:
    HostLog() { previous_ = engine::JniHelper::setHostChannel(this); }
    ~HostLog() override { engine::JniHelper::setHostChannel(previous_); }

    std::vector<std::string> sent() const {
        std::vector<std::string> out;
        for (const auto& call : calls()) {
            if (call.cls != NetworkManager::kHostClass || call.method != NetworkManager::kHostMethod) {
                out.push_back("other " + call.cls + "." + call.method);
                continue;
            }
            std::string text;
            for (size_t i = 0; i < call.args.size(); ++i) {
                if (const int* n = std::get_if<int>(&call.args[i])) text += (i ? " " : "") + std::to_string(*n);
                else if (const std::string* s = std::get_if<std::string>(&call.args[i])) text += ":" + *s;
            }
            out.push_back(text);
        }
        return out;
    }

private:
    engine::HostChannel* previous_;
};

}  // namespace coretest
