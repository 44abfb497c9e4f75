#pragma once
// The game's entry into the engine: registers the game's component types with the loader.
namespace engine {
class ComponentRegistry;
}

namespace game {
void RegisterGameComponents(engine::ComponentRegistry& registry);
}
