#pragma once
// What a rack's SalePoint and a dining counter's DinningSalePoint do alike with the customers
// queued for their rack: find the head, release a customer whose order is complete (a step in
// place, then the bill line or a second rack), and walk a released customer to its place in
// the shop's bill line. The two differ only in how a customer is served, so each keeps its own
// sale routine and calls these for the rest.
//
// `point` is the sale point asking; it names itself in error lines.
#include <deque>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class Counter;
class CustomerManager;
class CustomerMovement;
class StoreManager;

namespace sale_queue {

using Queue = std::deque<engine::Ref<CustomerMovement>>;

// The head of the queue, after dropping heads whose objects are gone (a destroyed customer
// would hold the queue for ever); nullptr when it is empty.
CustomerMovement* Head(Queue& queue);
// The head, when it stands at its slot (step OnCounter) and `storage` holds goods: the one to
// serve now. A head still walking holds everyone behind it.
CustomerMovement* ServableHead(Queue& queue, const Counter* storage);
// The floor marker's sprite green (the player or a cashier is there) or white.
void SetPointColor(engine::GameObject* point, bool green);
// The first sale ever: both sale tutorial keys to 1 and the tutorial one step on.
void FirstSaleTutorial(engine::World& world);
// `storage` ran dry: the guide of the shop's first rack counter shows, if it has one.
void ShowGuideWhenEmpty(const Counter* storage, const StoreManager* store);
// `own`, or the customer's own spawner when the sale point's content left it empty.
CustomerManager* LineOwner(CustomerManager* own, const CustomerMovement& customer);
// The head's order is complete: it steps in place (its own transform as goal, which moves it
// on when it arrives), leaves the queue with its order to be counted again at the till, and
// goes to the bill line, or a repeat buyer to a second rack.
void ReleaseHead(Queue& queue, CustomerManager* own, const engine::Component& point);
// The offset of the newest place of the bill line from its first place, along the line's axis
// (unchanged when the spawner names no axis).
void NextLinePlace(const CustomerManager* owner, float& posX, float& posZ);
// A customer who stepped in place after being served walks to its bill line place.
void WalkToLine(CustomerMovement& customer, const engine::Ref<engine::Transform>& billCounterPosition, float& posX,
                float& posZ, CustomerManager* own, const engine::Component& point);

}  // namespace sale_queue
