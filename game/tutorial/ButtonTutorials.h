#pragma once
// Marks the buttons of the tutorial in the scene; it carries no behaviour.
#include "engine/scene/Component.h"

class ButtonTutorials final : public engine::Component {
  ENGINE_COMPONENT(ButtonTutorials)
};
