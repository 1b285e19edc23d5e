#pragma once
// Small probes of a running game, shared by the suites that drive one: a
// platform message from the host, and the first child of a scene by type.

#include <vector>

#include "core/NetworkManager.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace testsupport {

// Delivers the platform message `letter` with its payload, zero-filled to
// the length the host's messages have.
inline void SendPlatformMessage(char letter, const std::vector<unsigned char>& payload = {}) {
    std::vector<signed char> message(NetworkManager::kMessageMinBytes, 0);
    message[0] = static_cast<signed char>(letter);
    for (size_t k = 0; k < payload.size() && k + 1 < message.size(); ++k)
        message[k + 1] = static_cast<signed char>(payload[k]);
    NetworkManager::GetInstance()->ReceiveInterMsg(message.data());
}

// The first child of `parent` (the running scene by default) of type T, or null.
template <class T>
T* FirstChildOf(engine::Node* parent = engine::Director::instance().runningScene()) {
    if (!parent) return nullptr;
    for (engine::Node* child : parent->getChildren())
        if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
}

}  // namespace testsupport
