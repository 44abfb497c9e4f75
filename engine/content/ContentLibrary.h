#pragma once
// Scenes, prefabs and configuration assets read from the content folder (JSON, strict).
//
//   content/scenes.json            {"scenes": ["Sample", ...]}   build list: index = position
//   content/scenes/<Name>.json     {"name": "Sample", "objects": [ <object>... ]}
//   content/prefabs/<Name>.json    a single <object>: the prefab's root
//   content/assets/<Name>.json     the fields of one record, {"field": value, ...}
//
// <object>:
//   {"name": "Player",                 required; no '/'
//    "tag": "Player", "active": true,
//    "persistent": false,              scene roots only: survives scene loads
//    "position": [x,y,z], "rotation": [x,y,z] (Euler degrees), "scale": [x,y,z] or a number,
//                                      all local to the parent
//    "components": [ {"type": "Animator", <field>: <value>...} ],
//    "children": [ <object>... ]}
// or a prefab instance:
//   {"prefab": "Coin", "name": "Coin1" (defaults to the prefab's),
//    "tag"/"active"/"persistent"/"position"/"rotation"/"scale": as above, replacing the prefab's,
//    "components": {"Pickup": {<field>: <value>...}}   overrides fields of the root's first Pickup
//    "add": [ {"type": ...} ],                          components the prefab does not have
//    "overrides": {"Body/Arm": {"tag", "active", "position", "rotation", "scale",
//                               "components", "add"}}  the same, for an object inside the prefab
//    "children": [ <object>... ]}                       extra children of the instance root
//
// Field values: int (a JSON integer in range), float/double (any number), bool, string,
// enum (a name of its EnumNames table, or one of its values), vectors [x,y(,z(,w))],
// quaternions as Euler degrees [x,y,z], Color as [r,g,b], [r,g,b,a] (0..1), "#RRGGBB" or
// "#RRGGBBAA", std::vector as an array, nested records as objects; references
// (Ref<GameObject>, Ref<Transform>, Ref<AnyComponent>) as an object path or null: in a
// scene from the scene's roots ("Shop1/Rack2/Counter"), in a prefab from the prefab's root
// ("" or "." is the root itself); a component reference takes the first component of the
// field's type on that object. PrefabRef is a prefab name, AssetRef<T> an asset name.
// Fields left out keep the component's defaults (or, in an instance, the prefab's values).
//
// Every error is one line, "<file>: <JSON pointer>: <reason>", and a load that fails leaves
// nothing behind: the caller's world and output are untouched. docs/content-format.md has
// the long form.
//
// Prefab templates and assets are parsed once and cached here; a PrefabRef points into a
// template this library owns, so the library must outlive every world that uses it.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/scene/World.h"

namespace engine {

namespace content_detail {
class Library;
}

class ContentLibrary {
 public:
  // `root` is the content folder (SHOPSTACK_CONTENT_DIR for the game's own); the registry
  // must outlive the library.
  ContentLibrary(std::filesystem::path root, const ComponentRegistry& registry);
  ~ContentLibrary();
  ContentLibrary(const ContentLibrary&) = delete;
  ContentLibrary& operator=(const ContentLibrary&) = delete;

  const std::filesystem::path& root() const;

  // ---- scenes --------------------------------------------------------------------------
  // By build index, by name (through the build list) or by file path (a name with a '/' or
  // ending in ".json", relative to the working directory). `out` is written only on success.
  bool LoadScene(const SceneRequest& request, LoadedScene& out, std::string& error);
  // A scene given as text; `label` stands in for the file name in errors.
  bool LoadSceneFromText(std::string_view text, std::string_view label, LoadedScene& out, std::string& error);
  // For World::SetSceneLoader. The library must outlive the world.
  SceneLoader MakeSceneLoader();
  // The build list (content/scenes.json), read once.
  bool SceneNames(std::vector<std::string>& out, std::string& error);
  // Reads every scene of the build list and every prefab file (content/prefabs/*.json, in
  // name order) as a load would, without keeping the scenes; false with the first fault's
  // line. Run before play, so that no load can fail later on content that was there.
  // `check` sees each scene as read (its objects not yet in any world) and may refuse it
  // with a reason, which the line gives after the scene's file.
  using SceneCheck = std::function<bool(const LoadedScene& scene, std::string& reason)>;
  bool CheckAll(std::string& error, const SceneCheck& check = {});

  // ---- prefabs -------------------------------------------------------------------------
  // The template root of a prefab, loaded on first use; nullptr with `error` set when it
  // cannot be loaded. Instantiate it with World::Instantiate.
  const GameObject* Prefab(std::string_view name, std::string& error);
  // Registers a prefab from text under `name`, as if it were content/prefabs/<name>.json;
  // `label` stands in for the file name in errors. A name already loaded is refused.
  const GameObject* AddPrefabFromText(std::string_view name, std::string_view text, std::string_view label,
                                      std::string& error);
  size_t prefabCount() const;

  // ---- configuration assets ------------------------------------------------------------
  // content/assets/<name>.json read as record T (cached; the same name read as another
  // type is an error). Empty with `error` set on failure.
  template <class T>
  AssetRef<T> Asset(std::string_view name, std::string& error) {
    static const AssetType type{&typeid(T), [](Reflector& r) -> std::shared_ptr<void> {
                                  auto asset = std::make_shared<T>();
                                  asset->Reflect(r);
                                  return asset;
                                }};
    AssetRef<T> ref;
    ref.handle = LoadAsset(name, type, error);
    if (ref.handle) ref.name = std::string(name);
    return ref;
  }
  size_t assetCount() const;

 private:
  std::shared_ptr<const void> LoadAsset(std::string_view name, const AssetType& type, std::string& error);

  std::unique_ptr<content_detail::Library> impl_;
};

}  // namespace engine
