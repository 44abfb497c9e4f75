#pragma once
// A cash pile beside a sale point. Payers call AddCash(notes) on it; each call is one
// payment worth 150, laid as up to `notes` banknotes in a grid of rows (along world x),
// columns (along world z) and layers (0.15 apart in height), and the pile's value is spread
// evenly over the notes lying on it. The player collects it through the CashParent zone on
// the pile. Notes come from a pool spawned once on start: nothing is created or destroyed
// while the game runs.
//
// Layout. `cashParent` (the origin) marks the slot of the next note's row; a note lands at
// origin + (0, 0, (note scale z + spacing) x column). A finished row moves the origin along
// world x by (note scale x - 1.25); a finished layer puts it back at the layer's first row,
// 0.15 higher. One payment lays at most the free slots left in the layer it starts in, and
// nothing beyond the pile's capacity; payments onto a full pile still add value, and the top
// note jumps again so the payment is seen landing.
//
// Collection takes notes from the top, and the cursor (row, column, origin), the pool index
// `cashCount` and the saved count always equal the notes still on the pile: a partly
// collected pile takes its next payment on the slot just freed and restarts with exactly the
// notes it had. Each note taken pays its share of what lies on the pile, worked out afresh,
// so the last note takes the rest and the whole value is paid out to the last unit.
//
// Saved: the count under "MoneyData" + the pile object's name and the value under
// "MoneyValue" + name, whenever either changes (each payment and each note taken) and again
// on pause, resume and quit, but never before the pile has restored them. On start the count
// (at most the capacity) is laid again and the value put back whole; a save with only the
// count counts each note as one 150 payment, as it was laid.
//
// Scene settings: `maxStackNum` and `TotalperformaceCashNumber` both hold the capacity, the
// pool (`amountToPool`) holds at least that many notes, and the origin starts on the first
// slot. A pile with a bad setting says so once in the log and takes no payment it cannot lay.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class CashGenerator final : public engine::Behaviour {
  ENGINE_COMPONENT(CashGenerator)

 public:
  static constexpr int kPaymentValue = 150;     // cash per AddCash call
  static constexpr float kLayerHeight = 0.15f;  // world units between layers
  static constexpr float kRowShift = 1.25f;     // a row moves by note scale x minus this

  // ---- scene settings -------------------------------------------------------------------
  engine::PrefabRef objectToPool;              // the banknote
  int amountToPool = 0;                        // notes spawned into the pool
  int maxStackNum = 0;                         // free slots left; set in the scene to the capacity
  int TotalperformaceCashNumber = 0;           // the capacity again
  int numRows = 0;                             // rows per layer
  int numColumns = 0;                          // notes per row
  float spacing = 0.1f;                        // gap between neighbours in a row (world units)
  engine::Ref<engine::GameObject> cashParent;  // the origin: the slot of the current row

  // ---- state (read by payers, the zone and tests) ----------------------------------------
  std::vector<engine::Ref<engine::GameObject>> pooledObjects;  // spawned without a parent
  std::vector<engine::Ref<engine::GameObject>> cashGenerated;  // on the pile, bottom first
  int stackCount = 0;                                          // capacity, read on start
  int cashCount = 0;                     // pool index of the next note = notes on the pile (saved)
  glm::vec3 cashParentPosition{0.0f};    // origin's local position at the start of this layer
  glm::vec3 DefaultPosition{0.0f};       // the pile object's local position; the emptied origin
  int rowPref = 0;                       // row of the layer being filled
  int coloumPref = 0;                    // next column in that row
  engine::Ref<engine::GameObject> cash;  // the last note placed
  glm::vec3 position{0.0f};              // the last target computed (world)
  int amount = 0;                        // the count restored on start (the stored one, at most the capacity)
  int totalCash = 0;                     // the pile's value
  int collectionAmountPerNote = 0;       // cash paid per collected note

  void Reflect(engine::Reflector& r) override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  // Spawns the pool, takes the layout's start and restores the stored notes; runs once, on
  // start or at the first call from a component on the same pile that needs it earlier.
  void Prepare();
  // One payment of up to `notes` notes (see the header comment); 0 does nothing at all.
  void AddCash(int notes);
  // The restore: lays "MoneyData" + name notes, one payment each.
  void CheckMoneyStatus();

  // Notes lying on the pile.
  int notesOnPile() const { return static_cast<int>(cashGenerated.size()); }
  bool prepared() const { return prepared_; }

  // Takes the top note off for the zone: hides it, frees its slot and lowers the value by what
  // the note pays. Returns that amount, or -1 when the pile is empty.
  int TakeTopNote();
  // Writes the count under "MoneyData" + the object's name and the value under "MoneyValue"
  // + name; nothing until the pile has restored what was stored.
  void SaveCount() const;
  // The value of an emptied pile goes (a pile with no room can hold value but no note).
  void EmptyValue();
  bool restored() const { return restored_; }

 private:
  // The world target of `column` in the row the origin stands on.
  glm::vec3 SlotTarget(int column) const;
  // Puts the cursor and the origin on the slot of note number `count` (0 = the first slot).
  void RewindTo(int count);
  void PlaceNote(engine::GameObject& note, const glm::vec3& target);
  bool CheckSettings();
  void ReportOnce(const std::string& line);

  glm::vec3 firstSlot_{0.0f};  // origin's local position on the first slot of layer 1
  bool prepared_ = false;
  bool settingsOk_ = false;
  bool restored_ = false;
  bool reported_ = false;
};
