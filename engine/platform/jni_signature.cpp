/*
 * Compares a JNI signature with the arguments of a call by eating one parameter kind off the front
 * of the parameter list for each argument. The call fits when every kind matches, nothing is left
 * over and the return type is the one asked for.
 */
#include "engine/platform/jni_signature.h"

namespace engine {

namespace {

constexpr std::string_view kString = "Ljava/lang/String;";

// The index in HostArg of the parameter kind at the front of `params`, or -1;
// consumes the kind.
int takeKind(std::string_view& params) {
    if (params.starts_with("I")) {
        params.remove_prefix(1);
        return 0;
    }
    if (params.starts_with(kString)) {
        params.remove_prefix(kString.size());
        return 1;
    }
    if (params.starts_with("[B")) {
        params.remove_prefix(2);
        return 2;
    }
    return -1;
}

}  // namespace

bool signatureAccepts(std::string_view signature, const std::vector<HostArg>& args, JniReturn result) {
    if (!signature.starts_with("(")) return false;
    const size_t close = signature.find(')');
    if (close == std::string_view::npos) return false;
    const std::string_view returned = signature.substr(close + 1);
    if (returned != (result == JniReturn::Void ? std::string_view("V") : kString)) return false;

    // For "(ILjava/lang/String;)V" the bracket closes at 20, so this takes the 19 characters
    // between: I, then the 18 of the String type.
    std::string_view params = signature.substr(1, close - 1);
    for (const HostArg& arg : args) {
        if (takeKind(params) != static_cast<int>(arg.index())) return false;
    }
    return params.empty();
}

}  // namespace engine
