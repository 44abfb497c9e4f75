// Requests by name allocate nothing once the manager is built: the game asks for a sound on
// every note collected and every payment step. Counts global operator new; this file
// replaces it for the test binary. The backend is a device-like one that keeps no records
// (the silent backend's play log would be counted too).
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/game/services/SoundFixture.h"

#include "tests/support/CountingAllocator.h"

using testsupport::gHeapAllocations;

namespace sound_test {
namespace {

// Voices that sound for a fixed time on a clock, as a device would, with nothing kept per play.
class DeviceLikeBackend final : public engine::AudioBackend {
 public:
  std::string_view name() const override { return "device-like"; }
  void Prepare(const std::vector<engine::AudioClip>&, int voiceCount) override {
    endsAt_.assign(static_cast<size_t>(voiceCount), -1.0);
  }
  void Play(const engine::VoiceStart& start) override {
    endsAt_[static_cast<size_t>(start.voice)] = start.loop ? 1e300 : clock_ + start.clip->seconds();
    ++plays;
  }
  void Stop(int voice, uint64_t) override { endsAt_[static_cast<size_t>(voice)] = -1.0; }
  bool IsPlaying(int voice) const override { return endsAt_[static_cast<size_t>(voice)] > clock_; }
  void SetGain(int, float, float) override {}
  void SetPaused(bool) override {}
  void Advance(double realSeconds, uint64_t) override { clock_ += realSeconds; }

  long plays = 0;

 private:
  std::vector<double> endsAt_;
  double clock_ = 0.0;
};

TEST(SoundAllocationTest, RequestsByNameAllocateNothingOnceBuilt) {
  SoundWorld w;
  auto backend = std::make_unique<DeviceLikeBackend>();
  DeviceLikeBackend* device = backend.get();
  w.audio->SetBackend(std::move(backend));
  auto frame = [&] {
    w.manager->PlayOnce("CashCollect");
    w.manager->Play("Pick");
    w.manager->Play("BG");
    w.manager->PlayOnce("TruckDriving");
    w.manager->SetVolume(-1, 0.9f, -1, -1);
    w.manager->Stop("ButtonClick");
    w.Frames(1);
  };
  for (int i = 0; i < 120; ++i) frame();  // warm: the start-up routine, the frame loop's lists

  const long before = gHeapAllocations.load();
  const long playsBefore = device->plays;
  for (int i = 0; i < 600; ++i) frame();
  EXPECT_EQ(gHeapAllocations.load() - before, 0);
  EXPECT_GT(device->plays - playsBefore, 600) << "the requests did play";
}

}  // namespace
}  // namespace sound_test
