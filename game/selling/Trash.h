#pragma once
// A shop's trash bin: the player and the workers throw their stack in it (table garbage, or
// goods nobody needs).
//
// Only its name is in the game yet, so that a shop registry's "TrashBox" is a checked
// reference to it; throwing away is not built, and no shipped shop has a bin.
#include "engine/scene/Component.h"

class Trash final : public engine::Behaviour {
  ENGINE_COMPONENT(Trash)
};
