/*
 * Loads scenes, prefabs, assets and the build list from JSON files under one root folder, and
 * caches all of them but the scenes. Library does the work and throws LoadError; the
 * ContentLibrary methods below forward to it through Guard, which turns a throw into false and one
 * line of text. A prefab or asset request looks in its cache, then checks for a cycle and for
 * depth, then reads, parses and builds the file, and is cached only once it is whole. Nested
 * requests come back into the same functions, so the two name stacks are shared state that must be
 * pushed and popped strictly in step with the calls.
 */
#include "engine/content/ContentLibrary.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/content/ContentDetail.h"

namespace fs = std::filesystem;

namespace engine {

namespace content_detail {

namespace {

// Pops a name pushed for cycle detection, however the load ends.
class StackEntry {
 public:
  // Holds the stack by reference and must be a local of the load it guards: entries then end in
  // reverse order, so the plain pop_back removes this entry's own name.
  StackEntry(std::vector<std::string>& stack, std::string name) : stack_(stack) { stack_.push_back(std::move(name)); }
  ~StackEntry() { stack_.pop_back(); }
  StackEntry(const StackEntry&) = delete;
  StackEntry& operator=(const StackEntry&) = delete;

 private:
  std::vector<std::string>& stack_;
};

// "A -> B -> A" when `name` is already being loaded; empty otherwise.
std::string Cycle(const std::vector<std::string>& stack, const std::string& name) {
  // The chain starts at the repeated name, not at the outermost load: with A, B, C on the stack
  // and B requested again, the result is "B -> C -> B".
  auto it = std::find(stack.begin(), stack.end(), name);
  if (it == stack.end()) return {};
  std::string chain;
  for (; it != stack.end(); ++it) chain += *it + " -> ";
  return chain + name;
}

// Tells a file path from a build list name: "maps/menu" and "menu.json" are paths, "menu" is not.
// A bare ".json" has no stem before the suffix and counts as a name.
bool IsScenePath(std::string_view name) {
  return name.find('/') != std::string_view::npos ||
         (name.size() > 5 && name.substr(name.size() - 5) == ".json");
}

}  // namespace

// The registry is kept by reference, so it must outlive the library.
Library::Library(fs::path root, const ComponentRegistry& registry) : root_(std::move(root)), registry_(registry) {}

std::string Library::DisplayPath(const fs::path& path) {
  fs::path normal = path.lexically_normal();
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  if (!ec && normal.is_absolute()) {
    // With /game as the working directory, /game/content/a.json becomes content/a.json, while
    // /data/a.json would start with ".." and is shown in full. The result is empty when the two
    // paths have no common root, so that is tested before the first part is read.
    fs::path relative = normal.lexically_relative(cwd);
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
  }
  return normal.generic_string();
}

std::string Library::ReadFile(const fs::path& path, const Site& from, const std::string& what) {
  // The error_code overloads keep a failed query from throwing; such a path goes on to the open
  // below, which reports it.
  std::error_code ec;
  // A named pipe would block the open for ever, and a directory reads as nothing.
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec))
    Fail(from.file.empty() ? Site{DisplayPath(path), ""} : from,
         "cannot read " + what + ": " + DisplayPath(path) + " is not a regular file");
  // Binary mode hands the parser the file's bytes as they are, with no line ending translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // A direct request has no place where the name was written, so the file itself is blamed;
    // otherwise the message points at the reference that named it.
    if (from.file.empty()) Fail({DisplayPath(path), ""}, "cannot read " + what + ": no such file");
    Fail(from, what + " not found: cannot read " + DisplayPath(path));
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// ---- prefabs --------------------------------------------------------------------------------

const GameObject* Library::RequirePrefab(const std::string& name, const Site& from) {
  // Checked before the name is joined to a path, so that a separator or ".." cannot lead out of
  // the prefabs folder.
  if (!ValidContentName(name))
    Fail(from.file.empty() ? Site{DisplayPath(root_ / "prefabs"), ""} : from, "invalid prefab name " + Quote(name));
  fs::path file = root_ / "prefabs" / (name + ".json");
  const Site origin = from.file.empty() ? Site{DisplayPath(file), ""} : from;
  // A prefab still being built is not in the cache yet, so a hit here is finished, and a reference
  // back to an unfinished one falls through to the cycle test.
  if (auto it = prefabs_.find(name); it != prefabs_.end()) return it->second->root;
  if (std::string cycle = Cycle(prefabStack_, name); !cycle.empty()) Fail(origin, "prefab cycle: " + cycle);
  // Each level is a whole load on the stack; a chain of files would run out of it first.
  if (prefabStack_.size() >= static_cast<size_t>(content_limits::kMaxPrefabNesting))
    Fail(origin, "prefabs nested more than " + std::to_string(content_limits::kMaxPrefabNesting) + " deep (" +
                     prefabStack_.front() + " -> ... -> " + name + ")");
  // Gets the original `from`, not `origin`, because ReadFile picks its wording by whether the file
  // in it is empty.
  std::string text = ReadFile(file, from, "prefab " + Quote(name));
  StackEntry entry(prefabStack_, name);
  std::unique_ptr<Template> built = BuildPrefab(name, text, DisplayPath(file));
  GameObject* root = built->root;
  // Reached only when the build succeeded, so a failed prefab can be requested again. The map owns
  // the template through a unique_ptr and entries are not removed, so the returned root stays
  // valid as the map grows, for the library's lifetime.
  prefabs_.emplace(name, std::move(built));
  return root;
}

const GameObject* Library::AddPrefab(const std::string& name, std::string_view text, const std::string& label) {
  if (!ValidContentName(name)) Fail({label, ""}, "invalid prefab name " + Quote(name));
  // Loaded objects may already point at the existing template.
  if (prefabs_.count(name)) Fail({label, ""}, "prefab " + Quote(name) + " is already loaded");
  // Text that refers to its own name is thus reported as a cycle; without the entry, the nested
  // request would go looking for a file of that name.
  StackEntry entry(prefabStack_, name);
  std::unique_ptr<Template> built = BuildPrefab(name, text, label);
  GameObject* root = built->root;
  prefabs_.emplace(name, std::move(built));
  return root;
}

std::unique_ptr<Library::Template> Library::BuildPrefab(const std::string&, std::string_view text,
                                                        const std::string& file) {
  Json doc = ParseStrict(text, file);
  FileContext context{file, FileKind::Prefab, {}};
  auto built = std::make_unique<Template>();
  // The builder keeps references to the context and the tree, so both must stay in place until the
  // last check has run. The template is on the heap, and moving the unique_ptr afterwards does not
  // move the tree.
  TreeBuilder builder(*this, context, built->tree);
  built->root = builder.BuildObject(doc, "", nullptr);
  // Has to wait until the whole tree exists, since a reference may name an object that is written
  // further down.
  builder.ResolveRefs(built->root);
  builder.CheckWorldBounds();
  return built;
}

// ---- assets ---------------------------------------------------------------------------------

std::shared_ptr<const void> Library::RequireAsset(const std::string& name, const AssetType& type, const Site& from) {
  if (!ValidContentName(name))
    Fail(from.file.empty() ? Site{DisplayPath(root_ / "assets"), ""} : from, "invalid asset name " + Quote(name));
  fs::path file = root_ / "assets" / (name + ".json");
  const Site origin = from.file.empty() ? Site{DisplayPath(file), ""} : from;
  if (auto it = assets_.find(name); it != assets_.end()) {
    // The cache holds values as void pointers, so the recorded type is the only guard against
    // handing one out as another type. The first successful load fixes the type of a name.
    if (*it->second.type != *type.type)
      Fail(origin, "asset " + Quote(name) + " is already loaded as " + ReadableTypeName(*it->second.type) +
                       ", so it cannot also be read as " + ReadableTypeName(*type.type));
    return it->second.value;
  }
  if (std::string cycle = Cycle(assetStack_, name); !cycle.empty()) Fail(origin, "asset cycle: " + cycle);
  // Assets share the nesting limit of prefabs but are counted on their own stack.
  if (assetStack_.size() >= static_cast<size_t>(content_limits::kMaxPrefabNesting))
    Fail(origin, "assets nested more than " + std::to_string(content_limits::kMaxPrefabNesting) + " deep (" +
                     assetStack_.front() + " -> ... -> " + name + ")");
  std::string text = ReadFile(file, from, "asset " + Quote(name));
  // Stays on the stack while the fields are read, because an asset field among them can request a
  // further asset.
  StackEntry entry(assetStack_, name);
  std::string display = DisplayPath(file);
  Json doc = ParseStrict(text, display);
  if (!doc.is_object()) Fail({display, ""}, "expected the asset's fields (a JSON object), got " + Describe(doc));
  FileContext context{display, FileKind::Asset, {}};
  FieldReader reader(*this, context);
  std::shared_ptr<void> value = reader.ReadAsset(type, doc, "");
  // The cache and the callers share one value; later requests for the name get the same object,
  // not a copy.
  assets_.emplace(name, CachedAsset{type.type, value});
  return value;
}

// ---- scenes ---------------------------------------------------------------------------------

const std::vector<std::string>& Library::BuildList() {
  // Read once and then kept, so later edits to the file are not seen by this library. A failed
  // read leaves this unset and the next call tries again.
  if (buildList_) return *buildList_;
  fs::path file = root_ / "scenes.json";
  std::string display = DisplayPath(file);
  Json doc = ParseStrict(ReadFile(file, {}, "the build list"), display);
  CheckObject(doc, {display, ""}, "the build list", {"scenes"});
  const auto it = doc.find("scenes");
  if (it == doc.end()) Fail({display, ""}, "the build list needs \"scenes\": [scene names]");
  if (!it->is_array()) Fail({display, "/scenes"}, "expected an array of scene names, got " + Describe(*it));
  std::vector<std::string> names;
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& entry = (*it)[i];
    Site at{display, ChildPointer("/scenes", i)};
    if (!entry.is_string()) Fail(at, "expected a scene name, got " + Describe(entry));
    std::string name = entry.get<std::string>();
    if (!ValidContentName(name)) Fail(at, "invalid scene name " + Quote(name));
    // Indexes are found by searching for the name, which would only ever reach the first of two
    // equal entries.
    if (std::find(names.begin(), names.end(), name) != names.end())
      Fail(at, "scene " + Quote(name) + " is listed twice");
    names.push_back(std::move(name));
  }
  // Stored only after every entry has passed, so a partly checked list is never kept.
  buildList_ = std::move(names);
  return *buildList_;
}

