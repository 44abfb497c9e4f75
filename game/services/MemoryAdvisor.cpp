/*
 * Rates memory as OK, approaching the limit or critical, and reports the result to listeners and
 * to analytics. One advisor owns the `sInstance` slot; Instance finds or creates it, and
 * Initialise settles ownership whichever of Awake or Instance comes first. Start schedules
 * CheckMemory, which re-reads the thresholds and calculates the state before MemoryStatechecking
 * sends the matching event. The figures come through `figures_`, which UseFigures can replace.
 */
#include "game/services/MemoryAdvisor.h"

#include <charconv>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/services/EventAnalyticsConnection.h"

namespace {

constexpr int64_t kMegabyte = 1048576;
constexpr int64_t kGigabyte = 1073741824;

// Empty parts are kept: "a,,b" gives three parts, and an empty text gives one empty part, so the
// result is never empty.
std::vector<std::string> SplitAtCommas(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    parts.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) return parts;
    start = comma + 1;
  }
}

template <class T>
std::string Shortest(T value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// A byte count, then the same in whole MB and whole GB: "536870912-512MB-0".
std::string ThreeForms(int64_t bytes) {
  // Whole-number division drops the remainder: 1610612736 bytes gives "1610612736-1536MB-1". The
  // caller adds the final "GB".
  return std::to_string(bytes) + "-" + std::to_string(bytes / kMegabyte) + "MB-" + std::to_string(bytes / kGigabyte);
}

std::string MbGb(int64_t bytes) {
  return std::to_string(bytes / kMegabyte) + "MB-" + std::to_string(bytes / kGigabyte) + "GB";
}

}  // namespace

MemoryAdvisor* MemoryAdvisor::Instance() {
  if (MemoryAdvisor* advisor = sInstance) return advisor;
  engine::World* world = engine::World::Current();
  if (!world) return nullptr;
  for (engine::GameObject* root : world->roots())
    if (MemoryAdvisor* found = root->GetComponentInChildren<MemoryAdvisor>()) {
      // The advisor found may not have had its Awake yet, so it is initialised here; `isAwakeDone`
      // makes a later Awake harmless.
      found->Initialise();
      if (sInstance) return sInstance;
    }
  MemoryAdvisor* made = world->CreateObject("MemoryAdvisor")->AddComponent<MemoryAdvisor>();
  made->Initialise();
  return made;
}

void MemoryAdvisor::Awake() { Initialise(); }

void MemoryAdvisor::Initialise() {
  if (sInstance && sInstance.get() != this) {
    // A duplicate removes its whole object, not just this component.
    world()->Destroy(gameObject());
    return;
  }
  if (isAwakeDone) return;
  sInstance = this;
  isAwakeDone = true;
  gameObject()->MarkPersistent();
  advisorSDKs = SplitAtCommas(kAdvisorSdks);
  ReadThresholds();
}

void MemoryAdvisor::Start() {
  // Keeps a duplicate from scheduling a check of its own.
  if (sInstance.get() != this) return;
  Invoke("CheckMemory", kCheckDelaySeconds, [this] { CheckMemory(); });
}

void MemoryAdvisor::OnDestroy() {
  // Only the slot's owner drops the listeners.
  if (sInstance.get() == this) memoryStateChanged.Clear();
}

void MemoryAdvisor::ReadThresholds() {
  const std::vector<std::string> parts = SplitAtCommas(kThresholds);
  // The order of the targets is the order of the values in the text. A part that does not start
  // with a number leaves its field as it was: "0.1,x,0.3" sets criticalHeap and nearCriticalHeap
  // only. from_chars skips no spaces, so " 0.2" fails too.
  double* targets[] = {&criticalHeap, &criticalRam, &nearCriticalHeap, &nearCriticalRam};
  for (size_t i = 0; i < 4 && i < parts.size(); ++i) {
    double value = 0;
    const auto [end, error] = std::from_chars(parts[i].data(), parts[i].data() + parts[i].size(), value);
    if (error == std::errc()) *targets[i] = value;
  }
}

// Null selects the desktop figures. Only the pointer is kept, so the object must outlive its use
// here. Setting `sdkVer` to -1 makes the next calculation read the level and the RAM again.
void MemoryAdvisor::UseFigures(engine::MemoryFigures* figures) {
  figures_ = figures ? figures : &engine::DesktopMemoryFigures::Get();
  sdkVer = -1;
  memoryInfo_.reset();
  inAdvisorList_ = false;
}

