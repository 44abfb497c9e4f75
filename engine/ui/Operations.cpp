/*
 * Keeps one program-wide table from component type name to method name to operation. Add fills it,
 * Find returns a pointer into it or null, and Names lists one type's methods for error messages.
 */
#include "engine/ui/Operations.h"

#include <map>

namespace engine::ui {
namespace {

using MethodTable = std::map<std::string, Operation, std::less<>>;

// std::map keeps its nodes in place, so a pointer from Find stays valid while the
// program runs (re-registering a name replaces the entry's contents, not the node).
std::map<std::string, MethodTable, std::less<>>& Table() {
  // Built on first use, so Add works even when called from another file's static initialiser.
  static std::map<std::string, MethodTable, std::less<>> table;
  return table;
}

}  // namespace

const char* ArgumentKindName(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::None:
      return "no argument";
    case ArgumentKind::Int:
      return "an int";
    case ArgumentKind::Float:
      return "a float";
    case ArgumentKind::Bool:
      return "a bool";
    case ArgumentKind::String:
      return "a string";
    case ArgumentKind::Object:
      return "an object";
  }
  // Reached only by a value outside the listed kinds; without a default label, compilers can warn
  // when a new kind has no case.
  return "?";
}

void Operations::Add(std::string_view typeName, std::string_view method, Operation operation) {
  auto& table = Table();
  auto type = table.find(typeName);
  if (type == table.end()) type = table.emplace(std::string(typeName), MethodTable{}).first;
  // Emplacing over an existing name would keep the old operation, so that case assigns instead and
  // the last registration wins.
  auto entry = type->second.find(method);
  if (entry == type->second.end())
    type->second.emplace(std::string(method), std::move(operation));
  else
    entry->second = std::move(operation);
}

const Operation* Operations::Find(std::string_view typeName, std::string_view method) {
  const auto& table = Table();
  auto type = table.find(typeName);
  if (type == table.end()) return nullptr;
  auto entry = type->second.find(method);
  return entry == type->second.end() ? nullptr : &entry->second;
}

std::string Operations::Names(std::string_view typeName) {
  const auto& table = Table();
  auto type = table.find(typeName);
  // An unknown type and a type without methods read the same; otherwise the names come out in the
  // map's sorted order.
  if (type == table.end() || type->second.empty()) return "(none)";
  std::string names;
  for (const auto& [name, op] : type->second) {
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

}  // namespace engine::ui