LoadedScene Library::LoadScene(const SceneRequest& request) {
  const std::string listFile = DisplayPath(root_ / "scenes.json");
  // An index of 0 or more wins and the request's name is ignored; a negative one means the scene
  // is chosen by name.
  if (request.buildIndex >= 0) {
    const std::vector<std::string>& list = BuildList();
    if (static_cast<size_t>(request.buildIndex) >= list.size())
      Fail({listFile, "/scenes"}, "no scene with build index " + std::to_string(request.buildIndex) +
                                      " (the build list has " + std::to_string(list.size()) + ")");
    const std::string& name = list[request.buildIndex];
    fs::path file = root_ / "scenes" / (name + ".json");
    // A missing file is reported at the list entry that names it, such as /scenes/2 for index 2.
    std::string text = ReadFile(file, {listFile, ChildPointer("/scenes", request.buildIndex)}, "scene " + Quote(name));
    return BuildScene(text, DisplayPath(file), name, true, request.buildIndex);
  }
  const std::string& name = request.name;
  if (name.empty()) Fail({listFile, ""}, "a scene request needs a name or a build index");
  if (IsScenePath(name)) {
    // The path is taken as written, relative to the working directory and not to the content root.
    fs::path file = name;
    std::string text = ReadFile(file, {}, "the scene");
    std::string stem = file.stem().string();
    // The build index belongs to the content's own file of that name, not to a copy elsewhere.
    int index = -1;
    std::error_code ec;
    // Without a build list the scene still loads, with index -1, but a list that exists and is
    // malformed fails the load.
    if (fs::exists(root_ / "scenes.json", ec)) {
      const std::vector<std::string>& list = BuildList();
      auto it = std::find(list.begin(), list.end(), stem);
      if (it != list.end() && fs::equivalent(file, root_ / "scenes" / (stem + ".json"), ec))
        index = static_cast<int>(it - list.begin());
    }
    return BuildScene(text, DisplayPath(file), stem, false, index);
  }
  const std::vector<std::string>& list = BuildList();
  auto it = std::find(list.begin(), list.end(), name);
  if (it == list.end()) {
    std::string names;
    for (const std::string& n : list) names += (names.empty() ? "" : ", ") + n;
    Fail({listFile, "/scenes"}, "no scene named " + Quote(name) + " in the build list (" +
                                    (names.empty() ? "it is empty" : "it has " + names) + ")");
  }
  int index = static_cast<int>(it - list.begin());
  fs::path file = root_ / "scenes" / (name + ".json");
  std::string text = ReadFile(file, {listFile, ChildPointer("/scenes", index)}, "scene " + Quote(name));
  return BuildScene(text, DisplayPath(file), name, true, index);
}

