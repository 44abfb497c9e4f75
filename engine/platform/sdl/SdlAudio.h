#pragma once
// The audio device through SDL_mixer: one mixer channel per voice (per named sound), clips
// converted once to the device's format when a table arrives. Linked by the desktop
// executable only.
//
//   std::string error;
//   if (auto device = engine::MakeSdlAudioBackend(error)) audio->SetBackend(std::move(device));
//   else audio->RunSilent(error);  // no device is no error: one log line, and silence
//
// With no sound card, SDL_AUDIODRIVER=dummy gives a device that plays into nothing.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Opens the default audio device. Null, with a one-line reason in `error`, when there is
// none, or when another backend of this kind still holds it (SDL_mixer has one device).
std::unique_ptr<AudioBackend> MakeSdlAudioBackend(std::string& error);

}  // namespace engine
