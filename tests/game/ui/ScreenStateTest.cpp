// The upgrade panel's tabs, the character skin, the HR hire hint and closing the HR panel.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/prefs/MemoryPreferenceStore.h"
#include "engine/scene/World.h"
#include "game/core/GameSession.h"
#include "game/core/GlobalData.h"
#include "game/economy/CashParent.h"
#include "game/player/CameraFollow.h"
#include "game/ui/UIManager.h"
#include "tests/game/ui/HudFixture.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A screen built in code: the manager wakes after the test has set its references.
struct ScreenWorld {
  // Declared before world so that it is destroyed after it: world is given its address in the
  // constructor, and members are destroyed in reverse order.
  engine::MemoryPreferenceStore prefs;
  engine::World world;
  engine::GameObject* host = nullptr;
  UIManager* ui = nullptr;

  ScreenWorld() {
    world.SetPrefs(&prefs);
    game::AttachGameSession(world);
    host = world.CreateObject("UI");
    // Switched off before AddComponent, so that the manager's start-up cannot run while its
    // references are still unset. A test fills in the fields and the stored values first and then
    // calls Wake.
    host->SetActive(false);
    ui = host->AddComponent<UIManager>();
  }
  // The world owns the object; the returned pointer is for wiring and checking. The active flag
  // sets the state an object has before the manager wakes, which several tests choose on purpose.
  engine::GameObject* Make(const char* name, bool active = true) {
    engine::GameObject* go = world.CreateObject(name);
    go->SetActive(active);
    return go;
  }
  // Activates the host and then runs one frame, so that start-up work put off to the first step is
  // also done before the test looks.
  void Wake() {
    host->SetActive(true);
    world.Step(kFrame);
  }
};

// One flag per object serves both tabs: the staff tab must match staffShown and the player tab
// must be its exact opposite, so an object left on by both tabs fails.
TEST(UIManagerTabs, StaffAtStartThenEachTabShowsItsSelectedButtonAndPanelOnly) {
  ScreenWorld s;
  UIManager& ui = *s.ui;
  struct Slot {
    const char* name;
    engine::Ref<engine::GameObject>* field;
    bool staffShown;  // after StaffButton; PlayerButton shows the others
  };
  const Slot slots[] = {{"StaffSelected", &ui.StaffButtonSelected, true},
                        {"PlayerUnSelected", &ui.PlayerButtonUnSelected, true},
                        {"StaffPanel", &ui.StaffPanel, true},
                        {"StaffUnSelected", &ui.StaffButtonUnSelected, false},
                        {"PlayerSelected", &ui.PlayerButtonSelected, false},
                        {"PlayerPanel", &ui.PlayerPanel, false}};
  std::vector<engine::GameObject*> objects;
  for (const Slot& slot : slots) {
    // Starting from the wrong state makes the first check prove something: StaffPanel is made
    // hidden and PlayerPanel shown, so both have to be switched by the manager's start and not
    // merely left alone.
    objects.push_back(s.Make(slot.name, !slot.staffShown));  // the opposite of the start state
    *slot.field = objects.back();
  }
  s.Wake();
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->activeSelf(), slots[i].staffShown) << slots[i].name;
  ui.PlayerButton();
  for (size_t i = 0; i < objects.size(); ++i)
    EXPECT_EQ(objects[i]->activeSelf(), !slots[i].staffShown) << slots[i].name;
  ui.StaffButton();
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->activeSelf(), slots[i].staffShown) << slots[i].name;
}

