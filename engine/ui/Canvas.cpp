#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDetail.h"
#include "engine/ui/UiQuery.h"

namespace engine::ui {

namespace detail {

std::vector<Ref<Canvas>>& Canvases() {
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}

void SortCanvases() {
  auto& list = Canvases();
  std::erase_if(list, [](const Ref<Canvas>& c) { return !c; });
  for (size_t i = 1; i < list.size(); ++i) {  // insertion sort: stable, in place, a few entries
    Ref<Canvas> item = list[i];
    const int key = item->sortOrder;
    size_t j = i;
    for (; j > 0 && list[j - 1]->sortOrder > key; --j) list[j] = list[j - 1];
    list[j] = item;
  }
}

}  // namespace detail

namespace {

// Names layout passes across all canvases, so a rect stamped by one pass is never taken
// for the result of another.
uint64_t gLastStamp = 0;

constexpr glm::vec2 kDefaultReference{540.0f, 960.0f};

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// One element's rect from its parent's (RectTransform.h has the formula). Computed in y-up
// pixels, the space the anchors and offsets are written in, and flipped to y-down at the end.
void ResolveRect(const RectTransform& rt, const Transform& t, const ScreenRect& parent, glm::vec2 unit,
                 float screenHeight, ScreenRect& rect, glm::vec2& childUnit) {
  const glm::vec2 parentMin{parent.x, screenHeight - parent.y - parent.height};
  const glm::vec2 parentSize{parent.width, parent.height};
  const glm::vec2 boxMin = parentMin + rt.anchorMin * parentSize;
  const glm::vec2 box = (rt.anchorMax - rt.anchorMin) * parentSize;
  const glm::vec3 offset = t.localPosition();
  const glm::vec3 scale = t.localScale();
  const glm::vec2 localScale{scale.x, scale.y};
  const glm::vec2 size = (box + rt.sizeDelta * unit) * localScale;
  const glm::vec2 pivotPoint = boxMin + box * rt.pivot + (rt.anchoredPosition + glm::vec2(offset.x, offset.y)) * unit;
  const glm::vec2 corner = pivotPoint - rt.pivot * size;
  const glm::vec2 lo = glm::min(corner, corner + size);
  const glm::vec2 hi = glm::max(corner, corner + size);
  childUnit = glm::abs(unit * localScale);
  if (!Finite(lo) || !Finite(hi) || !Finite(childUnit)) {  // a runaway tween; draw nothing rather than garbage
    rect = ScreenRect{};
    childUnit = unit;
    return;
  }
  rect = ScreenRect{lo.x, screenHeight - hi.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace

void Canvas::Reflect(Reflector& r) {
  r.Field("scaleMode", scaleMode);
  r.Field("referenceResolution", referenceResolution);
  r.Field("matchWidthOrHeight", matchWidthOrHeight);
  r.Field("scaleFactor", scaleFactor);
  r.Field("sortOrder", sortOrder);
}

// A copy keeps the settings; presses, routing and layout belong to the original.
Canvas::Canvas(const Canvas& other)
    : Behaviour(other),
      scaleMode(other.scaleMode),
      referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight),
      scaleFactor(other.scaleFactor),
      sortOrder(other.sortOrder) {}

void Canvas::Awake() {
  const std::string where = "Canvas on '" + gameObject()->Path() + "': ";
  if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f && Finite(referenceResolution))) {
    Log::Error(where + "referenceResolution must be positive; using 540 x 960");
    referenceResolution = kDefaultReference;
  }
  if (!(matchWidthOrHeight >= 0.0f && matchWidthOrHeight <= 1.0f)) {
    Log::Error(where + "matchWidthOrHeight " + std::to_string(matchWidthOrHeight) + " must be in 0..1; using 0");
    matchWidthOrHeight = 0.0f;
  }
  if (!(scaleFactor > 0.0f && std::isfinite(scaleFactor))) {
    Log::Error(where + "scaleFactor " + std::to_string(scaleFactor) + " must be above 0; using 1");
    scaleFactor = 1.0f;
  }
  // Hidden panels wake only when first shown; their buttons' calls are checked now, so bad
  // content is reported when the scene loads.
  std::vector<Button*> buttons;
  gameObject()->GetComponentsInChildren(buttons, true);
  for (Button* b : buttons) {
    if (b->checked_) continue;
    std::string error;
    if (!b->CheckCalls(error)) Log::Error(error);
  }
}

void Canvas::OnEnable() {
  auto& list = detail::Canvases();
  Ref<Canvas> self(this);
  std::erase(list, self);
  list.push_back(self);
  RegisterRouter();
}

void Canvas::OnDisable() {
  std::erase(detail::Canvases(), Ref<Canvas>(this));
  UnregisterRouter();
  ClearPresses();
  for (int i = 0; i < pendingCount_; ++i) pending_[i].Reset();
  pendingCount_ = 0;
}

void Canvas::Update() {
  if (routerId_ == 0) RegisterRouter();  // the Input module came after this canvas
  if (pendingCount_ == 0) return;
  // Clicks run game code that may press, hide or destroy anything, this canvas included:
  // take the batch first.
  Ref<Button> batch[kMaxPresses];
  const int count = pendingCount_;
  for (int i = 0; i < count; ++i) {
    batch[i] = pending_[i];
    pending_[i].Reset();
  }
  pendingCount_ = 0;
  for (int i = 0; i < count; ++i) {
    Button* b = batch[i].Get();
    if (!b || !b->clickable()) continue;  // hidden or switched off since it was released
    std::string error;
    if (!b->Click(error)) Log::Error(error);
  }
}

// ---- layout -------------------------------------------------------------------------------

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize)
    return scaleFactor > 0.0f && std::isfinite(scaleFactor) ? scaleFactor : 1.0f;
  if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f) || !(screen.x > 0.0f && screen.y > 0.0f))
    return 1.0f;
  const float match = std::isnan(matchWidthOrHeight) ? 0.0f : std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float factor = std::exp2(logWidth + (logHeight - logWidth) * match);
  return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

