/*
 * Brings up a loopback backend from a web server with its API, optional media servers and the room
 * servers, and takes them down in reverse. start() builds them in the order their data flows: the
 * catalogue addresses come from the web API, the scheduler port from the media servers, and both
 * travel to the room servers in one Services record. The web API and the room servers share the
 * directory and the accounts, which are members here and outlast a stop() and a new start().
 */
#include "standin/Standin.h"

#include "BuildConfig.h"
#include "fixtures/FakeHttpServer.h"

#include <QUrl>

namespace standin {
namespace {

// The leading "//" makes QUrl read the text as host and port; without it, a name before a colon
// could be taken for a scheme.
QUrl defaultWebRoot() {
    return QUrl(QStringLiteral("//") + QString::fromUtf8(buildconfig::kWebRootHost));
}

} // namespace

quint16 Standin::defaultWebPort() {
    return quint16(defaultWebRoot().port(80));
}

QString Standin::defaultHost() {
    return defaultWebRoot().host();
}

QString Standin::defaultDemoGameDir() {
#ifdef LORIMO_DEMO_GAME_DIR
    return QStringLiteral(LORIMO_DEMO_GAME_DIR);
#else
    return {};
#endif
}

Standin::Standin(QObject* parent)
    : QObject(parent) {}

Standin::~Standin() {
    stop();
}

bool Standin::start(const Options& options) {
    m_options = options;
    // Tested before this call creates anything, so this failure has nothing to stop.
    if (!options.address.isLoopback()) {
        m_error = QStringLiteral("%1 is not a loopback address").arg(options.address.toString());
        return false;
    }
    m_http = std::make_unique<FakeHttpServer>(options.address, options.webPort);
    if (!m_http->isListening()) {
        m_error = QStringLiteral("the web root can't listen on %1:%2")
                      .arg(options.address.toString())
                      .arg(options.webPort);
        stop();
        return false;
    }
    m_http->setRecordLimit(options.recordLimit);
    m_web = std::make_unique<WebApi>(*m_http, m_directory, m_accounts, options.demoGameDir);

    RoomServers::Services services;
    services.demoGame = QString::fromLatin1(WebApi::kDemoGame);
    services.giftAddress = m_web->giftAddress();
    services.emotionAddress = m_web->emotionAddress();
    services.channels = kChannels;
    if (options.media) {
        m_media = std::make_unique<Media>();
        QStringList streams;
        for (quint32 c : kChannels)
            streams << QString::number(c);
        if (!m_media->start(streams)) {
            m_error = m_media->error();
            stop();
            return false;
        }
        services.mediaHost = QStringLiteral("127.0.0.1");
        services.mediaPort = m_media->schedulerPort();
    }
    m_rooms = std::make_unique<RoomServers>(m_directory, m_accounts);
    RoomServers::Options roomOptions;
    roomOptions.address = options.address;
    roomOptions.dispatchPort = options.dispatchPort;
    roomOptions.lifeIntervalMs = options.lifeIntervalMs;
    roomOptions.recordLimit = options.recordLimit;
    if (!m_rooms->start(roomOptions, services)) {
        m_error = m_rooms->error();
        stop();
        return false;
    }
    return true;
}

// Parts that don't exist are passed over, so a start() that failed halfway and the destructor can
// both call this. The web API goes before the HTTP server because it holds a reference to it.
void Standin::stop() {
    m_rooms.reset();
    if (m_media)
        m_media->stop();
    m_media.reset();
    m_web.reset();
    m_http.reset();
}

QString Standin::webRootHost() const {
    return m_http ? m_http->address() : QString();
}

QString Standin::summary() const {
    QString s = QStringLiteral("web root http://%1/, dispatch %2")
                    .arg(webRootHost(), m_rooms ? m_rooms->dispatchUrl() : QString());
    if (m_media)
        s += QStringLiteral(", media scheduler 127.0.0.1:%1, streams %2")
                 .arg(m_media->schedulerPort())
                 .arg(m_media->streamUrl(QString::number(kChannels[0])));
    return s;
}

} // namespace standin