LoadedScene Library::BuildScene(std::string_view text, const std::string& file, const std::string& defaultName,
                                bool nameMustMatch, int buildIndex) {
  // `file` is used for messages only here; the content comes entirely from `text`.
  Json doc = ParseStrict(text, file);
  CheckObject(doc, {file, ""}, "a scene", {"name", "objects"});
  LoadedScene scene;
  scene.name = defaultName;
  scene.buildIndex = buildIndex;
  if (const auto it = doc.find("name"); it != doc.end()) {
    if (!it->is_string()) Fail({file, "/name"}, "expected the scene's name (a string), got " + Describe(*it));
    std::string name = it->get<std::string>();
    if (nameMustMatch && name != defaultName)
      Fail({file, "/name"}, "the scene is called " + Quote(name) + " but the build list loads it as " +
                                Quote(defaultName));
    scene.name = std::move(name);
  }
  FileContext context{file, FileKind::Scene, {}};
  TreeBuilder builder(*this, context, scene.tree);
  // A scene without "objects" is valid and comes out empty.
  if (const auto it = doc.find("objects"); it != doc.end()) {
    if (!it->is_array()) Fail({file, "/objects"}, "expected an array of objects, got " + Describe(*it));
    for (size_t i = 0; i < it->size(); ++i) builder.BuildObject((*it)[i], ChildPointer("/objects", i), nullptr);
  }
  // References may point across roots, so they are resolved after all the roots are built; null
  // makes the scene's roots the starting point.
  builder.ResolveRefs(nullptr);
  builder.CheckWorldBounds();
  builder.CheckKeyedNames();
  return scene;
}

