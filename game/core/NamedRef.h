#pragma once
// References to components of other subsystems, by their registered type name.
//
// The loader checks every reference against its field's type, which normally needs the
// class itself. Shared records (a rack's sale point, the per-shop manager tables) refer to
// classes that live elsewhere and may not be built yet; for those the check compares the
// component's type name (the one ENGINE_COMPONENT gives it) instead, so a header here only
// needs a forward declaration:
//
//   class StoreManager;
//   std::vector<engine::Ref<StoreManager>> storeManager;
//   ...
//   ReflectNamedRefs<"StoreManager">(r, "storeManager", storeManager);
//
// Only objects of exactly that type name are accepted (no derived types).
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace game_detail {

template <size_t N>
struct TypeNameLiteral {
  char text[N];
  constexpr TypeNameLiteral(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

template <TypeNameLiteral Name>
bool IsComponentNamed(engine::Object* object) {
  auto* component = dynamic_cast<engine::Component*>(object);
  return component && std::string_view(component->TypeName()) == std::string_view(Name.text);
}

template <TypeNameLiteral Name>
engine::RefKind NamedKind() {
  return {engine::RefKind::Kind::Component, Name.text, &IsComponentNamed<Name>};
}

}  // namespace game_detail

template <game_detail::TypeNameLiteral Name, class T>
void ReflectNamedRef(engine::Reflector& r, const char* field, engine::Ref<T>& ref) {
  r.RefValue(field, ref.rawId(), game_detail::NamedKind<Name>());
}

template <game_detail::TypeNameLiteral Name, class T>
void ReflectNamedRefs(engine::Reflector& r, const char* field, std::vector<engine::Ref<T>>& refs) {
  size_t size = refs.size();
  if (!r.BeginArray(field, size)) return;
  if (r.Reading()) refs.resize(size);
  for (auto& ref : refs) r.RefValue(nullptr, ref.rawId(), game_detail::NamedKind<Name>());
  r.EndArray();
}
