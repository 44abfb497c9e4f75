// Laying payments on a cash pile: the grid of rows, columns and layers, the value per note,
// payments larger than the layer, payments onto a full pile, and piles set up wrongly.
#include "engine/core/Log.h"
#include "tests/game/economy/EconomyFixture.h"

namespace economy_test {
namespace {

class CashPileTest : public ::testing::Test {
 protected:
  engine::MemoryPreferenceStore store_;
};

TEST_F(CashPileTest, TenOneNotePaymentsFillTheFirstLayerThenFourOfTheSecond) {
  EconomyWorld w(store_);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("payment " + std::to_string(i + 1));
    w.generator->AddCash(1);
    w.Settle();
    EXPECT_EQ(w.generator->notesOnPile(), i + 1);
    EXPECT_EQ(w.generator->cashCount, i + 1);
    EXPECT_EQ(w.generator->maxStackNum, 9 - i);
    EXPECT_EQ(w.generator->totalCash, 150 * (i + 1));
    EXPECT_EQ(w.generator->collectionAmountPerNote, 150);
    EXPECT_EQ(w.generator->cashGenerated.back().Get(), w.Note(i)) << "pool order is placement order";
    EXPECT_TRUE(w.Note(i)->activeSelf());
    for (int j = 0; j <= i; ++j) ExpectNear(w.Note(j)->transform()->position(), w.Slot(j), 1e-4f, "note " + std::to_string(j));
    ExpectNear(w.Note(i)->transform()->eulerAngles(), {270.0f, 0.0f, 0.0f}, 1e-3f, "lying flat");
  }
  // Notes 7 to 10 lie on the second layer, 0.15 up, starting again at the first row and column.
  EXPECT_NEAR(w.Note(6)->transform()->position().y - w.Note(0)->transform()->position().y, 0.15f, 1e-5f);
  EXPECT_EQ(w.generator->cashParentPosition, kPilePosition + glm::vec3(0.0f, 0.15f, 0.0f));
  EXPECT_EQ(w.generator->maxStackNum, 0) << "the tenth note fills the pile";

  // The tenth made the pile full, so its note was thrown again from the pile object; one more
  // payment on the full pile lays nothing but throws that note once more.
  w.generator->AddCash(1);
  EXPECT_EQ(w.generator->notesOnPile(), 10);
  ExpectNear(w.Note(9)->transform()->position(), w.pile->transform()->position(), 1e-5f, "thrown from the pile");
  EXPECT_TRUE(w.world.tweens().IsTweening(w.Note(9)->transform()));
  w.Settle();
  ExpectNear(w.Note(9)->transform()->position(), w.Slot(9), 1e-4f, "back on its slot");
}

TEST_F(CashPileTest, APaymentOntoAFullPileRaisesTheValueOfEveryNote) {
  EconomyWorld w(store_);
  for (int i = 0; i < 10; ++i) w.generator->AddCash(1);
  ASSERT_EQ(w.generator->totalCash, 1500);
  w.generator->AddCash(1);
  EXPECT_EQ(w.generator->totalCash, 1650);
  EXPECT_EQ(w.generator->collectionAmountPerNote, 165);
  w.generator->AddCash(5);  // a payment is worth 150 whatever its note count
  EXPECT_EQ(w.generator->totalCash, 1800);
  EXPECT_EQ(w.generator->collectionAmountPerNote, 180);
  EXPECT_EQ(w.generator->notesOnPile(), 10);
}

TEST_F(CashPileTest, ATwentyNotePaymentLaysOnlyTheFirstLayerAndIsWorthOnePayment) {
  EconomyWorld w(store_);
  w.generator->AddCash(20);
  w.Settle();
  EXPECT_EQ(w.generator->notesOnPile(), 6);
  EXPECT_EQ(w.generator->cashCount, 6);
  EXPECT_EQ(w.generator->maxStackNum, 4);
  EXPECT_EQ(w.generator->totalCash, 150);
  EXPECT_EQ(w.generator->collectionAmountPerNote, 25);
  for (int j = 0; j < 6; ++j) ExpectNear(w.Note(j)->transform()->position(), w.Slot(j), 1e-4f, "note " + std::to_string(j));
  EXPECT_FALSE(w.Note(6)->activeSelf());
  // The next payment starts the second layer.
  EXPECT_EQ(w.generator->rowPref, 0);
  EXPECT_EQ(w.generator->coloumPref, 0);
  w.generator->AddCash(20);
  w.Settle();
  EXPECT_EQ(w.generator->notesOnPile(), 10);
  EXPECT_EQ(w.generator->totalCash, 300);
  EXPECT_EQ(w.generator->collectionAmountPerNote, 30);
  for (int j = 6; j < 10; ++j) ExpectNear(w.Note(j)->transform()->position(), w.Slot(j), 1e-4f, "note " + std::to_string(j));
}

TEST_F(CashPileTest, APaymentOfNoNotesChangesNothing) {
  EconomyWorld w(store_);
  w.generator->AddCash(2);
  const int value = w.generator->totalCash, perNote = w.generator->collectionAmountPerNote;
  w.generator->AddCash(0);
  EXPECT_EQ(w.generator->totalCash, value);
  EXPECT_EQ(w.generator->collectionAmountPerNote, perNote);
  EXPECT_EQ(w.generator->notesOnPile(), 2);
  EXPECT_EQ(w.generator->coloumPref, 2);
}

struct BadPile {
  const char* label;
  PileSettings settings;
  const char* says;
  int notesLaid;  // of eight one-note payments
  int value;
};

const BadPile kBadPiles[] = {
    {"pool smaller than the capacity", {10, 4, 2, 3, -1}, "smaller than the capacity", 0, 0},
    {"no rows", {10, 10, 0, 3, -1}, "numRows and numColumns", 0, 0},
};

TEST_F(CashPileTest, APileSetUpWronglySaysSoOnceAndTakesNoPayment) {
  for (const BadPile& c : kBadPiles) {
    SCOPED_TRACE(c.label);
    engine::MemoryPreferenceStore store;
    engine::LogCapture log;
    EconomyWorld w(store, c.settings);
    for (int i = 0; i < 8; ++i) w.generator->AddCash(1);
    EXPECT_EQ(w.generator->notesOnPile(), c.notesLaid);
    EXPECT_EQ(w.generator->totalCash, c.value);
    EXPECT_EQ(log.Count(c.says), 1u);
    EXPECT_EQ(log.Count("MoneyArea"), 1u) << "the line names the pile";
  }
}

}  // namespace
}  // namespace economy_test
