#pragma once

#include "game/plugin/Export.h"

#include <QString>

class Plugin;

// Follows one load asked of the host. Each notice carries the very address text of the request.
class ORVANE_EXPORT IPluginState {
public:
    virtual ~IPluginState();

    virtual void OnPluginLoadComplete(const QString& url, Plugin* plugin) = 0;
    virtual void OnPluginLoadStart(const QString& url, bool queued) = 0;
    virtual void OnPluginLoadError(const QString& url, const QString& error) = 0;
    virtual void OnPluginLoadProgress(const QString& url, quint32 loaded, quint32 total) = 0;
};
