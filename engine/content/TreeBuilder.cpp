// Objects, prefab instances and their overrides, from JSON into a detached tree.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/content/ContentDetail.h"

namespace engine::content_detail {

namespace {

// The code after each check relies on Fail not returning. The size is tested while still a double
// because narrowing a value beyond FLT_MAX is undefined: 1e39 fails here, while 1e-50 passes and
// becomes 0.
float ReadFloat(const Json& v, const Site& site) {
  if (!v.is_number()) Fail(site, "expected a number, got " + Describe(v));
  double d = v.get<double>();
  if (std::fabs(d) > FLT_MAX) Fail(site, Describe(v) + " is out of range for a float");
  return static_cast<float>(d);
}

// `limit` bounds each number either side of zero ("position": [x, y, z] within 100 km).
float ReadBounded(const Json& v, const Site& site, double limit, const char* what) {
  float f = ReadFloat(v, site);
  // Tests the float that will be stored, not the double from the file. The limit itself is
  // allowed.
  if (std::fabs(f) > limit)
    Fail(site, Describe(v) + " is out of range for " + what + " (-" + Shown(limit) + " to " + Shown(limit) + ")");
  return f;
}

glm::vec3 ReadVec3(const Json& v, const Site& site, double limit, const char* what) {
  if (!v.is_array() || v.size() != 3)
    Fail(site, "expected an array of 3 numbers, got " +
                   (v.is_array() ? "an array of " + std::to_string(v.size()) : Describe(v)));
  glm::vec3 out;
  // The index goes into the pointer, so a bad y is reported at element 1 and not at the whole
  // array.
  for (size_t i = 0; i < 3; ++i)
    out[static_cast<int>(i)] = ReadBounded(v[i], {site.file, ChildPointer(site.pointer, i)}, limit, what);
  return out;
}

// Objects from the root down to `go`: a root is 1.
int DepthOf(const GameObject* go) {
  // A null `go` gives 0, so DepthOf(parent) + 1 is the depth of an object about to be created,
  // with or without a parent.
  int depth = 0;
  for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) ++depth;
  return depth;
}

// Levels of objects in the subtree at `go` (a leaf is 1). Only ever asked of templates,
// which were held to the depth limit when they loaded.
int HeightOf(const GameObject& go) {
  int height = 0;
  for (const Transform* child : go.transform()->children()) height = std::max(height, HeightOf(*child->gameObject()));
  return height + 1;
}

// Callers run this before they create or clone anything, so input nested too deeply stops at the
// limit instead of recursing further. A depth equal to the limit passes.
void CheckDepth(const Site& site, int depth) {
  if (depth > content_limits::kMaxObjectDepth)
    Fail(site, "objects nested " + std::to_string(depth) + " deep (children and prefab instances inside each " +
                   "other); at most " + std::to_string(content_limits::kMaxObjectDepth) + " levels");
}

// The result points into `object` and lives no longer than it does. A key whose value is null is
// still found, so it reaches the caller's type check instead of counting as absent.
const Json* Find(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Object names make up reference paths and, for some components, save keys.
std::string ObjectName(const Json& v, const Site& site) {
  if (!v.is_string()) Fail(site, "expected an object name (a string), got " + Describe(v));
  std::string name = v.get<std::string>();
  // FindPath splits paths at '/', so a name containing one could not be reached by any path.
  if (name.empty() || name.find('/') != std::string::npos)
    Fail(site, "object name " + Quote(name) + " must be non-empty and have no '/'");
  return name;
}

}  // namespace

// ---- objects ------------------------------------------------------------------------------

GameObject* TreeBuilder::BuildObject(const Json& value, const std::string& pointer, GameObject* parent) {
  if (!value.is_object()) Fail(At(pointer), "expected an object (a JSON object), got " + Describe(value));
  // The presence of the key decides, not its value: "prefab": null goes to BuildInstance and is
  // refused there as not a string.
  return value.contains("prefab") ? BuildInstance(value, pointer, parent) : BuildPlain(value, pointer, parent);
}

GameObject* TreeBuilder::BuildPlain(const Json& value, const std::string& pointer, GameObject* parent) {
  CheckObject(value, At(pointer), "an object",
              {"name", "tag", "active", "persistent", "position", "rotation", "scale", "components", "children"});
  const Json* name = Find(value, "name");
  if (!name) Fail(At(pointer), "an object needs a \"name\"");
  CheckDepth(At(pointer), DepthOf(parent) + 1);
  GameObject* go = tree_.Create(ObjectName(*name, At(ChildPointer(pointer, "name"))), parent);
  // Remembered for the checks that run over the whole tree later, when the JSON value is no longer
  // at hand.
  pointers_[go] = pointer;
  ApplyCommon(*go, value, pointer, parent);
  if (const Json* list = Find(value, "components")) AddComponents(*go, *list, ChildPointer(pointer, "components"));
  if (const Json* list = Find(value, "children")) BuildChildren(*go, *list, ChildPointer(pointer, "children"));
  return go;
}

GameObject* TreeBuilder::BuildInstance(const Json& value, const std::string& pointer, GameObject* parent) {
  CheckObject(value, At(pointer), "a prefab instance",
              {"prefab", "name", "tag", "active", "persistent", "position", "rotation", "scale", "components", "add",
               "overrides", "children"});
  // Indexing a const Json needs the key to exist. BuildObject has already checked that it does.
  const Json& prefab = value["prefab"];
  std::string prefabPointer = ChildPointer(pointer, "prefab");
  if (!prefab.is_string()) Fail(At(prefabPointer), "expected a prefab name, got " + Describe(prefab));
  const GameObject* source = library_.RequirePrefab(prefab.get<std::string>(), At(prefabPointer));
  // The template's root sits one level below the parent, so its height already counts that level:
  // a parent at depth 2 and a template of 3 levels reach depth 5.
  CheckDepth(At(pointer), DepthOf(parent) + HeightOf(*source));

  // The clone's objects are found by position: they must be appended to the tree with their root
  // first, so the old size is the root's index.
  size_t first = tree_.objects().size();
  std::string error;
  if (!ObjectTree::CloneSubtree(*source, tree_, &error))
    Fail(At(pointer), "cannot instantiate prefab " + Quote(prefab.get<std::string>()) + ": " + error);
  GameObject* root = tree_.objects()[first].get();
  // Cloned objects have no JSON of their own in this file, so errors about any of them point at
  // the instance.
  for (size_t i = first; i < tree_.objects().size(); ++i) pointers_[tree_.objects()[i].get()] = pointer;
  // Must come before BuildChildren, whose depth check counts up through the parents. A detached
  // root would make the children look shallower than they are.
  if (parent) root->transform()->SetParent(parent->transform(), false);

  if (const Json* name = Find(value, "name")) root->SetName(ObjectName(*name, At(ChildPointer(pointer, "name"))));
  ApplyCommon(*root, value, pointer, parent);
  if (const Json* map = Find(value, "components")) OverrideComponents(*root, *map, ChildPointer(pointer, "components"));
  if (const Json* list = Find(value, "add")) AddComponents(*root, *list, ChildPointer(pointer, "add"));

  // Runs before the instance's own "children" are built, so paths search only the template's
  // objects. An added child can neither be overridden here nor make a template name ambiguous.
  if (const Json* overrides = Find(value, "overrides")) {
    std::string base = ChildPointer(pointer, "overrides");
    if (!overrides->is_object())
      Fail(At(base), "expected overrides by object path (a JSON object), got " + Describe(*overrides));
    for (auto it = overrides->begin(); it != overrides->end(); ++it) {
      std::string at = ChildPointer(base, it.key());
      // The root has the instance's own keys; one place per object keeps every field read once.
      if (it.key().empty() || it.key() == ".")
        Fail(At(at), "override the instance root with the instance's own keys, not under \"overrides\"");
      std::string reason;
      // The path starts below the root and leaves out its name: "Body/Hand" is the child Hand of
      // the child Body. Renaming the instance therefore does not affect its overrides.
      GameObject* target = FindPath({}, root, it.key(), reason);
      if (!target) Fail(At(at), "no object " + Quote(it.key()) + " in prefab " + Quote(source->name()) + ": " + reason);
      const Json& entry = it.value();
      CheckObject(entry, At(at), "an override", {"tag", "active", "position", "rotation", "scale", "components", "add"});
      ApplyCommon(*target, entry, at, target->transform()->parent() ? target->transform()->parent()->gameObject() : nullptr);
      if (const Json* map = Find(entry, "components")) OverrideComponents(*target, *map, ChildPointer(at, "components"));
      if (const Json* list = Find(entry, "add")) AddComponents(*target, *list, ChildPointer(at, "add"));
    }
  }
  if (const Json* list = Find(value, "children")) BuildChildren(*root, *list, ChildPointer(pointer, "children"));
  return root;
}

// Writes only the keys that are present. Absent ones keep their current value, which lets the same
// code fill a new object and adjust a cloned one. `parent` serves only to tell a scene root from a
// nested object.
void TreeBuilder::ApplyCommon(GameObject& go, const Json& value, const std::string& pointer, GameObject* parent) {
  if (const Json* tag = Find(value, "tag")) {
    if (!tag->is_string() || tag->get<std::string>().empty())
      Fail(At(ChildPointer(pointer, "tag")), "expected a tag (a non-empty string), got " + Describe(*tag));
    go.SetTag(tag->get<std::string>());
  }
  if (const Json* active = Find(value, "active")) {
    if (!active->is_boolean())
      Fail(At(ChildPointer(pointer, "active")), "expected true or false, got " + Describe(*active));
    go.SetActive(active->get<bool>());
  }
  if (const Json* persistent = Find(value, "persistent")) {
    Site at = At(ChildPointer(pointer, "persistent"));
    // Tested before the value, so even "persistent": false is refused on a nested object or in a
    // file that is not a scene.
    if (context_.kind != FileKind::Scene || parent)
      Fail(at, "only scene root objects can be persistent (a whole tree survives a scene load)");
    if (!persistent->is_boolean()) Fail(at, "expected true or false, got " + Describe(*persistent));
    if (persistent->get<bool>()) go.MarkPersistent();
  }
  Transform* t = go.transform();
  using namespace content_limits;
  if (const Json* p = Find(value, "position"))
    t->SetLocalPosition(ReadVec3(*p, At(ChildPointer(pointer, "position")), kMaxCoordinate, "a position"));
  if (const Json* r = Find(value, "rotation"))
    t->SetLocalEulerAngles(ReadVec3(*r, At(ChildPointer(pointer, "rotation")), kMaxDegrees, "an angle"));
  if (const Json* s = Find(value, "scale")) {
    Site at = At(ChildPointer(pointer, "scale"));
    // A single number scales all axes alike: 2 becomes (2, 2, 2). The bound is on magnitude, so
    // zero and negative scales pass.
    t->SetLocalScale(s->is_number() ? glm::vec3(ReadBounded(*s, at, kMaxScale, "a scale"))
                                    : ReadVec3(*s, at, kMaxScale, "a scale"));
  }
}

void TreeBuilder::AddComponents(GameObject& go, const Json& list, const std::string& pointer) {
  if (!list.is_array()) Fail(At(pointer), "expected an array of components, got " + Describe(list));
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    std::string at = ChildPointer(pointer, i);
    if (!entry.is_object()) Fail(At(at), "expected a component (a JSON object), got " + Describe(entry));
    const Json* type = Find(entry, "type");
    if (!type) Fail(At(at), "a component needs a \"type\"");
    if (!type->is_string()) Fail(At(ChildPointer(at, "type")), "expected a component type name, got " + Describe(*type));
    std::unique_ptr<Component> component = library_.registry().Create(type->get<std::string>());
    if (!component) Fail(At(ChildPointer(at, "type")), "unknown component type " + Quote(type->get<std::string>()));
    // Ownership moves to the object first, and the fields are then read through the returned
    // pointer. Entries here hold "type" beside their fields, so that key is named to the reader;
    // override entries are keyed by type and pass nullptr.
    Component* added = go.AddComponent(std::move(component));
    reader_.ReadComponent(*added, entry, at, "type");
  }
}

