#pragma once
// Where calls to the host's static Java methods go when no Java VM runs the
// process (tests, the desktop build). The default channel logs each call and
// drops it.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// A Java byte array; jbyte is a signed char.
using HostBytes = std::vector<signed char>;

// One argument of a host call: a Java int, a String or a byte[].
using HostArg = std::variant<int, std::string, HostBytes>;

// "(code, \"text\", [3 bytes])": the arguments as a log line shows them.
std::string describeHostArgs(const std::vector<HostArg>& args);

class HostChannel {
public:
    virtual ~HostChannel() = default;

    // A static void method; false when the host has no such method.
    virtual bool callStaticVoid(const std::string& cls, const std::string& method, const std::string& signature,
                                const std::vector<HostArg>& args) = 0;

    // A static String method; nullopt when it is missing or answers null.
    virtual std::optional<std::string> callStaticString(const std::string& cls, const std::string& method,
                                                        const std::string& signature,
                                                        const std::vector<HostArg>& args) = 0;
};

// Logs "no host: CLASS.METHOD SIGNATURE ARGS" and drops the call.
class LoggingHostChannel : public HostChannel {
public:
    bool callStaticVoid(const std::string& cls, const std::string& method, const std::string& signature,
                        const std::vector<HostArg>& args) override;
    std::optional<std::string> callStaticString(const std::string& cls, const std::string& method,
                                                const std::string& signature,
                                                const std::vector<HostArg>& args) override;
};

}  // namespace engine
