/*
 * Opens nothing: it gives the reason and returns false.
 */
#include "engine/platform/SystemScreens.h"

namespace engine {

bool OpenWiFiSettingsScreen(std::string& failure) {
  failure = "this platform has no Wi-Fi settings screen";
  return false;
}

}  // namespace engine
