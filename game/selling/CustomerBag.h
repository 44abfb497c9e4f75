#pragma once
// Marks a shopping-bag visual on a customer template; it does nothing by itself.
#include "engine/scene/Component.h"

class CustomerBag final : public engine::Behaviour {
  ENGINE_COMPONENT(CustomerBag)
};