void Library::CheckAll(const std::function<bool(const LoadedScene&, std::string&)>& check) {
  std::error_code ec;
  // A folder without a build list can still serve a scene named by its path; a start that
  // needs the list says so when it reads it.
  const std::vector<std::string> scenes =
      fs::exists(root_ / "scenes.json", ec) ? BuildList() : std::vector<std::string>{};
  for (size_t i = 0; i < scenes.size(); ++i) {
    // Going through the index applies the same checks as a real start, including that the file's
    // name agrees with the list. The scene is dropped after its check, but the prefabs and assets
    // it used stay cached.
    const LoadedScene scene = LoadScene({{}, static_cast<int>(i)});
    std::string reason;
    if (check && !check(scene, reason)) Fail({DisplayPath(root_ / "scenes" / (scenes[i] + ".json")), ""}, reason);
  }
  const fs::path dir = root_ / "prefabs";
  // A content folder without prefabs is valid.
  if (!fs::is_directory(dir, ec)) return;
  std::vector<std::string> names;
  // An error ends the loop early and leaves `ec` set, so the test after it tells a broken listing
  // from a finished one.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json") names.push_back(it->path().stem().string());
  if (ec) Fail({DisplayPath(dir), ""}, "cannot list the prefabs: " + ec.message());
  // Directory order is unspecified; sorting makes the first reported error the same on each run.
  std::sort(names.begin(), names.end());
  // Prefabs the scenes already loaded come straight from the cache, so this builds only the
  // remaining ones.
  for (const std::string& name : names) RequirePrefab(name, {});
}

}  // namespace content_detail

