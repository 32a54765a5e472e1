#pragma once

#include "game/plugin/SceneEvent.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class IMain;
class IPluginLoader;
class Plugin;

// One registered plug-in.
struct PluginMgrDat {
    Plugin* plugin = nullptr;
    IMain* imain = nullptr; // made when the plug-in is installed
    QString url;
    IPluginLoader* loader = nullptr; // none for the host's own plug-in
    // The scene children the plug-in added, in the order added; one it deleted is skipped.
    QList<QPointer<QWidget>> child;
    // Its scene listeners by event type, in the order of first use; no empty lists.
    std::vector<std::pair<QString, std::vector<SceneListener>>> event;
};
