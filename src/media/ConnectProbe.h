#pragma once

#include <QObject>
#include <QString>

#include <memory>

// One connect-time probe: opens a TCP connection, sends nothing, and reports once whether it
// connected or failed. It never reports from inside open() or abort().
class ConnectProbe : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ConnectProbe() override = default;

    // Closes the connection at once, connected or not; nothing is reported afterwards.
    virtual void abort() = 0;

Q_SIGNALS:
    void connected();
    void failed(const QString& text);
};

// Makes probes. The scheduler takes one so tests can decide when each probe answers.
class ProbeConnector {
public:
    virtual ~ProbeConnector() = default;
    [[nodiscard]] virtual std::unique_ptr<ConnectProbe> open(const QString& host, quint16 port) = 0;

    // QTcpSocket probes; shared, stateless.
    static ProbeConnector& tcp();
};