void TreeBuilder::OverrideComponents(GameObject& go, const Json& map, const std::string& pointer) {
  if (!map.is_object())
    Fail(At(pointer), "expected component overrides by type (a JSON object), got " + Describe(map));
  for (auto it = map.begin(); it != map.end(); ++it) {
    std::string at = ChildPointer(pointer, it.key());
    // Asked before searching the object, so a misspelt type gets a different message from a real
    // type this object lacks.
    if (!library_.registry().Has(it.key())) Fail(At(at), "unknown component type " + Quote(it.key()));
    Component* target = nullptr;
    // The first component with exactly this type name takes the override, even if the object
    // carries several.
    for (const auto& c : go.components())
      if (it.key() == c->TypeName()) {
        target = c.get();
        break;
      }
    if (!target)
      Fail(At(at), Quote(go.name()) + " has no " + it.key() + " to override (list new components under \"add\")");
    if (!it.value().is_object()) Fail(At(at), "expected the fields to override (a JSON object), got " + Describe(it.value()));
    reader_.ReadComponent(*target, it.value(), at, nullptr);
  }
}

// Calls back into BuildObject for each entry. The depth checks in BuildPlain and BuildInstance are
// what bound this recursion.
void TreeBuilder::BuildChildren(GameObject& go, const Json& list, const std::string& pointer) {
  if (!list.is_array()) Fail(At(pointer), "expected an array of objects, got " + Describe(list));
  for (size_t i = 0; i < list.size(); ++i) BuildObject(list[i], ChildPointer(pointer, i), &go);
}

