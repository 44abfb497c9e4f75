#pragma once
// Internals of the content loader, included only by engine/content/*.cpp: this header
// brings in nlohmann/json, which is slow to compile, so no public header may include it.
//
// Errors travel as a thrown LoadError from wherever they are found (deep inside a
// component's Reflect, or three prefabs down) to the ContentLibrary call that started the
// load, which turns it into `false` plus the message. Whatever was built so far is owned by
// locals on the way and is dropped with them. Loading is never on a per-frame path.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine::content_detail {

// Ordered, so "the first unknown key" is the first in the file.
using Json = nlohmann::ordered_json;

struct LoadError {
  std::string message;  // one line: "<file>: <pointer>: <reason>"
};

// A place in the content: a file's display name and a JSON pointer into it ("" is the
// whole document).
struct Site {
  std::string file;
  std::string pointer;
};

[[noreturn]] void Fail(const Site& site, const std::string& reason);
std::string ChildPointer(const std::string& base, std::string_view key);
std::string ChildPointer(const std::string& base, size_t index);
// For messages: "a string", "an array", "null", "the number 2.5".
std::string Describe(const Json& value);
std::string Quote(std::string_view text);
// A limit or bound for messages: "100000", "0.001", "1e+09".
std::string Shown(double value);
// A record type's readable name for messages ("game::WorkersData").
std::string ReadableTypeName(const std::type_info& type);
// Strict parse of a whole document: a syntax error fails with its line, column and the
// JSON pointer being read; a key given twice in one object fails too.
Json ParseStrict(std::string_view text, const std::string& file);
// Fails unless `value` is an object whose keys are all in `allowed`.
void CheckObject(const Json& value, const Site& site, std::string_view what,
                 std::initializer_list<std::string_view> allowed);
// Prefab, asset and scene names become file names: no separators, no "." or "..".
bool ValidContentName(std::string_view name);

enum class FileKind { Scene, Prefab, Asset };

// A reference field read before its target exists; resolved once the file's tree is whole.
struct PendingRef {
  ObjectId* location;  // into a component member or a fully sized vector's element
  std::string path;
  RefKind kind;
  std::string pointer;
};

// One file being read.
struct FileContext {
  std::string file;
  FileKind kind = FileKind::Scene;
  std::vector<PendingRef> refs;
};

class Library;

// Reads JSON into a record's fields through its Reflect. A field the content leaves out
// keeps its current value; a key the record does not list is an error.
class FieldReader final : public Reflector {
 public:
  FieldReader(Library& library, FileContext& context) : library_(library), context_(context) {}

  // `object`'s keys are the component's fields, except `skipKey` ("type") when given.
  void ReadComponent(Component& component, const Json& object, const std::string& pointer,
                     const char* skipKey);
  std::shared_ptr<void> ReadAsset(const AssetType& type, const Json& object, const std::string& pointer);

  void Value(const char* name, int& v) override;
  void Value(const char* name, float& v) override;
  void Value(const char* name, double& v) override;
  void Value(const char* name, bool& v) override;
  void Value(const char* name, std::string& v) override;
  void Value(const char* name, glm::vec2& v) override;
  void Value(const char* name, glm::vec3& v) override;
  void Value(const char* name, glm::vec4& v) override;
  void Value(const char* name, glm::quat& v) override;
  void Value(const char* name, Color& v) override;
  void EnumValue(const char* name, int& v, std::span<const EnumEntry> names) override;
  void RefValue(const char* name, ObjectId& id, const RefKind& kind) override;
  void Prefab(const char* name, PrefabRef& ref) override;
  void Asset(const char* name, std::string& assetName, std::shared_ptr<const void>& handle,
             const AssetType& type) override;
  bool BeginArray(const char* name, size_t& size) override;
  void EndArray() override;
  bool BeginRecord(const char* name) override;
  void EndRecord() override;
  bool Reading() const override { return true; }

 private:
  struct Frame {
    const Json* value = nullptr;
    std::string pointer;
    std::string owner;               // record type for messages ("Mover")
    const char* skipKey = nullptr;
    size_t next = 0;                 // arrays: the next element
    std::vector<std::string> known;  // objects: the fields the record asked for
  };
  // The content for field `name` of the current record (or the next array element when
  // name is null); nullptr when the content leaves it out. `pointer` gets its place.
  const Json* Take(const char* name, std::string& pointer);
  void PushObject(const Json& object, std::string pointer, std::string owner, const char* skipKey = nullptr);
  void PopObject();
  Site At(const std::string& pointer) const { return {context_.file, pointer}; }
  double Number(const Json& v, const std::string& pointer);
  // Fails when `value` (read from `j` at `pointer`) lies outside the field's declared limits.
  void CheckLimits(const Json& j, double value, const std::string& pointer);
  // A fixed-length array of numbers into out[0..count); false when the content leaves it out.
  bool Floats(const char* name, size_t count, float* out, std::string& pointer);

