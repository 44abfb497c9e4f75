#pragma once
// A shop's worker manager (one per HR office, listed by number in CompulsoryActivation's
// workerManager table). Hiring, the workers' upgrade tracks and the staff panel are not built
// yet: the class holds its number and the office, so scenes and the shop context can name it.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class WorkerManager final : public engine::Behaviour {
  ENGINE_COMPONENT(WorkerManager)

 public:
  int managerNumber = 0;                   // its index; also the suffix of its keys
  engine::Ref<engine::GameObject> HRRoom;  // idle workers walk to its position

  void Reflect(engine::Reflector& r) override {
    r.Field("managerNumber", managerNumber);
    r.Field("HRRoom", HRRoom);
  }
};
