#include "game/plugin/IDebug.h"

IDebug::~IDebug() = default;
