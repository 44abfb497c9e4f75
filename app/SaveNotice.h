#pragma once
// The line the player sees when progress is not reaching the save: a strip across the top
// of the screen, over every other canvas, for a few seconds of real time. It is an object of
// its own that survives scene loads and takes no touches, so it works the same in the window
// and headless, and tests read it like any label (kSaveNoticeText).
#include <string>

namespace engine {
class PreferenceStore;
class World;
}  // namespace engine

namespace app {

inline constexpr const char* kSaveNoticeText = "SaveNotice/Strip";
inline constexpr float kSaveNoticeSeconds = 10.0f;  // real time on screen

// Shows `text` (replacing a notice still showing).
void ShowSaveNotice(engine::World& world, const std::string& text);

// Says it once each time the store stops saving: at start (a save it could not have for
// writing) or when its writes start failing; again only after it saved again in between.
class SaveNoticeWatch {
 public:
  void Update(engine::World& world, const engine::PreferenceStore& store);

 private:
  bool said_ = false;
};

}  // namespace app