bool Canvas::isRootCanvas() const {
  const Transform* t = transform();
  if (!t) return false;
  for (const Transform* p = t->parent(); p; p = p->parent())
    if (detail::Fast<Canvas>(*p->gameObject())) return false;
  return true;
}

Canvas* Canvas::RootOf(const GameObject& object) {
  Canvas* root = nullptr;
  for (const Transform* t = object.transform(); t; t = t->parent())
    if (Canvas* c = detail::Fast<Canvas>(*t->gameObject())) root = c;
  return root;
}

void Canvas::EnsureLayout() {
  if (!gameObject()) return;
  if (!isRootCanvas()) {
    if (Canvas* root = RootOf(*gameObject())) root->EnsureLayout();
    return;
  }
  const World* w = world();
  const uint64_t frame = w ? w->time().frameCount : 0;
  const glm::vec2 screen = w ? Input::ScreenSizeOf(*w) : kDefaultReference;
  if (layoutDone_ && layoutFrame_ == frame && screen == screen_) return;
  UpdateLayout();
}

void Canvas::UpdateLayout() {
  GameObject* go = gameObject();
  if (!go) return;
  if (!isRootCanvas()) {
    if (Canvas* root = RootOf(*go)) root->UpdateLayout();
    return;
  }
  const World* w = world();
  screen_ = w ? Input::ScreenSizeOf(*w) : kDefaultReference;
  currentScale_ = ScaleFactorFor(screen_);
  stamp_ = ++gLastStamp;
  layoutFrame_ = w ? w->time().frameCount : 0;
  layoutDone_ = true;
  hostsJoystick_ = false;

  const ScreenRect screenRect{0.0f, 0.0f, screen_.x, screen_.y};
  const glm::vec2 unit(currentScale_);
  if (RectTransform* rt = detail::Fast<RectTransform>(*go)) {  // the root's rect is the screen
    rt->rect_ = screenRect;
    rt->unitScale_ = rt->parentUnitScale_ = unit;
    rt->stamp_ = stamp_;
    rt->canvas_ = this;
  }
  LayoutChildren(*go->transform(), screenRect, unit, stamp_);
}

