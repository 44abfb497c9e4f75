#pragma once
// References to components whose classes are not in the game yet, or that a lower folder
// cannot see, by their registered type name.
//
// The loader checks every reference against its field's type, which normally needs the
// class itself. For a class that is not built yet (only forward-declared) the check compares
// the component's type name (the one ENGINE_COMPONENT gives it) instead:
//
//   class TableManager;
//   engine::Ref<TableManager> Tables;
//   ...
//   ReflectNamedRef<"TableManager">(r, "Tables", Tables);
//
// Only objects of exactly that type name are accepted (no derived types). Every reference to
// a class that exists and is visible is a plain typed field.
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
