#pragma once
// Component types content can name ("type": "Counter"). The engine and the game each
// register theirs explicitly at start-up (static self-registration would be dropped by the
// linker from a static library).
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace engine {

class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  template <class T>
  void Add() {
    Add(T::kTypeName, [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
  }
  void Add(std::string name, Factory factory) { factories_[std::move(name)] = std::move(factory); }
  // For types whose saved data is keyed by their object's name (a rack saves under
  // "<name>_count"): the loader rejects a scene where two objects carrying the same such
  // type share a name, because their saves would overwrite each other.
  template <class T>
  void AddKeyed() {
    Add<T>();
    MarkNameKeysSavedData(T::kTypeName);
  }
  void MarkNameKeysSavedData(std::string name) { keyed_.insert(std::move(name)); }
  bool NameKeysSavedData(std::string_view name) const { return keyed_.find(name) != keyed_.end(); }
  bool Has(std::string_view name) const { return factories_.find(name) != factories_.end(); }
  // nullptr for an unknown type.
  std::unique_ptr<Component> Create(std::string_view name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
  }
  size_t size() const { return factories_.size(); }

 private:
  std::map<std::string, Factory, std::less<>> factories_;
  std::set<std::string, std::less<>> keyed_;
};

// Every component type of the engine (physics, navigation, input, animation, ...).
void RegisterEngineComponents(ComponentRegistry& registry);

// Each engine module registers its own types; RegisterEngineComponents calls them all.
void RegisterAnimComponents(ComponentRegistry& registry);
void RegisterPhysicsComponents(ComponentRegistry& registry);
void RegisterNavComponents(ComponentRegistry& registry);
void RegisterInputComponents(ComponentRegistry& registry);
void RegisterUiComponents(ComponentRegistry& registry);
void RegisterGraphicsComponents(ComponentRegistry& registry);
void RegisterAdComponents(ComponentRegistry& registry);

}  // namespace engine