// ---- references -----------------------------------------------------------------------------

GameObject* TreeBuilder::FindPath(const std::vector<GameObject*>& roots, GameObject* base, const std::string& path,
                                  std::string& reason) const {
  // With a base, paths are relative to it and "" or "." means the base itself. Without one, the
  // first name is looked up among `roots`, and "." is treated as a name like any other.
  if (base && (path.empty() || path == ".")) return base;
  if (path.empty()) {
    reason = "an empty path names nothing in a scene (use null for no reference)";
    return nullptr;
  }
  GameObject* current = base;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    // For "A/B" the first pass takes "A" and the next starts at 2 and takes "B". A leading,
    // doubled or trailing slash gives an empty segment: "A/" fails on its second pass.
    std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (segment.empty()) {
      reason = "the path has an empty name between slashes";
      return nullptr;
    }
    GameObject* match = nullptr;
    int count = 0;
    auto consider = [&](GameObject* candidate) {
      // Only name matches are counted, and the first is kept. Counting goes on past it so that
      // duplicates are reported instead of silently picking one.
      if (candidate->name() == segment && count++ == 0) match = candidate;
    };
    if (current)
      for (Transform* child : current->transform()->children()) consider(child->gameObject());
    else
      for (GameObject* root : roots) consider(root);
    // `start - 1` drops the slash before the current segment: at "C" in "A/B/C", start is 4 and
    // the text is "A/B". It cannot underflow, because this case is reached only after a segment
    // has matched.
    std::string where = !current ? "the scene" : current == base ? "the prefab root" : Quote(path.substr(0, start - 1));
    if (count == 0) {
      reason = where + " has no " + (current ? "child " : "root object ") + Quote(segment);
      return nullptr;
    }
    if (count > 1) {
      reason = where + " has " + std::to_string(count) + " objects named " + Quote(segment) + ", so the path is ambiguous";
      return nullptr;
    }
    current = match;
    if (slash == std::string::npos) return current;
    start = slash + 1;
  }
}

