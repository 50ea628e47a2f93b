// The platform packages the mission calls — shooter kit, creature AI, touch controls and vehicle — in
// one include for the game's .cpp files and tests.
#pragma once

#include "platform/creature_ai.h"
#include "platform/shooter_kit.h"
#include "platform/touch_controls.h"
#include "platform/vehicle.h"
