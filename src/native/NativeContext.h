#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

// The native extension context as the bridge sees it: named calls with a list of plain values
// (an integer or a text each) that answer nothing, a boolean or a text, and status
// notifications on named channels, each carrying one JSON text.
//
// Implementations emit status() on the UI thread, synchronously or from the event loop.
class NativeContext : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NativeContext() override = default;

    // An invalid QVariant means the function answered nothing.
    virtual QVariant call(const QString& function, const QVariantList& args) = 0;

Q_SIGNALS:
    void status(const QString& code, const QString& level);
};
