/*
 * Keeps the object hierarchy consistent as objects gain components, switch on or off, move between
 * parents or get copied. An object's effective active state is cached and depends on its own flag
 * and its parent's cached state, so changes are pushed down from parent to child, and the world,
 * if there is one, is told of each. An object tree owns its objects in one flat list while the
 * transforms hold the parent links. Cloning first copies a whole subtree, then redirects the
 * references inside it.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <unordered_map>

#include "engine/scene/World.h"

namespace engine {

// The transform is a member rather than an entry in components_, so its link back to the object is
// set here, not by AddComponent.
GameObject::GameObject(std::string name) : name_(std::move(name)) { transform_.gameObject_ = this; }

GameObject::~GameObject() {
  // Components go first: their destructors may still read the object.
  components_.clear();
}

void GameObject::MarkPersistent() {
  // Only whole trees survive a scene load, so the mark goes on the root.
  GameObject* root = transform_.root()->gameObject();
  root->persistent_ = true;
}

// Walks up and prepends each name, giving for example "Shop/Shelf/Box".
std::string GameObject::Path() const {
  std::string path = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

int GameObject::RootIndex() const {
  if (transform_.parent() || !world_) return 0;
  return world_->RootIndexOf(this);
}

// The object takes ownership and the returned pointer is only borrowed. The back link is set
// before the world hears of the behaviour, so that gameObject() already works by then.
Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  if (!component) return nullptr;
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  if (world_)
    if (auto* b = dynamic_cast<Behaviour*>(c)) world_->OnBehaviourAdded(b);
  return c;
}

// Under an inactive parent only the object's own flag changes; the refresh then finds the same
// effective state and stops.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  const Transform* p = transform_.parent();
  bool now = activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
  // Descendants depend on this object only through the cached value, so if it stays the same the
  // whole subtree can be skipped. It is stored before the callbacks and the loop because the
  // children read it.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (world_) world_->OnActivationChanged(this, now);
  // Callbacks may move children (a child's OnDisable reparenting itself away would shift
  // its next sibling into its index and skip it). When the list changed under us, start
  // over: a child already in the right state returns at once.
  auto& children = transform_.children_;
  for (size_t i = 0; i < children.size(); ++i) {
    Transform* child = children[i];
    child->gameObject()->RefreshActiveInHierarchy();
    // The largest size_t wraps to 0 at the loop's ++i, which restarts at the first child.
    if (i >= children.size() || children[i] != child) i = static_cast<size_t>(-1);
  }
}

void GameObject::SetWorldRecursive(World* world) {
  world_ = world;
  for (Transform* c : transform_.children_) c->gameObject()->SetWorldRecursive(world);
}

// p, r and s are the world pose to keep; they are used only with worldPositionStays. Otherwise the
// local values stay and the object moves along with its new parent.
bool GameObject::Reparent(Transform* newParent, bool worldPositionStays, const glm::vec3& p,
                          const glm::quat& r, const glm::vec3& s) {
  Transform& t = transform_;
  // The object leaves its old list before joining the new one, so it isn't held in both a parent's
  // children and the world's roots.
  if (t.parent_)
    t.parent_->DetachChild(&t);
  else if (world_)
    world_->RemoveRoot(this);
  if (newParent)
    newParent->AttachChild(&t, -1);
  else if (world_)
    world_->AddRoot(this);

  if (worldPositionStays) {
    if (newParent) {
      glm::vec3 ps = newParent->lossyScale();
      t.localPosition_ = glm::vec3(newParent->worldToLocalMatrix() * glm::vec4(p, 1.0f));
      t.localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * r);
      // Under a parent scaled by 2, a world scale of 6 becomes a local 3. An axis where the
      // parent's scale is 0 takes the world value, avoiding a division by zero.
      t.localScale_ = glm::vec3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y,
                                ps.z != 0 ? s.z / ps.z : s.z);
    } else {
      t.localPosition_ = p;
      t.localRotation_ = r;
      t.localScale_ = s;
    }
  }
  t.dirty_ = false;
  t.MarkDirty();
  // The new parent may differ in active state from the old one, so this can trigger activation
  // callbacks.
  RefreshActiveInHierarchy();
  return true;
}

// ---- ObjectTree ------------------------------------------------------------------------

GameObject* ObjectTree::Create(std::string name, GameObject* parent) {
  // Each object has its own allocation, so pointers to it stay valid when the list grows.
  objects_.push_back(std::make_unique<GameObject>(std::move(name)));
  GameObject* go = objects_.back().get();
  if (parent) {
    parent->transform_.AttachChild(&go->transform_, -1);
    // The state is copied straight from the parent, without the refresh and its callbacks.
    go->activeInHierarchy_ = parent->activeInHierarchy_;
  }
  return go;
}

std::vector<GameObject*> ObjectTree::Roots() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_)
    if (!o->transform()->parent()) roots.push_back(o.get());
  return roots;
}

namespace {

// Points references inside a cloned subtree at the copies instead of the originals.
class RemapReflector final : public Reflector {
 public:
  explicit RemapReflector(const std::unordered_map<uint32_t, std::pair<ObjectId, Object*>>& map) : map_(map) {}
  void Value(const char*, int&) override {}
  void Value(const char*, float&) override {}
  void Value(const char*, double&) override {}
  void Value(const char*, bool&) override {}
  void Value(const char*, std::string&) override {}
  void Value(const char*, glm::vec2&) override {}
  void Value(const char*, glm::vec3&) override {}
  void Value(const char*, glm::vec4&) override {}
  void Value(const char*, glm::quat&) override {}
  void Value(const char*, Color&) override {}
  void EnumValue(const char*, int&, std::span<const EnumEntry>) override {}
  void RefValue(const char*, ObjectId& id, const RefKind&) override {
    // The index finds the entry and the full id must then match, so a different id sharing that
    // index is left alone. References to objects outside the subtree have no entry and still point
    // to the originals.
    auto it = map_.find(id.index);
    if (it != map_.end() && it->second.first == id) id = it->second.second->id();
  }
  void Prefab(const char*, PrefabRef&) override {}
  void Asset(const char*, std::string&, std::shared_ptr<const void>&, const AssetType&) override {}
  // Answering true here and for records lets the walk reach references nested inside them.
  bool BeginArray(const char*, size_t&) override { return true; }
  void EndArray() override {}
  bool BeginRecord(const char*) override { return true; }
  void EndRecord() override {}
  bool Reading() const override { return false; }

 private:
  const std::unordered_map<uint32_t, std::pair<ObjectId, Object*>>& map_;
};

}  // namespace

// A component that can't be copied is skipped and makes the result false, but the rest is still
// cloned, so `out` then holds a partial copy. With several failures, error names the last.
bool ObjectTree::CloneSubtree(const GameObject& root, ObjectTree& out, std::string* error) {
  std::unordered_map<uint32_t, std::pair<ObjectId, Object*>> map;
  std::vector<Component*> cloned;
  bool ok = true;

  // A lambda can't call itself by name, so it receives itself as the first argument.
  auto copy = [&](auto& self, const GameObject& src, GameObject* parent) -> void {
    GameObject* dst = out.Create(src.name_, parent);
    dst->tag_ = src.tag_;
    dst->activeSelf_ = src.activeSelf_;
    // The copied root has no parent and so counts as active whenever its own flag is set, even if
    // the source sat under an inactive parent.
    dst->activeInHierarchy_ = src.activeSelf_ && (!parent || parent->activeInHierarchy_);
    dst->transform_.localPosition_ = src.transform_.localPosition_;
    dst->transform_.localRotation_ = src.transform_.localRotation_;
    dst->transform_.localScale_ = src.transform_.localScale_;
    dst->transform_.dirty_ = true;
    map[src.id().index] = {src.id(), dst};
    map[src.transform_.id().index] = {src.transform_.id(), &dst->transform_};
    for (const auto& c : src.components_) {
      std::unique_ptr<Component> copyOf = c->Clone();
      if (!copyOf) {
        if (error) *error = std::string("component ") + c->TypeName() + " on " + src.Path() + " cannot be copied";
        ok = false;
        continue;
      }
      map[c->id().index] = {c->id(), copyOf.get()};
      copyOf->gameObject_ = dst;
      cloned.push_back(copyOf.get());
      dst->components_.push_back(std::move(copyOf));
    }
    for (const Transform* child : src.transform_.children_) self(self, *child->gameObject(), dst);
  };
  copy(copy, root, nullptr);

  // Runs after the whole subtree is copied, since a component may refer to an object cloned later
  // than itself.
  RemapReflector remap(map);
  for (Component* c : cloned) c->Reflect(remap);
  return ok;
}

}  // namespace engine
