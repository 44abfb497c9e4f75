#pragma once
// Screens of the operating system the game can send the player to.
#include <string>

namespace engine {

// Opens the device's Wi-Fi settings. False, with `failure` saying why, where there is no
// such screen to open: the desktop builds have none (a desktop's network setup belongs to
// its own control panel, which a game has no business launching).
bool OpenWiFiSettingsScreen(std::string& failure);

}  // namespace engine