// Run this once the tree is complete, as a path may name an object built after the one that refers
// to it. Each id is written through the location stored in the ref, so those fields must still
// exist.
void TreeBuilder::ResolveRefs(GameObject* base) {
  std::vector<GameObject*> roots;
  if (!base) roots = tree_.Roots();
  for (const PendingRef& ref : context_.refs) {
    std::string reason;
    GameObject* target = FindPath(roots, base, ref.path, reason);
    if (!target) Fail(At(ref.pointer), "dangling reference " + Quote(ref.path) + ": " + reason);
    Object* object = nullptr;
    switch (ref.kind.kind) {
      case RefKind::Kind::GameObject:
        object = target;
        break;
      case RefKind::Kind::Transform:
        object = target->transform();
        break;
      case RefKind::Kind::Component:
        // `accepts` must be set for this kind, since it is called without a test. The first
        // component it accepts is the target.
        for (const auto& c : target->components())
          if (ref.kind.accepts(c.get())) {
            object = c.get();
            break;
          }
        break;
    }
    // For the other kinds `accepts` may be empty, which means the object needs no further check.
    if (!object || (ref.kind.accepts && !ref.kind.accepts(object)))
      Fail(At(ref.pointer), "wrong kind of object: " + Quote(ref.path) + " has no " + ref.kind.typeName +
                                " (the field refers to a " + ref.kind.typeName + ")");
    *ref.location = object->id();
  }
  // Emptied so that a later call does not write through these locations again.
  context_.refs.clear();
}

