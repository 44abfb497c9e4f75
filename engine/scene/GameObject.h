#pragma once
// A scene object: a name, a tag, an activation flag, a transform and components.
// Objects live in a World (see World.h); an object with no world is a prefab template or
// an object still being loaded, and receives no callbacks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class GameObject final : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Calls OnEnable/OnDisable down the hierarchy where the effective state changes
  // (parents before children).
  void SetActive(bool active);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  World* world() const { return world_; }

  // Survives scene loads (the game's services).
  bool persistent() const { return persistent_; }
  void MarkPersistent();
  bool destroyPending() const { return destroyPending_; }

  // "Shop1/Rack2/Counter": names from the root down.
  std::string Path() const;

  // ---- components --------------------------------------------------------------------
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // Takes ownership; on a live, active object Awake and OnEnable run at once.
  Component* AddComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
      return const_cast<Transform*>(&transform_);
    } else {
      for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      return nullptr;
    }
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // Depth first from this object; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
      if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* c : transform_.children())
      c->gameObject()->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }

  // Index among the world's root objects (0 for objects with a parent).
  int RootIndex() const;

 private:
  friend class World;
  friend class Transform;
  friend class ObjectTree;
  bool Reparent(Transform* newParent, bool worldPositionStays, const glm::vec3& p, const glm::quat& r,
                const glm::vec3& s);
  void RefreshActiveInHierarchy();
  void SetWorldRecursive(World* world);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  bool destroyPending_ = false;
  bool destroyed_ = false;  // torn down (OnDestroy ran or is running); freed at the end of the frame
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  World* world_ = nullptr;
  size_t storageIndex_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

inline Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
inline World* Component::world() const { return gameObject_ ? gameObject_->world() : nullptr; }

template <class T>
RefKind RefKindOf() {
  if constexpr (std::is_same_v<T, GameObject>) {
    return {RefKind::Kind::GameObject, "GameObject",
            [](Object* o) { return dynamic_cast<GameObject*>(o) != nullptr; }};
  } else if constexpr (std::is_same_v<T, Transform>) {
    return {RefKind::Kind::Transform, "Transform",
            [](Object* o) { return dynamic_cast<Transform*>(o) != nullptr; }};
  } else {
    const char* name = "Component";
    if constexpr (requires { T::kTypeName; }) name = T::kTypeName;
    return {RefKind::Kind::Component, name, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }};
  }
}

// A detached tree of objects: a prefab template or a scene still being loaded. It owns
// its objects until a World adopts them.
class ObjectTree {
 public:
  ObjectTree() = default;
  ObjectTree(ObjectTree&&) = default;
  ObjectTree& operator=(ObjectTree&&) = default;

  GameObject* Create(std::string name, GameObject* parent = nullptr);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> Roots() const;
  std::vector<std::unique_ptr<GameObject>> Release() { return std::move(objects_); }
  bool empty() const { return objects_.empty(); }

  // A deep copy of the subtree at `root` (a prefab instance): components are cloned and
  // references between objects of the subtree point at their copies. False (with a reason)
  // when a component cannot be copied.
  static bool CloneSubtree(const GameObject& root, ObjectTree& out, std::string* error = nullptr);

 private:
  std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace engine
