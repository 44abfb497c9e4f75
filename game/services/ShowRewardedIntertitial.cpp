/*
 * Both paths through show() return without changing anything.
 */
#include "game/services/ShowRewardedIntertitial.h"

#include "game/services/HomeScreen.h"

void ShowRewardedIntertitial::show() {
  if (HomeScreen::instance.get() == nullptr) return;
}
