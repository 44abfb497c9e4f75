#pragma once
// The drive-thru's fleet: cars queue along the lane's waiting places, order at the window and
// drive off.
//
// Only its name is in the game yet, so that the registry's "driveThruManager" is a checked
// reference to it; the cars and their queue are not built, and no shipped shop has a lane.
#include "engine/scene/Component.h"

class DriveThruManager final : public engine::Behaviour {
  ENGINE_COMPONENT(DriveThruManager)
};
