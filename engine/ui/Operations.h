#pragma once
// Button-callable operations: content wires a button to a component operation by name,
//
//   {"type": "Button", "onClick": [{"target": "Managers/UI", "component": "UIManager",
//                                   "method": "OpenPanel", "object": "Canvas/HRPanel"}]}
//
// and the component type lists which of its member functions may be called that way, once
// at start-up (next to its ComponentRegistry entry):
//
//   ui::Operations::Register<UIManager>("OpenPanel", &UIManager::OpenPanel);   // void(GameObject*)
//   ui::Operations::Register<UIManager>("StaffButton", &UIManager::StaffButton);  // void()
//
// An operation takes no argument or one of: int, float, bool, a string (std::string,
// const std::string&, std::string_view) or GameObject*. The call's argument comes from the
// ButtonCall field of that kind: "int", "float", "bool", "string", "object" (a path). A
// missing int, float, bool or string argument is 0, 0, false or ""; an operation taking an
// object must be given one. A return value is discarded.
//
// The table is process-wide and keyed by the component's type name (its TypeName()), so a
// call names the type as content names components. Registering a name again replaces it.
// Lookups are checked when a button wakes and again when it is clicked (see Button.h).
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine::ui {

// One entry of a button's onClick list (content).
struct ButtonCall {
  Ref<GameObject> target;  // the object whose component is called
  std::string component;   // its type name
  std::string method;      // a registered operation of that type
  int intArgument = 0;
  float floatArgument = 0.0f;
  bool boolArgument = false;
  std::string stringArgument;
  Ref<GameObject> objectArgument;

  void Reflect(Reflector& r) {
    r.Field("target", target);
    r.Field("component", component);
    r.Field("method", method);
    r.Field("int", intArgument);
    r.Field("float", floatArgument);
    r.Field("bool", boolArgument);
    r.Field("string", stringArgument);
    r.Field("object", objectArgument);
  }
};

enum class ArgumentKind { None, Int, Float, Bool, String, Object };
const char* ArgumentKindName(ArgumentKind kind);

struct Operation {
  ArgumentKind argument = ArgumentKind::None;
  // Calls the operation on `component`, which is of the registered type (the caller checks
  // its type name); false if it is not.
  std::function<bool(Component& component, const ButtonCall& call)> invoke;
};

class Operations {
 public:
  template <class T, class R>
  static void Register(std::string_view method, R (T::*fn)()) {
    Add(T::kTypeName, method, {ArgumentKind::None, [fn](Component& c, const ButtonCall&) {
                                 T* self = dynamic_cast<T*>(&c);
                                 if (!self) return false;
                                 (self->*fn)();
                                 return true;
                               }});
  }
  template <class T, class R, class A>
  static void Register(std::string_view method, R (T::*fn)(A)) {
    Add(T::kTypeName, method, {KindOf<A>(), [fn](Component& c, const ButtonCall& call) {
                                 T* self = dynamic_cast<T*>(&c);
                                 if (!self) return false;
                                 (self->*fn)(ArgumentOf<A>(call));
                                 return true;
                               }});
  }
  template <class T, class R>
  static void Register(std::string_view method, R (T::*fn)() const) {
    Add(T::kTypeName, method, {ArgumentKind::None, [fn](Component& c, const ButtonCall&) {
                                 const T* self = dynamic_cast<const T*>(&c);
                                 if (!self) return false;
                                 (self->*fn)();
                                 return true;
                               }});
  }

  // nullptr when the type has no operation of that name.
  static const Operation* Find(std::string_view typeName, std::string_view method);
  // The type's operation names, sorted and comma-separated ("(none)" when it has none).
  static std::string Names(std::string_view typeName);
  static void Add(std::string_view typeName, std::string_view method, Operation operation);

 private:
  template <class A>
  static constexpr ArgumentKind KindOf() {
    using B = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<B, bool>)
      return ArgumentKind::Bool;
    else if constexpr (std::is_same_v<B, int>)
      return ArgumentKind::Int;
    else if constexpr (std::is_same_v<B, float>)
      return ArgumentKind::Float;
    else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view>)
      return ArgumentKind::String;
    else if constexpr (std::is_same_v<B, GameObject*>)
      return ArgumentKind::Object;
    else
      static_assert(sizeof(B) == 0, "a button operation takes int, float, bool, a string or GameObject*");
  }
  template <class A>
  static decltype(auto) ArgumentOf(const ButtonCall& call) {
    using B = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<B, bool>)
      return call.boolArgument;
    else if constexpr (std::is_same_v<B, int>)
      return call.intArgument;
    else if constexpr (std::is_same_v<B, float>)
      return call.floatArgument;
    else if constexpr (std::is_same_v<B, std::string>)
      return static_cast<const std::string&>(call.stringArgument);
    else if constexpr (std::is_same_v<B, std::string_view>)
      return std::string_view(call.stringArgument);
    else
      return call.objectArgument.Get();
  }
};

}  // namespace engine::ui
