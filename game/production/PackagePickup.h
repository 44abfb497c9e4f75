#pragma once
// The pile of finished boxes beside the packaging table, where the player and the workers take
// boxes (never mixed with loose goods in one stack).
//
// Only its name is in the game yet, so that a shop registry's "PackageBox" is a checked
// reference to it; the packaging table and its pile are not built, and no shipped shop has one.
#include "engine/scene/Component.h"

class PackagePickup final : public engine::Behaviour {
  ENGINE_COMPONENT(PackagePickup)
};
