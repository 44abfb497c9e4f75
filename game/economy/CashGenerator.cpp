#include "game/economy/CashGenerator.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"
#include "game/core/GlobalData.h"
#include "game/core/Ranges.h"

namespace {

// The pile's value never wraps round: a sum past the int range stays at its top.
int SaturatedAdd(int value, long long add) {
  const long long sum = static_cast<long long>(value) + add;
  return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(std::max(sum, 0LL));
}

// Notes lie flat: rotated -90 degrees about x.
const glm::vec3 kLyingFlat{-90.0f, 0.0f, 0.0f};
constexpr float kJumpPower = 2.0f;
constexpr float kJumpSeconds = 1.0f;

}  // namespace

void CashGenerator::Reflect(engine::Reflector& r) {
  r.Field("objectToPool", objectToPool);
  r.Field("amountToPool", amountToPool, ranges::kPool);
  r.Field("maxStackNum", maxStackNum, ranges::kPool);
  r.Field("TotalperformaceCashNumber", TotalperformaceCashNumber, ranges::kPool);
  r.Field("numRows", numRows, ranges::kGrid);
  r.Field("numColumns", numColumns, ranges::kGrid);
  r.Field("spacing", spacing);
  r.Field("cashParent", cashParent);
}

void CashGenerator::Start() { Prepare(); }

void CashGenerator::ReportOnce(const std::string& line) {
  if (reported_) return;
  reported_ = true;
  engine::Log::Error("CashGenerator on " + (gameObject() ? gameObject()->Path() : std::string("?")) + ": " + line);
}

bool CashGenerator::CheckSettings() {
  if (!objectToPool) return ReportOnce("objectToPool names no prefab"), false;
  if (!cashParent) return ReportOnce("cashParent is not set"), false;
  if (numRows < 1 || numColumns < 1) return ReportOnce("numRows and numColumns must be at least 1"), false;
  if (maxStackNum < 0) return ReportOnce("maxStackNum is negative"), false;
  if (TotalperformaceCashNumber != maxStackNum)
    return ReportOnce("TotalperformaceCashNumber (" + std::to_string(TotalperformaceCashNumber) +
                      ") must equal the starting maxStackNum (" + std::to_string(maxStackNum) + ")"),
           false;
  if (amountToPool < maxStackNum)
    return ReportOnce("the pool (amountToPool " + std::to_string(amountToPool) + ") is smaller than the capacity (" +
                      std::to_string(maxStackNum) + ")"),
           false;
  return true;
}

void CashGenerator::Prepare() {
  if (prepared_) return;
  engine::World* w = world();
  if (!w) return;
  prepared_ = true;
  settingsOk_ = CheckSettings();
  if (settingsOk_) {
    pooledObjects.reserve(static_cast<size_t>(amountToPool));
    cashGenerated.reserve(static_cast<size_t>(maxStackNum));
    for (int i = 0; i < amountToPool; ++i) {
      engine::GameObject* note = w->Instantiate(*objectToPool.prefab);
      if (!note) {
        ReportOnce("could not spawn note " + std::to_string(i) + " of the pool");
        break;
      }
      note->SetActive(false);
      pooledObjects.emplace_back(note);
    }
    cashParentPosition = cashParent->transform()->localPosition();
    firstSlot_ = cashParentPosition;
  }
  stackCount = maxStackNum;
  DefaultPosition = transform()->localPosition();
  CheckMoneyStatus();
}

void CashGenerator::CheckMoneyStatus() {
  if (!gameObject() || !settingsOk_) return;  // a pile that cannot lay its notes keeps its save as it is
  const std::string& name = gameObject()->name();
  // The count is the pool index of the next note, so the game never stores more than the
  // capacity: a larger count (a damaged save, or a capacity lowered since) lays a full pile,
  // and the laying costs the same whatever the stored number.
  amount = GlobalData::GetIntClamped(GlobalData::_MoneyData + name, 0, stackCount);
  const std::string valueKey = GlobalData::_MoneyValue + name;
  std::optional<int> value = GlobalData::GetIntChecked(valueKey, 0, std::numeric_limits<int>::max());
  if (!value) {
    // A save from before the value was stored: every note comes back as one payment, as it
    // was laid.
    value = SaturatedAdd(0, static_cast<long long>(kPaymentValue) * amount);
  } else if (amount == 0 && *value > 0) {
    GlobalData::WarnStoredValue(valueKey, std::to_string(*value), "no note lies on the pile to pay it, read as 0");
    value = 0;
  }
  for (int i = 0; i < amount; ++i) AddCash(1);
  totalCash = *value;
  const int onPile = notesOnPile();
  collectionAmountPerNote = onPile > 0 ? totalCash / onPile : 0;
  restored_ = true;
}

glm::vec3 CashGenerator::SlotTarget(int column) const {
  const float noteDepth = cash ? cash->transform()->localScale().z : 1.0f;
  return cashParent->transform()->position() +
         glm::vec3(0.0f, 0.0f, (noteDepth + spacing) * static_cast<float>(column));
}

