#pragma once
// Every kind of action, for callers that use several.

#include "engine/actions/action.h"
#include "engine/actions/action_animate.h"
#include "engine/actions/action_basic.h"
#include "engine/actions/action_composite.h"
#include "engine/actions/action_ease.h"
#include "engine/actions/action_look.h"
#include "engine/actions/action_manager.h"
#include "engine/actions/action_progress.h"
#include "engine/actions/action_transform.h"
