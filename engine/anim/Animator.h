#pragma once
// Animator parameters (bool, float, trigger) per object. The renderer reads them for
// procedural motion; every change is kept in a log that tests read.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

class Animator final : public Behaviour {
  ENGINE_COMPONENT(Animator)

 public:
  enum class Kind { Bool, Float, Trigger };
  struct Change {
    uint64_t frame;
    std::string name;
    Kind kind;
    float value;  // bools and triggers as 0 or 1
  };

  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;
  float GetFloat(std::string_view name) const;
  // A trigger stays set until something consumes it (ConsumeTrigger) or it is reset.
  bool GetTrigger(std::string_view name) const;
  bool ConsumeTrigger(std::string_view name);

  // Only real changes are logged (setting the same value again is not a change). The log
  // keeps the most recent kMaxLog entries.
  const std::vector<Change>& changes() const { return changes_; }
  void ClearChanges() { changes_.clear(); }
  static constexpr size_t kMaxLog = 256;

  void Reflect(Reflector& r) override;

 private:
  struct Param {
    std::string name;
    Kind kind = Kind::Bool;
    float value = 0.0f;
  };
  Param* FindParam(std::string_view name);
  const Param* FindParam(std::string_view name) const;
  void Set(std::string_view name, Kind kind, float value);

  std::vector<Param> params_;  // few per animator: a flat list beats a map
  std::vector<Change> changes_;
};

}  // namespace engine
