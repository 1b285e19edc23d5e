/*
 * Turns the arguments of a host call into readable text and supplies the channel that logs a call
 * and reports it as not made. Both overrides go through logDropped, so void and String calls leave
 * the same kind of log line.
 */
#include "engine/platform/host_channel.h"

#include "engine/base/log.h"

namespace engine {

std::string describeHostArgs(const std::vector<HostArg>& args) {
    std::string out = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) out += ", ";
        if (const int* value = std::get_if<int>(&args[i])) {
            out += std::to_string(*value);
        } else if (const std::string* text = std::get_if<std::string>(&args[i])) {
            out += '"';
            out += *text;
            out += '"';
        } else {
            // What is left is taken to be HostBytes: a kind added to HostArg needs its own branch
            // above, or std::get throws here. The count is logged, not the contents.
            out += "[" + std::to_string(std::get<HostBytes>(args[i]).size()) + " bytes]";
        }
    }
    out += ")";
    return out;
}

namespace {

void logDropped(const std::string& cls, const std::string& method, const std::string& signature,
                const std::vector<HostArg>& args) {
    log("no host: %s.%s %s %s", cls.c_str(), method.c_str(), signature.c_str(), describeHostArgs(args).c_str());
}

}  // namespace

bool LoggingHostChannel::callStaticVoid(const std::string& cls, const std::string& method, const std::string& signature,
                                        const std::vector<HostArg>& args) {
    logDropped(cls, method, signature, args);
    return false;
}

std::optional<std::string> LoggingHostChannel::callStaticString(const std::string& cls, const std::string& method,
                                                                const std::string& signature,
                                                                const std::vector<HostArg>& args) {
    logDropped(cls, method, signature, args);
    // No value, as opposed to "", tells the caller that nothing answered.
    return std::nullopt;
}

}  // namespace engine
