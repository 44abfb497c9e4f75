#pragma once
// A restaurant shop's tables: it finds a free seat for a customer who eats in, places the
// goods of an order on its table and keeps the pool of garbage the tables leave.
//
// Only its name is in the game yet, so that a shop registry's "Tables" is a checked reference
// to it; tables, seats and garbage are not built, and no shipped shop has one.
#include "engine/scene/Component.h"

class TableManager final : public engine::Behaviour {
  ENGINE_COMPONENT(TableManager)
};