void MemoryAdvisor::CheckMemory() {
  engine::Log::Info("MemeoryCheck");
  ReadThresholds();
  CalculateMemoryState();
  MemoryStatechecking();
}

void MemoryAdvisor::MemoryStatechecking() {
  // Works on the slot's advisor, which may not be this one. An event is sent on each call, whether
  // or not the state changed.
  MemoryAdvisor* advisor = Instance();
  if (!advisor) return;
  advisor->CalculateMemoryState();
  EventAnalyticsConnection* analytics = EventAnalyticsConnection::instance;
  if (!analytics) return;
  switch (advisor->memoryState) {
    case MemoryState::OK:
      analytics->MemoryStateOk();
      break;
    case MemoryState::ApproachingLimit:
      analytics->ApprochingLimit();
      break;
    case MemoryState::Critical:
      analytics->CriticleLimit();
      break;
  }
}

MemoryState MemoryAdvisor::GetMemoryState(bool recalculate) {
  if (recalculate) CalculateMemoryState();
  return memoryState;
}

void MemoryAdvisor::CalculateMemoryState() {
  // The level and the RAM figures are read once and kept until UseFigures; the heap is read on
  // each calculation. A level outside `advisorSDKs` gets no readings and rates as OK.
  if (sdkVer == -1) {
    sdkVer = figures_->SdkInt();
    const std::string level = std::to_string(sdkVer);
    inAdvisorList_ = false;
    for (const std::string& sdk : advisorSDKs) inAdvisorList_ = inAdvisorList_ || sdk == level;
    if (inAdvisorList_) memoryInfo_ = figures_->ReadRam();
  }
  MemoryState state = MemoryState::OK;
  if (inAdvisorList_ && memoryInfo_) {
    const engine::MemoryFigures::Heap heap = figures_->ReadHeap();
    const int64_t max = heap.maxMemory, total = heap.totalMemory, free = heap.freeMemory;
    const int64_t used = total - free;
    const int64_t totalMem = memoryInfo_->totalMem, availMem = memoryInfo_->availMem;
    // With a maximum of 512 MB, 256 MB allocated and 64 MB of that free, 192 MB is used and
    // heapFree is 1 - 192/512 = 0.625.
    const double heapFree = 1.0 - static_cast<double>(used) / static_cast<double>(max);
    const double ramFree = 1.0 - static_cast<double>(totalMem - availMem) / static_cast<double>(totalMem);
    // The last figure of each line is a fraction, not multiplied by 100.
    engine::Log::Error("aaa Heap maxMemory=" + ThreeForms(max) + "GB, totalMemory=" + ThreeForms(total) +
                       "GB, freeMemory=" + ThreeForms(free) + "GB, usedMemory=" + ThreeForms(used) +
                       "GB, avper=" + Shortest(static_cast<float>(heapFree)));
    engine::Log::Error("aaa Ram maxRam=" + MbGb(totalMem) + ", avlRam=" + MbGb(availMem) +
                       ", usedRamInBytes=" + MbGb(totalMem - availMem) + ", avlRamPercent=" + Shortest(ramFree));
    // The last test catches a heap that could outgrow the device: with 192 MB used of 512 MB it
    // may still take 320 MB, so 300 MB of available RAM is critical whatever the fractions say.
    // The comparisons are strict, so a value equal to its threshold does not count.
    if (heapFree < criticalHeap || ramFree < criticalRam || availMem < max - used)
      state = MemoryState::Critical;
    else if (heapFree < nearCriticalHeap || ramFree < nearCriticalRam)
      state = MemoryState::ApproachingLimit;
  }
  // Listeners hear changes only, and they run before the field is updated: the new state is their
  // argument, while GetMemoryState(false) still returns the old one.
  if (state != memoryState) memoryStateChanged.Invoke(state);
  memoryState = state;
}

void MemoryAdvisor::AddMemoryStateChanged(const GameEvent<MemoryState>::Handler& callback) {
  memoryStateChanged.Add(callback);
}

void MemoryAdvisor::RemoveMemoryStateChanged(const GameEvent<MemoryState>::Handler& callback) {
  memoryStateChanged.Remove(callback);
}

// Sets normal speed outright, whatever the scale was before, which ends the stop made by delay().
void MemoryAdvisor::CriticalPanneloff() {
  if (engine::World* w = world()) w->SetTimeScale(1.0f);
}

engine::Routine MemoryAdvisor::delay() {
  co_await engine::Seconds{1.0f};
  // The world is looked up after the wait, as it may have gone in the meantime.
  if (engine::World* w = world()) w->SetTimeScale(0.0f);
}
