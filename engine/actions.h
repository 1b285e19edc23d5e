#pragma once
// Every kind of action, for callers that use several.

#include "engine/action.h"
#include "engine/action_animate.h"
#include "engine/action_basic.h"
#include "engine/action_composite.h"
#include "engine/action_ease.h"
#include "engine/action_look.h"
#include "engine/action_manager.h"
#include "engine/action_progress.h"
#include "engine/action_transform.h"