TEST(UIManagerSkin, TheStoredCharacterIsAppliedAtStartAndOnlyZeroAndOneChangeTheLook) {
  ScreenWorld s;
  UIManager& ui = *s.ui;
  // Has to be stored before Wake, because the start is what reads it and applies the look.
  s.prefs.SetInt("_SelectedCharacter", 1);
  ui.Character1Texture = "SkinA";
  ui.Character2Texture = "SkinB";
  engine::MeshRenderer* body = s.Make("Body")->AddComponent<engine::MeshRenderer>();
  engine::MeshRenderer* head = s.Make("Head")->AddComponent<engine::MeshRenderer>();
  // Two renderers, so that a look applied to just the first one is caught.
  ui.CharacterMaterial = {body, head};
  engine::GameObject* p1Select = s.Make("P1Select");
  engine::GameObject* p1UnSelect = s.Make("P1UnSelect");
  engine::GameObject* p2Select = s.Make("P2Select");
  engine::GameObject* p2UnSelect = s.Make("P2UnSelect");
  ui.Player1SelectButton = p1Select;
  ui.Player1UnSelectButton = p1UnSelect;
  ui.Player2SelectButton = p2Select;
  ui.Player2UnSelectButton = p2UnSelect;

  struct Case {
    int index;  // -1: only the start
    const char* material;
    bool p1Select, p1UnSelect, p2Select, p2UnSelect;
  };
  // The rows run in order on one screen, and each builds on the state the row before left. The
  // numbering is crossed: index 0 gives Character2Texture (SkinB) and index 1 gives
  // Character1Texture (SkinA). After 0, index 7 must keep SkinB and its buttons; after 1, index -3
  // must keep SkinA.
  const Case cases[] = {
      {-1, "SkinA", false, true, true, false},                                          // stored 1 at start
      {0, "SkinB", true, false, false, true},  {7, "SkinB", true, false, false, true},  // stored, look unchanged
      {1, "SkinA", false, true, true, false},  {-3, "SkinA", false, true, true, false},
  };
  s.Wake();
  for (const Case& c : cases) {
    if (c.index != -1) ui.CharaterUnSelectButton(c.index);
    // The start row presses nothing, so it expects the 1 that was seeded above; the other rows
    // expect the index just pressed, including 7 and -3, which are stored although they change no
    // look.
    const int stored = c.index == -1 ? 1 : c.index;
    EXPECT_EQ(s.prefs.GetInt("_SelectedCharacter"), stored) << c.index;
    EXPECT_EQ(body->material, c.material) << c.index;
    EXPECT_EQ(head->material, c.material) << c.index;
    EXPECT_EQ(p1Select->activeSelf(), c.p1Select) << c.index;
    EXPECT_EQ(p1UnSelect->activeSelf(), c.p1UnSelect) << c.index;
    EXPECT_EQ(p2Select->activeSelf(), c.p2Select) << c.index;
    EXPECT_EQ(p2UnSelect->activeSelf(), c.p2UnSelect) << c.index;
  }

  // A look left unnamed is a content fault: said once, and the material stays.
  ui.Character2Texture.clear();
  // Created here so that the count below covers just the next press. The last row left SkinA with
  // Player1SelectButton hidden; pressing 0 still switches the buttons, while the material keeps
  // SkinA and one line names the field.
  engine::LogCapture log;
  ui.CharaterUnSelectButton(0);
  EXPECT_EQ(body->material, "SkinA");
  EXPECT_TRUE(p1Select->activeSelf());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].text.find("Character2Texture"), std::string::npos);
}

