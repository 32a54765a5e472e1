#pragma once

#include "game/plugin/Export.h"
#include "game/plugin/Unknown.h"
#include "platform/core/Json.h"

#include <functional>

class IMessageInterface;
class IMessageModule;
class QObject;

// The factory of a game's message modules, reached by asking the game's plug-in for IID of
// IMessageRoot. The module side owns the root and the modules it makes.
class ORVANE_EXPORT IMessageRoot : public Unknown {
public:
    // "584F9580-5EDD-4dca-AE70-703CFA97F595"
    [[nodiscard]] static const CLSID& IID();

    ~IMessageRoot() override;

    virtual IMessageModule* createModule(const QString& id, QObject* container,
                                         IMessageInterface* sink, const QString& basePath = {},
                                         const Json& params = {});
    virtual void deleteModule(const QString& id);
    [[nodiscard]] virtual IMessageModule* getModule(const QString& id);
    [[nodiscard]] virtual quint32 numModule() const;
    virtual void forEach(const std::function<void(IMessageModule*)>& fn);
};
