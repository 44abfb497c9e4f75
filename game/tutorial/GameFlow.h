#pragma once
// One tutorial step as the scene lists it (GameFlowManager.Steps). The record lives with the
// other shared records so every subsystem can read a step without the tutorial's headers.
#include "game/core/Records.h"

using GameFlow = Helper::GameFlow;
