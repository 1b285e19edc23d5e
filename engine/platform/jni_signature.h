#pragma once
// Checks a JNI method signature against the arguments of a host call, so a
// call whose arguments do not fit its signature is refused before it reaches
// the Java VM. The kinds in use: I (int), Ljava/lang/String; and [B.

#include <string_view>
#include <vector>

#include "engine/platform/host_channel.h"

namespace engine {

enum class JniReturn { Void, String };

// True when `signature` takes exactly `args`, in order, and returns `result`.
bool signatureAccepts(std::string_view signature, const std::vector<HostArg>& args, JniReturn result);

}  // namespace engine
