#pragma once
// Field reflection. A component lists its content-settable fields once, in Reflect():
//
//   void Reflect(Reflector& r) override { r.Field("speed", speed); r.Field("target", target); }
//
// The same list serves the scene loader (JSON to fields), the prefab cloner (remapping
// references inside a copied prefab) and state dumps. Supported kinds: numbers, bools,
// strings, enums (by name or value, with an EnumNames<E> table), glm vectors, Color,
// std::vector of any supported kind, nested records (any type with Reflect(Reflector&)),
// Ref<GameObject>/Ref<Transform>/Ref<AnyComponent>, PrefabRef and AssetRef<T>.
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class Transform;
class Component;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

// A prefab template by name (content/prefabs/<name>.json). Resolved at load time, so
// instantiating it at run time parses nothing.
struct PrefabRef {
  std::string name;
  const GameObject* prefab = nullptr;
  explicit operator bool() const { return prefab != nullptr; }
};

// A configuration asset (content/assets/<name>.json) read as record T, shared by every
// reference to the same name.
template <class T>
struct AssetRef {
  std::string name;
  std::shared_ptr<const void> handle;  // type-erased so the loader can cache by name
  const T* get() const { return static_cast<const T*>(handle.get()); }
  const T* operator->() const { return get(); }
  const T& operator*() const { return *get(); }
  explicit operator bool() const { return handle != nullptr; }
};

// How the loader makes an asset of a given record type from its file.
struct AssetType {
  const std::type_info* type = nullptr;
  std::shared_ptr<void> (*load)(class Reflector& reader) = nullptr;
};

// Names for an enum's values; specialise per enum:
//   template <> struct EnumNames<Shop> { static constexpr EnumEntry kEntries[] = {{"Shop1", 0}, ...}; };
struct EnumEntry {
  const char* name;
  int value;
};
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::kEntries; };

// What content may give a field, declared where the field is reflected:
//
//   r.Field("amountToPool", amountToPool, Limits{0, 5000});
//   r.Field("size", size, Limits{0.01, 1000});        // every component of a vector
//   r.Field("Prices", Prices, Limits{0, 1e9, 64});    // every element, and at most 64 of them
//
// The loader refuses a number outside [min, max] or a longer array with the usual one-line
// error, so a component never sees a value it was not written for (a pool of INT_MAX, a
// wall a light-year long). Reflectors that only visit fields ignore them.
struct Limits {
  double min = -1e300;
  double max = 1e300;
  size_t maxCount = static_cast<size_t>(-1);
};

// The ranges shared by the loader and the engine's components.
namespace content_limits {
inline constexpr double kMaxCoordinate = 1e5;  // metres from the origin on any axis
inline constexpr double kMaxSize = 1e4;        // metres, any extent of a shape or floor
inline constexpr double kMaxScale = 1e4;       // an object's scale on any axis, either sign
inline constexpr double kMaxDegrees = 36000;   // an Euler angle, either sign
inline constexpr int kMaxObjectDepth = 32;     // objects nested in objects, prefabs included
inline constexpr int kMaxJsonDepth = 100;      // arrays and objects nested in a file
inline constexpr int kMaxPrefabNesting = 16;   // prefabs inside prefabs inside prefabs...
inline constexpr int kMaxPool = 10000;         // objects a component may spawn up front
inline constexpr Limits kCoordinate{-kMaxCoordinate, kMaxCoordinate};
inline constexpr Limits kPositiveSize{1e-3, kMaxSize};
}  // namespace content_limits

// What a reference field accepts: used to check a resolved path against the field's type.
struct RefKind {
  enum class Kind { GameObject, Transform, Component } kind = Kind::GameObject;
  const char* typeName = "GameObject";
  bool (*accepts)(Object*) = nullptr;  // for components: is the object of the field's type
};

template <class T>
RefKind RefKindOf();

class Reflector {
 public:
  virtual ~Reflector() = default;