// Each local value was bounded when read, but nesting combines them: two levels at three quarters
// of the coordinate limit along one axis add up to one and a half times it. Needs every parent and
// transform in place.
void TreeBuilder::CheckWorldBounds() {
  using namespace content_limits;
  for (const auto& owned : tree_.objects()) {
    const GameObject* go = owned.get();
    const Transform* t = go->transform();
    const glm::vec3 p = t->position(), s = t->lossyScale();
    auto within = [](const glm::vec3& v, double limit) {
      // Written with <= so that a NaN, which fails every comparison, counts as outside.
      return std::fabs(v.x) <= limit && std::fabs(v.y) <= limit && std::fabs(v.z) <= limit;
    };
    // Ample: %g prints a float in at most 12 characters, so the three with their punctuation take
    // no more than 42.
    char text[96];
    if (!within(p, kMaxCoordinate)) {
      std::snprintf(text, sizeof text, "(%g, %g, %g)", p.x, p.y, p.z);
      // Objects of one prefab instance share a pointer, so the object path in the message tells
      // which of them is meant.
      Fail(At(pointers_[go]), Quote(go->Path()) + " lies at " + text + ", more than " + Shown(kMaxCoordinate) +
                                  " m from the origin on an axis (positions add up through the parents)");
    }
    if (!within(s, kMaxScale)) {
      std::snprintf(text, sizeof text, "(%g, %g, %g)", s.x, s.y, s.z);
      Fail(At(pointers_[go]), Quote(go->Path()) + " is scaled " + text + ", more than " + Shown(kMaxScale) +
                                  " on an axis (scales multiply through the parents)");
    }
  }
}

void TreeBuilder::CheckKeyedNames() {
  std::map<std::pair<std::string, std::string>, const GameObject*> seen;
  for (const auto& owned : tree_.objects()) {
    const GameObject* go = owned.get();
    for (const auto& c : go->components()) {
      if (!library_.registry().NameKeysSavedData(c->TypeName())) continue;
      // emplace leaves an existing entry alone, so `it` gives the first object seen with this type
      // and name.
      auto [it, inserted] = seen.emplace(std::pair{std::string(c->TypeName()), go->name()}, go);
      // Two components of one type on the same object are not a clash between objects, so they
      // pass.
      if (inserted || it->second == go) continue;
      std::string first = it->second->Path(), second = go->Path();
      // Siblings with the same name also have the same path, and naming it twice would read like a
      // mistake.
      std::string both = first == second ? "two objects at " + first : first + " and " + second;
      Fail(At(pointers_[go]), "duplicate name " + Quote(go->name()) + ": " + both + " both carry " + c->TypeName() +
                                  ", whose saved data is keyed by the object name");
    }
  }
}

}  // namespace engine::content_detail
