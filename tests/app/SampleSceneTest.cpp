// The sample scene as the runner sets it up, driven the way a player would: a tap on the
// button rewrites the label by path and plays its sound in the UI group.
#include <gtest/gtest.h>

#include "app/demo/DemoComponents.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuery.h"

namespace {

using namespace engine;
constexpr double kFrame = 1.0 / 60.0;

struct SampleWorld {
  ComponentRegistry registry;
  World world;
  Input* input = world.AddModule(std::make_unique<Input>());
  Audio* audio = world.AddModule(std::make_unique<Audio>(world));
  std::unique_ptr<ContentLibrary> content;

  SampleWorld() {
    RegisterEngineComponents(registry);
    app::RegisterDemoComponents(registry);
    content = std::make_unique<ContentLibrary>(SHOPSTACK_CONTENT_DIR, registry);
    world.SetSceneLoader(content->MakeSceneLoader());
    std::string error;
    EXPECT_TRUE(audio->LoadTable(std::string(SHOPSTACK_CONTENT_DIR) + "/sounds.json", error)) << error;
    EXPECT_TRUE(world.LoadSceneNow(SceneRequest{"Sample", -1}, error)) << error;
    audio->SetFloat("ui", Audio::VolumeToDecibels(0.5f));
  }
  void Tap(glm::vec2 p) {
    input->QueueTouchDown(1, p.x, p.y);
    world.Step(kFrame);
    input->QueueTouchUp(1);
    world.Step(kFrame);
  }
  std::string Label() {
    std::string text, error;
    EXPECT_TRUE(ui::ReadText(world, "HUD/Title", text, error)) << error;
    return text;
  }
  int ClickPlays() {
    int n = 0;
    for (const auto& r : audio->silentBackend()->records())
      if (r.sound == "Click") {
        // Heard in the UI group, turned down to half (-40 dB) above.
        EXPECT_EQ(r.group, SoundType::UI);
        EXPECT_NEAR(r.gainDb, Audio::GainToDecibels(audio->volume(audio->Find("Click"))) - 40.0f, 0.01f);
        ++n;
      }
    return n;
  }
};

TEST(SampleScene, TapOnTheButtonRewritesTheLabelAndClicksWhileATapElsewhereSteers) {
  SampleWorld s;
  s.world.Step(kFrame);
  EXPECT_EQ(s.Label(), "Not pressed yet");

  const auto* rect = s.world.Find("HUD/PressMe")->GetComponent<ui::RectTransform>();
  ASSERT_NE(rect, nullptr);
  s.Tap(rect->screenRect().center());
  EXPECT_EQ(s.Label(), "Pressed 1 times");
  EXPECT_EQ(s.ClickPlays(), 1);

  // A drag that starts away from every button moves the joystick instead.
  Joystick* stick = Joystick::Current(s.world);
  ASSERT_NE(stick, nullptr);
  s.input->QueueTouchDown(2, 270, 400);
  s.world.Step(kFrame);
  s.input->QueueTouchMove(2, 370, 400);
  s.world.Step(kFrame);
  EXPECT_GT(stick->Horizontal(), 0.5f);
  s.input->QueueTouchUp(2);
  s.world.Step(kFrame);
  EXPECT_EQ(s.Label(), "Pressed 1 times");

  std::string error;
  EXPECT_TRUE(ui::PressButton(s.world, "HUD/PressMe", error)) << error;
  EXPECT_EQ(s.Label(), "Pressed 2 times");
  EXPECT_EQ(s.ClickPlays(), 2);
}

}  // namespace
