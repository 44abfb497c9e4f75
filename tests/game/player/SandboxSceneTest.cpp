// The shipped player sandbox, loaded from content with the game's registry: the player
// walks into the machine's zone and loads up to its capacity, walks to the rack and
// unloads, with the camera rig trailing, and nothing reports a fault.
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/content/ContentLibrary.h"
#include "game/GameModule.h"
#include "game/core/FirstRunSeeds.h"
#include "game/player/CameraFollow.h"
#include "game/player/SandboxSink.h"
#include "game/player/SandboxSource.h"
#include "tests/game/player/PlayerFixture.h"
#include "tests/support/GameWorld.h"

namespace player_test {
namespace {

struct SandboxGame : testsupport::GameWorld {
  engine::Audio* audio = world.AddModule(std::make_unique<engine::Audio>(world));

  SandboxGame() : GameWorld(11) {
    EXPECT_TRUE(audio->LoadTable(std::string(SHOPSTACK_CONTENT_DIR) + "/sounds.json", error)) << error;
    world.SetSceneLoader(content->MakeSceneLoader());
  }
  int Plays(const char* sound) const {
    int n = 0;
    for (const auto& r : audio->silentBackend()->records()) n += r.sound == sound;
    return n;
  }
  bool Load() {
    // The settings' first-run seed (sound on) that the settings manager performs in the game.
    FirstRunSeeds::LoadSettingInfo();
    return world.LoadSceneNow({"PlayerSandbox", -1}, error);
  }

  engine::GameObject* player() const { return world.Find("PlayerRig/Player"); }
  Stack_Controller* stack() const { return player()->GetComponent<Stack_Controller>(); }
  // Steers straight at `point` (the camera looks along +z) until within `within` of it.
  bool WalkTo(const glm::vec3& point, float within) {
    for (int f = 0; f < 600; ++f) {
      glm::vec3 d = point - player()->transform()->position();
      d.y = 0.0f;
      if (glm::length(d) < within) {
        input->SetStick(0.0f, 0.0f);
        Step(2);
        return true;
      }
      d = glm::normalize(d);
      input->SetStick(d.x, d.z);
      Step(1);
    }
    input->SetStick(0.0f, 0.0f);
    return false;
  }
};

TEST(PlayerSandboxTest, GoodsGoFromTheMachineOntoTheBackAndOffOntoTheRack) {
  engine::LogCapture log;
  SandboxGame g;
  ASSERT_TRUE(g.Load()) << g.error;
  engine::GameObject* machine = g.world.Find("Machine");
  engine::GameObject* rack = g.world.Find("Rack");
  ASSERT_TRUE(machine && rack && g.player());
  auto* source = machine->GetComponent<SandboxSource>();
  auto* sink = rack->GetComponent<SandboxSink>();
  auto* rig = g.world.Find("CameraRig")->GetComponent<CameraFollow>();
  auto* animator = g.player()->GetComponent<engine::Animator>();
  ASSERT_EQ(rig->target.Get(), g.player()->transform());
  ASSERT_NE(engine::Camera::Main(g.world), nullptr);
  const int capacity = g.stack()->CheckMaxStack;
  ASSERT_EQ(capacity, 5);

  g.Step(300);  // the machine fills its output
  EXPECT_EQ(source->itemsOnOutput(), 6);

  ASSERT_TRUE(g.WalkTo({-4.0f, 0.0f, 4.6f}, 0.2f));
  g.Step(60);
  EXPECT_EQ(g.stack()->stackCount, capacity) << "loaded up to the capacity";
  EXPECT_EQ(g.stack()->CarriedCount(), capacity);
  EXPECT_EQ(animator->GetFloat("Carry"), 1.0f);
  EXPECT_EQ(g.Plays("Pick"), capacity) << "each pickup is heard";
  // The pile stands on the anchor on the player's back, one box height apart.
  const glm::vec3 anchor = g.world.Find("PlayerRig/Player/FlowPoint")->transform()->position();
  const Helper::StackData& pile = g.stack()->stackData[0];
  for (size_t i = 0; i < pile.items.size(); ++i)
    ExpectNear(pile.items[i]->transform()->position(), anchor + glm::vec3(0.0f, 0.32f * static_cast<float>(i), 0.0f),
               2e-3f, ("carried item " + std::to_string(i)).c_str());

  ASSERT_TRUE(g.WalkTo({4.0f, 0.0f, 4.6f}, 0.2f));
  g.Step(60);
  EXPECT_EQ(g.stack()->stackCount, 0) << "everything went onto the rack";
  EXPECT_EQ(animator->GetFloat("Carry"), 0.0f);
  EXPECT_EQ(sink->itemsOnShelf() + sink->sold, capacity);
  g.Step(60);
  // Shelved goods sit on the rack's places (the ones still there after the sales).
  const Helper::StackData& shelf = sink->stackData[0];
  for (size_t i = 0; i < shelf.items.size(); ++i)
    ExpectNear(shelf.items[i]->transform()->position(), shelf.RackPlace[i]->position(), 1e-4f, "shelved");

  // The rig trails the player at `distance` behind, at its own height.
  g.Step(120);
  const glm::vec3 p = g.player()->transform()->position();
  ExpectNear(rig->transform()->position(), {p.x, 0.0f, p.z - 10.0f}, 0.05f, "camera rig");

  for (const engine::LogLine& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace player_test
