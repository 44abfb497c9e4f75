// Trigger pairs: found after each physics step, reported after it, in a fixed order.
#include <algorithm>

#include "engine/physics/PhysicsImpl.h"

namespace engine {

namespace {

Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

uint64_t KeyOf(uint32_t lo, uint32_t hi) { return (static_cast<uint64_t>(lo) << 32) | hi; }

}  // namespace

bool PhysicsWorld::Impl::ByKey(const Pair& p, uint64_t key) { return p.key < key; }

PhysicsWorld::Impl::Pair* PhysicsWorld::Impl::FindActive(uint64_t key) {
  auto it = std::lower_bound(active.begin(), active.end(), key, ByKey);
  return it != active.end() && it->key == key ? &*it : nullptr;
}

void PhysicsWorld::Impl::FindPairs() {
  enters.clear();
  exits.clear();
  stays.clear();
  // Box2D decides whether sensors touch at the start of its step, before bodies move; the
  // test is done again here on the poses the step ended with, so a report is never a step
  // late. Box2D keeps a contact for every pair whose enlarged bounds overlap after the
  // step, so no overlapping pair is missed.
  for (b2Contact* k = world.GetContactList(); k; k = k->GetNext()) {
    b2Fixture* fa = k->GetFixtureA();
    b2Fixture* fb = k->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) continue;
    if (!b2TestOverlap(fa->GetShape(), k->GetChildIndexA(), fb->GetShape(), k->GetChildIndexB(),
                       fa->GetBody()->GetTransform(), fb->GetBody()->GetTransform()))
      continue;
    Collider* ca = ColliderOf(fa);
    Collider* cb = ColliderOf(fb);
    if (ca->rt_.serial > cb->rt_.serial) std::swap(ca, cb);
    const uint64_t key = KeyOf(ca->rt_.serial, cb->rt_.serial);
    if (Pair* p = FindActive(key))
      p->seen = steps;
    else
      enters.push_back(Pair{key, Ref<Collider>(ca), Ref<Collider>(cb), steps, false});
  }
  // Pairs not seen this step have ended.
  size_t kept = 0;
  for (size_t i = 0; i < active.size(); ++i) {
    if (active[i].seen == steps)
      active[kept++] = active[i];
    else
      exits.push_back(active[i]);
  }
  active.resize(kept);
  std::sort(enters.begin(), enters.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  for (const Pair& e : enters)
    active.insert(std::lower_bound(active.begin(), active.end(), e.key, ByKey), e);
  stays.assign(active.begin(), active.end());
}

void PhysicsWorld::Impl::DeliverReports() {
  // Handlers may stop colliders (ending pairs at once) or destroy objects: every delivery
  // checks its pair and its objects again. The buffers are not touched until next step.
  for (const Pair& e : enters) {
    Pair* p = FindActive(e.key);
    if (!p) continue;  // stopped by an earlier handler before anyone heard of it
    p->announced = true;
    DeliverPair(Report::Enter, e, true);
  }
  for (const Pair& s : stays)
    if (FindActive(s.key)) DeliverPair(Report::Stay, s, true);
  for (const Pair& x : exits) DeliverPair(Report::Exit, x, false);
}

void PhysicsWorld::Impl::EndPairsOf(Collider& c, bool ownSideHears) {
  const uint32_t serial = c.rt_.serial;
  // Handlers may end other pairs meanwhile, so look again from the start each time.
  for (;;) {
    auto it = std::find_if(active.begin(), active.end(), [serial](const Pair& p) {
      return static_cast<uint32_t>(p.key >> 32) == serial || static_cast<uint32_t>(p.key) == serial;
    });
    if (it == active.end()) return;
    const Pair ended = *it;
    active.erase(it);
    if (quiet || !ended.announced) continue;
    DeliverPair(Report::Exit, ended, false, ownSideHears ? nullptr : &c);
  }
}

void PhysicsWorld::Impl::DeliverPair(Report kind, const Pair& p, bool requireActive, const Collider* silent) {
  if (p.a.Get() != silent) DeliverSide(kind, p.key, p.a, p.b, requireActive);
  if (p.b.Get() != silent) DeliverSide(kind, p.key, p.b, p.a, requireActive);
}

void PhysicsWorld::Impl::DeliverSide(Report kind, uint64_t key, const Ref<Collider>& self,
                                     const Ref<Collider>& other, bool requireActive) {
  Collider* c = self.Get();
  if (!c) return;
  Ref<GameObject> first(c->gameObject());
  Ref<GameObject> second;
  if (Rigidbody* rb = c->rt_.owner; rb && rb->gameObject() != c->gameObject()) second = Ref<GameObject>(rb->gameObject());
  DeliverToObject(kind, key, first, other, requireActive);
  if (second.id().index != 0) DeliverToObject(kind, key, second, other, requireActive);
}

void PhysicsWorld::Impl::DeliverToObject(Report kind, uint64_t key, const Ref<GameObject>& target,
                                         const Ref<Collider>& other, bool requireActive) {
  for (size_t i = 0;; ++i) {
    GameObject* go = target.Get();
    if (!go || i >= go->components().size()) return;
    if (requireActive && !FindActive(key)) return;
    Collider* o = other.Get();
    if (!o) return;
    auto* b = dynamic_cast<Behaviour*>(go->components()[i].get());
    if (!b || !b->isActiveAndEnabled()) continue;
    switch (kind) {
      case Report::Enter: b->OnTriggerEnter(*o); break;
      case Report::Stay: b->OnTriggerStay(*o); break;
      case Report::Exit: b->OnTriggerExit(*o); break;
    }
  }
}

}  // namespace engine
