#include "game/plugin/IPluginState.h"

IPluginState::~IPluginState() = default;