TEST(UIManagerHRHint, AfterStepTenTheHintFollowsTheFirstShopsWorkersAndHiringHidesIt) {
  struct Case {
    const char* label;
    int step;
    int workersOfShop0, workersOfShop1;
    bool hintBefore, closeBefore;
    bool hint, close;
  };
  // Past step 10 the two objects are opposites: the hint shows when shop 0 has no workers, the
  // close button when it has some. At step 10 both keep the state they had. The later rows start
  // from the reverse of what they expect, so that doing nothing fails them.
  const Case cases[] = {
      {"step 10 changes nothing", 10, 0, 0, false, false, false, false},
      {"step 10 changes nothing (shown)", 10, 3, 0, true, false, true, false},
      {"no worker: hint, no close", 11, 0, 0, false, true, true, false},
      {"a worker: close, no hint", 11, 2, 0, true, false, false, true},
      {"reads the first shop only", 15, 0, 4, false, true, true, false},
  };
  for (const Case& c : cases) {
    ScreenWorld s;
    engine::GameObject* hint = s.Make("TutorialsImages", c.hintBefore);
    engine::GameObject* close = s.Make("HRPanelCloseButton", c.closeBefore);
    s.ui->TutorialsImages = hint;
    s.ui->HRPanelCloseButton = close;
    s.prefs.SetInt("currentStepNumber", c.step);
    // Both shops get a count, so that reading the wrong key gives a visibly wrong answer: in the
    // last row shop 0 has 0 workers and shop 1 has 4, and the hint must show.
    s.prefs.SetInt("WorkersUnlocked0", c.workersOfShop0);
    s.prefs.SetInt("WorkersUnlocked1", c.workersOfShop1);
    GlobalData::UseWorkersUnlockedKeyOf(1);  // the last worker manager pointed the key at itself
    s.Wake();                                // the start shows the hint
    // Start-up has to point the shared key back at shop 0 before it counts workers. The key is
    // global, so a value left by another user of it would otherwise decide the hint.
    EXPECT_EQ(GlobalData::_WorkersUnlocked, "WorkersUnlocked0") << c.label;
    EXPECT_EQ(hint->activeSelf(), c.hint) << c.label;
    EXPECT_EQ(close->activeSelf(), c.close) << c.label;

    // The cash pile's HR trigger asks again.
    hint->SetActive(c.hintBefore);
    close->SetActive(c.closeBefore);
    // The states were put back just above, so this call has to reach the same result by itself and
    // cannot pass on what the start did.
    s.ui->ButtonTutorials();
    EXPECT_EQ(hint->activeSelf(), c.hint) << c.label;
    EXPECT_EQ(close->activeSelf(), c.close) << c.label;

    // Hiring gives the same result in every row, at step 10 as well: the hint goes and the panel
    // can be closed.
    s.ui->OnHireEmployee();
    EXPECT_FALSE(hint->activeSelf()) << c.label;
    EXPECT_TRUE(close->activeSelf()) << c.label;
  }
}

TEST(UIManagerHRPanel, ClosingItBringsThePointerBackOnlyIfItWasShowingAndMovesTheCameraBack) {
  for (bool pointerWasShowing : {true, false}) {
    // A fresh HUD for each case, so that the camera and pointer of the first do not carry over
    // into the second.
    hud_test::HudWorld w;
    w.Load();
    engine::GameObject* pointer = w.world.CreateObject("PointerArrow");
    w.ui->PointerArrow = pointer;
    auto* follow = w.world.Find("CameraRig")->GetComponent<CameraFollow>();
    ASSERT_NE(follow, nullptr);
    engine::Transform* camera = w.world.Find("CameraRig/Main Camera")->transform();
    // What the HR room does when the panel opens.
    w.ui->PointerActive = pointerWasShowing;
    pointer->SetActive(false);
    follow->MoveCameraAnimation(true);
    // The move takes follow->duration seconds; the extra 0.1 lets it finish before the position is
    // read.
    w.StepSeconds(follow->duration + 0.1);
    // Makes sure the camera has really gone to the HR place. Without this the check for its return
    // could pass on a camera that had not moved.
    ASSERT_LT(glm::distance(camera->localPosition(), glm::vec3(0, 5.5f, 4)), 1e-3f);

    w.ui->MakeTutorialFlowAtHR();
    // The pointer is hidden at this point in both cases, so PointerActive alone decides: true
    // brings it back, false leaves it hidden.
    EXPECT_EQ(pointer->activeSelf(), pointerWasShowing);
    w.StepSeconds(follow->duration + 0.1);
    // The normal place is the framing's, which keeps the original anchor there.
    EXPECT_LT(glm::distance(camera->localPosition(), follow->orignalCameraPosition->localPosition()), 1e-3f)
        << pointerWasShowing;
  }
}

}  // namespace
