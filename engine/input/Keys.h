#pragma once
// Keyboard keys by physical position. The numbers are SDL's scancodes (SDL_SCANCODE_*),
// so the SDL backend passes event.key.keysym.scancode straight through and headless
// scripts name keys with KeyFromName. Any scancode below kKeyCount is accepted; the
// names below are the ones the game and the joystick read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Key : uint16_t {
  Unknown = 0,
  A = 4,
  D = 7,
  S = 22,
  W = 26,
  Return = 40,
  Escape = 41,
  Backspace = 42,
  Tab = 43,
  Space = 44,
  F1 = 58,
  F3 = 60,
  F12 = 69,
  Right = 79,
  Left = 80,
  Down = 81,
  Up = 82,
  Back = 270,  // SDL_SCANCODE_AC_BACK: the Android back button
};

// One past the largest scancode (SDL_NUM_SCANCODES).
inline constexpr int kKeyCount = 512;

// "Left", "right", "W", "escape", "Back", "F3", "space", a single letter "a".."z" or a
// digit "0".."9" (case does not matter). Empty when the name is not a key.
std::optional<Key> KeyFromName(std::string_view name);

// The name KeyFromName reads back ("Left", "W", "F3", "7"), or "Key<number>".
std::string KeyName(Key key);

}  // namespace engine