  Library& library_;
  FileContext& context_;
  std::vector<Frame> frames_;
};

// The caches and the file layout behind ContentLibrary. Every member function that loads
// throws LoadError.
class Library {
 public:
  Library(std::filesystem::path root, const ComponentRegistry& registry);

  const std::filesystem::path& root() const { return root_; }
  const ComponentRegistry& registry() const { return registry_; }

  // `from` is where the name was written (its file is empty for a direct request).
  const GameObject* RequirePrefab(const std::string& name, const Site& from);
  const GameObject* AddPrefab(const std::string& name, std::string_view text, const std::string& label);
  std::shared_ptr<const void> RequireAsset(const std::string& name, const AssetType& type, const Site& from);
  LoadedScene LoadScene(const SceneRequest& request);
  // `defaultName` names the scene when the file does not; with `nameMustMatch` (loaded
  // through the build list) a "name" in the file must agree with it.
  LoadedScene BuildScene(std::string_view text, const std::string& file, const std::string& defaultName,
                         bool nameMustMatch, int buildIndex);
  const std::vector<std::string>& BuildList();
  void CheckAll(const std::function<bool(const LoadedScene&, std::string&)>& check);

  size_t prefabCount() const { return prefabs_.size(); }
  size_t assetCount() const { return assets_.size(); }

  // A path for messages: relative to the working directory when under it.
  static std::string DisplayPath(const std::filesystem::path& path);

 private:
  struct Template {
    ObjectTree tree;
    GameObject* root = nullptr;
  };
  struct CachedAsset {
    const std::type_info* type = nullptr;
    std::shared_ptr<void> value;
  };
  std::unique_ptr<Template> BuildPrefab(const std::string& name, std::string_view text, const std::string& file);
  std::string ReadFile(const std::filesystem::path& path, const Site& from, const std::string& what);

  std::filesystem::path root_;
  const ComponentRegistry& registry_;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> prefabs_;
  std::map<std::string, CachedAsset, std::less<>> assets_;
  // What is being loaded right now, outermost first: a name already here is a cycle.
  std::vector<std::string> prefabStack_, assetStack_;
  std::optional<std::vector<std::string>> buildList_;
};

// Builds objects of one file into a detached tree (TreeBuilder.cpp).
class TreeBuilder {
 public:
  // The context's kind decides how references resolve (a prefab's from its root, a scene's
  // from its roots) and whether "persistent" is allowed (scene roots only).
  TreeBuilder(Library& library, FileContext& context, ObjectTree& tree)
      : library_(library), context_(context), tree_(tree), reader_(library, context) {}

  // A scene root or a prefab file's root when parent is null.
  GameObject* BuildObject(const Json& value, const std::string& pointer, GameObject* parent);
  // Points every reference read so far at its target. `base` is the prefab root, or null
  // for a scene.
  void ResolveRefs(GameObject* base);
  // Two objects carrying the same name-keyed component type must not share a name.
  void CheckKeyedNames();
  // Every object within the coordinate and scale limits in world space, where local
  // values that pass on their own add up through the parents.
  void CheckWorldBounds();

 private:
  GameObject* BuildPlain(const Json& value, const std::string& pointer, GameObject* parent);
  GameObject* BuildInstance(const Json& value, const std::string& pointer, GameObject* parent);
  void ApplyCommon(GameObject& go, const Json& value, const std::string& pointer, GameObject* parent);
  void AddComponents(GameObject& go, const Json& list, const std::string& pointer);
  void OverrideComponents(GameObject& go, const Json& map, const std::string& pointer);
  void BuildChildren(GameObject& go, const Json& list, const std::string& pointer);
  // `path` from `base` (a prefab root; "" and "." are the root itself), or from `roots` when
  // base is null. nullptr with `reason` when nothing, or more than one object, matches.
  GameObject* FindPath(const std::vector<GameObject*>& roots, GameObject* base, const std::string& path,
                       std::string& reason) const;
  Site At(const std::string& pointer) const { return {context_.file, pointer}; }

  Library& library_;
  FileContext& context_;
  ObjectTree& tree_;
  FieldReader reader_;
  // Where each object was written, for errors found after the tree is built.
  std::unordered_map<const GameObject*, std::string> pointers_;
};

}  // namespace engine::content_detail
