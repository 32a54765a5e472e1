/*
 * Anchors the loader interface's vtable here through its out-of-line destructor.
 */
#include "game/main/IPluginLoader.h"

IPluginLoader::~IPluginLoader() = default;