void CashGenerator::PlaceNote(engine::GameObject& note, const glm::vec3& target) {
  engine::Transform* t = note.transform();
  world()->tweens().Kill(t);
  t->SetPosition(transform()->position());
  t->SetEulerAngles(kLyingFlat);
  world()->tweens().Jump(t, target, kJumpPower, 1, kJumpSeconds);
}

void CashGenerator::AddCash(int notes) {
  if (notes == 0) return;
  if (!prepared_ || !settingsOk_) {
    ReportOnce(prepared_ ? "the pile cannot take payments with the settings above"
                         : "a payment came before the pile started");
    return;
  }
  for (int r = rowPref; notes >= 1 && r < numRows; ++r) {
    for (int c = coloumPref; notes >= 1 && c < numColumns; ++c) {
      coloumPref = c + 1;
      if (maxStackNum < 1) continue;  // full: the cursor runs on, nothing is laid
      if (cashCount >= static_cast<int>(pooledObjects.size()) || !pooledObjects[static_cast<size_t>(cashCount)]) {
        ReportOnce("the pool ran out of notes at index " + std::to_string(cashCount));
        SaveCount();
        return;  // what this call laid stays; the call adds no value
      }
      engine::GameObject* note = pooledObjects[static_cast<size_t>(cashCount)].Get();
      note->SetActive(true);
      cash = note;
      position = SlotTarget(c);
      PlaceNote(*note, position);
      cashGenerated.emplace_back(note);
      ++cashCount;
      --maxStackNum;
      --notes;
    }
    if (coloumPref == numColumns && maxStackNum >= 1) {
      ++rowPref;
      coloumPref = 0;
      cashParent->transform()->Translate({cash->transform()->localScale().x - kRowShift, 0.0f, 0.0f});
    }
  }
  if (rowPref == numRows && maxStackNum >= 1) {
    rowPref = 0;
    cashParentPosition += glm::vec3(0.0f, kLayerHeight, 0.0f);
    cashParent->transform()->SetLocalPosition(cashParentPosition);
  }
  totalCash = SaturatedAdd(totalCash, kPaymentValue);
  const int onPile = TotalperformaceCashNumber - maxStackNum;
  collectionAmountPerNote = onPile > 0 ? totalCash / onPile : 0;
  const size_t topIndex = static_cast<size_t>(TotalperformaceCashNumber - 1);
  if (maxStackNum == 0 && TotalperformaceCashNumber >= 1 && topIndex < pooledObjects.size()) {
    if (engine::GameObject* top = pooledObjects[topIndex].Get()) PlaceNote(*top, position);
  }
  SaveCount();
}

void CashGenerator::RewindTo(int count) {
  cashCount = count;
  if (count == 0) {
    // An emptied pile starts again where the pile object stands.
    rowPref = 0;
    coloumPref = 0;
    cashParent->transform()->SetLocalPosition(DefaultPosition);
    cashParentPosition = DefaultPosition;
    firstSlot_ = DefaultPosition;
    return;
  }
  const int perLayer = numRows * numColumns;
  const int layer = count / perLayer;
  const int inLayer = count % perLayer;
  rowPref = inLayer / numColumns;
  coloumPref = inLayer % numColumns;
  cashParentPosition = firstSlot_ + glm::vec3(0.0f, kLayerHeight * static_cast<float>(layer), 0.0f);
  engine::Transform* origin = cashParent->transform();
  origin->SetLocalPosition(cashParentPosition);
  const float noteWidth = cash ? cash->transform()->localScale().x : 1.0f;
  origin->Translate({(noteWidth - kRowShift) * static_cast<float>(rowPref), 0.0f, 0.0f});
}

int CashGenerator::TakeTopNote() {
  if (cashGenerated.empty()) return -1;
  engine::Ref<engine::GameObject> top = cashGenerated.back();
  cashGenerated.pop_back();
  if (engine::GameObject* note = top.Get()) {
    if (engine::World* w = world()) w->tweens().Kill(note->transform());
    note->SetActive(false);
  }
  ++maxStackNum;
  // The note takes its share of what lies on the pile, worked out afresh for each note, so
  // the last one takes the rest and the pile pays its value whole, to the last unit.
  const int before = notesOnPile() + 1;
  const int paid = totalCash / before;
  totalCash -= paid;
  const int left = notesOnPile();
  collectionAmountPerNote = left > 0 ? totalCash / left : 0;
  RewindTo(left);
  SaveCount();
  return paid;
}

void CashGenerator::EmptyValue() {
  if (totalCash == 0) return;
  totalCash = 0;
  collectionAmountPerNote = 0;
  SaveCount();
}

void CashGenerator::SaveCount() const {
  // Before the restore the pile holds none of its own notes yet: saving would overwrite them.
  if (!restored_ || !gameObject()) return;
  const std::string& name = gameObject()->name();
  GlobalData::SetMoneyData(name, cashCount);
  GlobalData::SetMoneyValue(name, totalCash);
}

void CashGenerator::OnApplicationPause(bool) { SaveCount(); }

void CashGenerator::OnApplicationQuit() { SaveCount(); }