void Canvas::LayoutChildren(Transform& parent, const ScreenRect& rect, glm::vec2 unit, uint64_t stamp) {
  for (Transform* child : parent.children()) {
    GameObject& go = *child->gameObject();
    RectTransform* rt = detail::Fast<RectTransform>(go);
    if (!rt) {  // a plain object passes its parent's rect on
      LayoutChildren(*child, rect, unit, stamp);
      continue;
    }
    ResolveRect(*rt, *child, rect, unit, screen_.y, rt->rect_, rt->unitScale_);
    rt->parentUnitScale_ = unit;
    rt->stamp_ = stamp;
    rt->canvas_ = this;
    if (Joystick* joystick = detail::Fast<Joystick>(go)) {
      joystick->SetArea({rt->rect_.x, rt->rect_.y, rt->rect_.width, rt->rect_.height});
      hostsJoystick_ = true;
    }
    LayoutChildren(*child, rt->rect_, rt->unitScale_, stamp);
  }
}

// ---- touches ------------------------------------------------------------------------------

void Canvas::RegisterRouter() {
  if (routerId_ != 0 || !world()) return;
  Input* input = world()->GetModule<Input>();
  if (!input) return;
  routerId_ = input->AddTouchRouter([this](Input& in) { RouteTouches(in); });
  routedInput_ = input;
}

void Canvas::UnregisterRouter() {
  if (routerId_ == 0) return;
  Input* input = world() ? world()->GetModule<Input>() : nullptr;
  if (input && input == routedInput_) input->RemoveTouchRouter(routerId_);
  routerId_ = 0;
  routedInput_ = nullptr;
}

void Canvas::ClearPresses() {
  for (int i = 0; i < pressCount_; ++i) {
    if (Button* b = presses_[i].button.Get()) b->pressed_ = false;
    presses_[i] = {};
  }
  pressCount_ = 0;
}

void Canvas::RouteTouches(Input& input) {
  if (!isActiveAndEnabled() || !isRootCanvas() || !world()) return;
  World& w = *world();
  const auto touches = input.touches();
  bool began = false;
  for (const Touch& t : touches) began = began || (t.began && !t.capturedByUi);
  // The joystick's area comes from the layout, so a canvas hosting one lays out every frame.
  if (began || pressCount_ > 0 || hostsJoystick_ || !layoutDone_) EnsureLayout();

  // Every root canvas's router runs this; each claims only the touches whose topmost hit
  // lies in its own tree, so the result does not depend on the routers' order.
  if (began) {
    for (const Touch& t : touches) {
      if (!t.began || t.capturedByUi) continue;
      UiHit hit;
      if (!Raycast(w, t.startPosition, hit) || hit.canvas != this) continue;
      input.CaptureTouch(t.serial);
      if (hit.button && hit.button->interactable && pressCount_ < kMaxPresses)
        presses_[pressCount_++] = {t.serial, Ref<Button>(hit.button)};
    }
  }

  int kept = 0;
  for (int i = 0; i < pressCount_; ++i) {
    const Press press = presses_[i];
    Button* button = press.button.Get();
    const Touch* touch = input.FindTouchBySerial(press.serial);
    if (!button || !touch) {
      if (button) button->pressed_ = false;
      continue;
    }
    UiHit hit;
    const bool over = Raycast(w, touch->position, hit) && hit.button == button;
    if (touch->ended) {
      button->pressed_ = false;
      if (over && button->clickable() && pendingCount_ < kMaxPresses) pending_[pendingCount_++] = press.button;
      continue;
    }
    button->pressed_ = over;
    presses_[kept++] = press;
  }
  for (int i = kept; i < pressCount_; ++i) presses_[i] = {};
  pressCount_ = kept;
}

}  // namespace engine::ui
