// Animator parameters and the change log the renderer and tests read.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

using Kind = Animator::Kind;

// One log entry as expected. The value is a float for every kind: a bool is 1 or 0, a trigger 1
// when set and 0 when consumed.
struct Expected {
  uint64_t frame;
  const char* name;
  Kind kind;
  float value;
};

// Compares the whole log in order. On a size mismatch the ASSERT returns from this helper only,
// before an index can run past the log, and the calling test carries on.
void ExpectLog(const Animator& a, std::initializer_list<Expected> expected) {
  ASSERT_EQ(a.changes().size(), expected.size());
  size_t i = 0;
  for (const Expected& e : expected) {
    // The index moves on here, so the number printed with a failure counts from 1.
    const Animator::Change& c = a.changes()[i++];
    EXPECT_EQ(c.frame, e.frame) << i;
    EXPECT_EQ(c.name, e.name) << i;
    EXPECT_EQ(c.kind, e.kind) << i;
    EXPECT_EQ(c.value, e.value) << i;
  }
}

TEST(Animator, ParametersReadBackByKind) {
  World world;
  auto* a = world.CreateObject("Walker")->AddComponent<Animator>();
  // A parameter never set reads as false or 0 instead of failing.
  EXPECT_FALSE(a->GetBool("Run"));
  EXPECT_EQ(a->GetFloat("Speed"), 0.0f);
  a->SetBool("Run", true);
  a->SetFloat("Speed", 2.5f);
  a->SetTrigger("Jump");
  EXPECT_TRUE(a->GetBool("Run"));
  EXPECT_EQ(a->GetFloat("Speed"), 2.5f);
  EXPECT_TRUE(a->GetTrigger("Jump"));
  // A parameter is read only as its own kind.
  EXPECT_EQ(a->GetFloat("Run"), 0.0f);
  EXPECT_FALSE(a->GetBool("Speed"));
  EXPECT_FALSE(a->GetTrigger("Run"));
  // A trigger stays set until consumed or reset.
  world.Step(1.0 / 60);
  EXPECT_TRUE(a->GetTrigger("Jump"));
  // Consuming reports whether the trigger was set and clears it, so the second call returns false.
  EXPECT_TRUE(a->ConsumeTrigger("Jump"));
  EXPECT_FALSE(a->ConsumeTrigger("Jump"));
  a->SetTrigger("Jump");
  a->ResetTrigger("Jump");
  EXPECT_FALSE(a->GetTrigger("Jump"));
}

TEST(Animator, ChangeLogHoldsRealChangesWithTheirFrame) {
  World world;
  auto* a = world.CreateObject("Walker")->AddComponent<Animator>();
  a->SetBool("Carry", false);  // already false: the default is not a change
  a->SetFloat("Speed", 0.0f);
  EXPECT_TRUE(a->changes().empty());
  world.Step(1.0 / 60);  // frame 1
  a->SetBool("Run", true);
  a->SetBool("Run", true);  // same value
  a->SetFloat("Speed", 1.5f);
  world.Step(1.0 / 60);  // frame 2
  a->SetFloat("Speed", 1.5f);
  a->SetTrigger("Sit");
  a->SetTrigger("Sit");  // still set
  world.Step(1.0 / 60);  // frame 3
  a->SetBool("Run", false);
  // Consuming a set trigger is a change too, logged as value 0 between the two bool changes of
  // frame 3.
  EXPECT_TRUE(a->ConsumeTrigger("Sit"));
  a->SetBool("Carry", true);
  // The five calls that repeated a current value have no entry, and the size check would catch
  // one.
  ExpectLog(*a, {{1, "Run", Kind::Bool, 1},
                 {1, "Speed", Kind::Float, 1.5f},
                 {2, "Sit", Kind::Trigger, 1},
                 {3, "Run", Kind::Bool, 0},
                 {3, "Sit", Kind::Trigger, 0},
                 {3, "Carry", Kind::Bool, 1}});
  a->ClearChanges();
  EXPECT_TRUE(a->changes().empty());
  EXPECT_TRUE(a->GetBool("Carry")) << "clearing the log keeps the values";
}

TEST(Animator, LogKeepsTheMostRecentChanges) {
  World world;
  auto* a = world.CreateObject("Walker")->AddComponent<Animator>();
  const int n = static_cast<int>(Animator::kMaxLog) + 40;
  // Starts at 1 because 0 is the default and would not be logged; each value differs from the
  // last, so every call adds an entry.
  for (int i = 1; i <= n; ++i) a->SetFloat("Speed", static_cast<float>(i));
  ASSERT_EQ(a->changes().size(), Animator::kMaxLog);
  // With 40 more changes than the log holds, values 1 to 40 have gone and the oldest one left is
  // 41.
  EXPECT_EQ(a->changes().front().value, static_cast<float>(n - static_cast<int>(Animator::kMaxLog) + 1));
  EXPECT_EQ(a->changes().back().value, static_cast<float>(n));
}

}  // namespace
