// The worker's table and trash errands: claiming a dirty table of its shop, giving the claim
// back, and the walk to the shop's trash bin. The table clears its garbage onto the worker
// when it arrives and sends it on to the bin (game/selling/Table.cpp); the bin empties it and
// lets it decide again (game/selling/Trash.cpp).
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/selling/StoreManager.h"
#include "game/selling/Table.h"
#include "game/selling/TableManager.h"
#include "game/selling/Trash.h"
#include "game/staff/Worker.h"

bool Worker::ClaimDirtyTable() {
  const StoreManager* shop = storeManager.Get();
  const TableManager* tables = shop ? shop->Tables.Get() : nullptr;
  if (!tables) return false;
  for (const engine::Ref<Table>& ref : tables->Tables) {
    Table* table = ref.Get();
    if (!table || !table->WantsCleaner()) continue;
    targetTable = table;
    table->isNotWorker = false;
    TableNumber = table->TableID;
    State = Helper::WorkerState::OnTable;
    isWorking = true;
    isGoingToTrash = false;
    ShowBalloon(false);
    // Standing in its zone already, it would never be reported entering.
    if (table->HasInZone(*this)) {
      table->ServeWorker(*this);
      return true;
    }
    if (WalkTo(table->transform(), "a table to clear")) return true;
    GiveBackTable();
    isWorking = false;
    State = Helper::WorkerState::Free;
    return false;
  }
  return false;
}

void Worker::GiveBackTable() {
  // Once only, as with counters: after the claim ends another worker may hold the table.
  if (Table* held = targetTable.Get()) held->isNotWorker = true;
  targetTable.Reset();
  // A worker passing a table it once cleared must not be taken for its cleaner.
  TableNumber = -1;
}

bool Worker::ShopHasTrash() const {
  const StoreManager* shop = storeManager.Get();
  const Trash* bin = shop ? shop->TrashBox.Get() : nullptr;
  return bin && bin->gameObject()->activeInHierarchy();
}

bool Worker::MoveTowardTrash() {
  const StoreManager* shop = storeManager.Get();
  const Trash* bin = shop ? shop->TrashBox.Get() : nullptr;
  if (!bin || !bin->gameObject()->activeInHierarchy()) {
    engine::Log::Error("Worker " + gameObject()->Path() + " cannot walk to the trash bin: its shop has " +
                       (bin ? "it hidden" : "none"));
    return false;
  }
  isGoingToTrash = true;
  if (WalkTo(bin->transform(), "the trash bin")) return true;
  isGoingToTrash = false;
  return false;
}
