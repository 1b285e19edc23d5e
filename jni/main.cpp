// The native entry: the engine's load hook calls it once the library is loaded.

#include <memory>

#include "core/AppDelegate.h"
#include "engine/base/log.h"

namespace {
std::unique_ptr<AppDelegate> appDelegate;
}  // namespace

extern "C" void engine_app_init(void* /*reserved*/) {
    engine::androidLog(engine::LogPriority::Debug, "main", "engine_app_init");
    appDelegate.reset(new AppDelegate());
}