// ---- the public face: every load ends here, as true or as one line of error -----------------

using content_detail::LoadError;

namespace {

// LoadError does not derive from std::exception and needs its own handler; the second one covers
// the standard library and the JSON parser. `error` is left untouched on success.
template <class F>
bool Guard(std::string& error, F&& load) {
  try {
    load();
    return true;
  } catch (const LoadError& e) {
    error = e.message;
  } catch (const std::exception& e) {
    error = std::string("content: ") + e.what();
  }
  return false;
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root, const ComponentRegistry& registry)
    : impl_(std::make_unique<content_detail::Library>(std::move(root), registry)) {}

// Defined here, where Library is a complete type, as the unique_ptr needs to delete it.
ContentLibrary::~ContentLibrary() = default;

const std::filesystem::path& ContentLibrary::root() const { return impl_->root(); }

bool ContentLibrary::LoadScene(const SceneRequest& request, LoadedScene& out, std::string& error) {
  // Loads into a local first, so `out` keeps its old contents when the load fails.
  LoadedScene scene;
  if (!Guard(error, [&] { scene = impl_->LoadScene(request); })) return false;
  out = std::move(scene);
  return true;
}

bool ContentLibrary::LoadSceneFromText(std::string_view text, std::string_view label, LoadedScene& out,
                                       std::string& error) {
  LoadedScene scene;
  std::string file(label);
  // The label serves as the file in messages and gives the default name: "levels/intro.json" makes
  // a scene called "intro" unless the text names itself.
  std::string name = fs::path(file).stem().string();
  if (!Guard(error, [&] { scene = impl_->BuildScene(text, file, name, false, -1); })) return false;
  out = std::move(scene);
  return true;
}

SceneLoader ContentLibrary::MakeSceneLoader() {
  // The loader captures this library by pointer and must not be called after the library is gone.
  return [this](World&, const SceneRequest& request, LoadedScene& out, std::string& error) {
    return LoadScene(request, out, error);
  };
}

bool ContentLibrary::SceneNames(std::vector<std::string>& out, std::string& error) {
  return Guard(error, [&] { out = impl_->BuildList(); });
}

bool ContentLibrary::CheckAll(std::string& error, const SceneCheck& check) {
  return Guard(error, [&] { impl_->CheckAll(check); });
}

const GameObject* ContentLibrary::Prefab(std::string_view name, std::string& error) {
  const GameObject* root = nullptr;
  // The result of Guard can be ignored: `root` is assigned only on success, so null already means
  // failure.
  Guard(error, [&] { root = impl_->RequirePrefab(std::string(name), {}); });
  return root;
}

const GameObject* ContentLibrary::AddPrefabFromText(std::string_view name, std::string_view text,
                                                    std::string_view label, std::string& error) {
  const GameObject* root = nullptr;
  Guard(error, [&] { root = impl_->AddPrefab(std::string(name), text, std::string(label)); });
  return root;
}

size_t ContentLibrary::prefabCount() const { return impl_->prefabCount(); }
size_t ContentLibrary::assetCount() const { return impl_->assetCount(); }

std::shared_ptr<const void> ContentLibrary::LoadAsset(std::string_view name, const AssetType& type,
                                                      std::string& error) {
  std::shared_ptr<const void> asset;
  // As with prefabs, null signals failure. The returned pointer shares ownership, so the asset can
  // outlive the library.
  Guard(error, [&] { asset = impl_->RequireAsset(std::string(name), type, {}); });
  return asset;
}

}  // namespace engine