  virtual void Value(const char* name, int& v) = 0;
  virtual void Value(const char* name, float& v) = 0;
  virtual void Value(const char* name, double& v) = 0;
  virtual void Value(const char* name, bool& v) = 0;
  virtual void Value(const char* name, std::string& v) = 0;
  virtual void Value(const char* name, glm::vec2& v) = 0;
  virtual void Value(const char* name, glm::vec3& v) = 0;
  virtual void Value(const char* name, glm::vec4& v) = 0;
  virtual void Value(const char* name, glm::quat& v) = 0;  // content gives Euler degrees
  virtual void Value(const char* name, Color& v) = 0;
  virtual void EnumValue(const char* name, int& v, std::span<const EnumEntry> names) = 0;
  virtual void RefValue(const char* name, ObjectId& id, const RefKind& kind) = 0;
  virtual void Prefab(const char* name, PrefabRef& ref) = 0;
  // Loads (or finds in the cache) the named asset as `type` when reading.
  virtual void Asset(const char* name, std::string& assetName, std::shared_ptr<const void>& handle,
                     const AssetType& type) = 0;

  // Arrays: BeginArray gives the element count (readers set it from content, then the
  // caller resizes); elements are visited with name == nullptr. Returns false to skip.
  virtual bool BeginArray(const char* name, size_t& size) = 0;
  virtual void EndArray() = 0;
  // Records: fields of a nested record are visited between these.
  virtual bool BeginRecord(const char* name) = 0;
  virtual void EndRecord() = 0;

  // True while reading content into fields (the loader), false when only visiting.
  virtual bool Reading() const = 0;

  // ---- the one entry point components use --------------------------------------------
  // With limits: what content may give (see Limits). They cover the numbers of this field
  // and of its elements, not the fields of a nested record, which declare their own.
  template <class T>
  void Field(const char* name, T& v, const Limits& limits) {
    const Limits* outer = limits_;
    limits_ = &limits;
    Field(name, v);
    limits_ = outer;
  }

  template <class T>
  void Field(const char* name, T& v) {
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
                  std::is_same_v<T, bool> || std::is_same_v<T, std::string> ||
                  std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
                  std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::quat> ||
                  std::is_same_v<T, Color>) {
      Value(name, v);
    } else if constexpr (std::is_enum_v<T>) {
      static_assert(NamedEnum<T>, "give the enum an EnumNames<E> table");
      int raw = static_cast<int>(v);
      EnumValue(name, raw, std::span<const EnumEntry>(EnumNames<T>::kEntries));
      v = static_cast<T>(raw);
    } else if constexpr (std::is_same_v<T, PrefabRef>) {
      Prefab(name, v);
    } else if constexpr (IsRef<T>::value) {
      RefValue(name, v.rawId(), RefKindOf<typename IsRef<T>::Target>());
    } else if constexpr (IsAsset<T>::value) {
      using A = typename IsAsset<T>::Target;
      static const AssetType type{&typeid(A), [](Reflector& r) -> std::shared_ptr<void> {
                                    auto asset = std::make_shared<A>();
                                    asset->Reflect(r);
                                    return asset;
                                  }};
      Asset(name, v.name, v.handle, type);
    } else if constexpr (IsVector<T>::value) {
      size_t size = v.size();
      if (!BeginArray(name, size)) return;
      if (Reading()) v.resize(size);
      for (auto& element : v) Field(nullptr, element);
      EndArray();
    } else {
      static_assert(requires(T& t, Reflector& r) { t.Reflect(r); },
                    "field kind not reflectable: give the record a Reflect(Reflector&)");
      if (!BeginRecord(name)) return;
      const Limits* outer = limits_;
      limits_ = nullptr;
      v.Reflect(*this);
      limits_ = outer;
      EndRecord();
    }
  }

  // std::vector<bool> has no element references; keep flags in std::vector<char> or a record.
  void Field(const char* name, std::vector<bool>& v) = delete;

 protected:
  // The limits of the field being visited; null when it declared none.
  const Limits* limits() const { return limits_; }

 private:
  const Limits* limits_ = nullptr;

  template <class T> struct IsRef : std::false_type {};
  template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
  template <class T> struct IsAsset : std::false_type {};
  template <class T> struct IsAsset<AssetRef<T>> : std::true_type { using Target = T; };
  template <class T> struct IsVector : std::false_type {};
  template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
};

}  // namespace engine
