/*
 * Fetches a GIF, decodes it and paints its frames scaled to the widget. load() makes a Player,
 * which takes the bytes from its own download or from the room's loader; both ways end in
 * onDownloaded(). That reads the first frame for the size and calls back into
 * onGIFPlayerComplete(), which tells the listeners and only then starts the movie. From there each
 * new frame asks the element to repaint. Listeners may call load() or release() in the middle of
 * this, which is what m_completing and the player comparison are for.
 */
#include "component/GIFVisualElement.h"

#include "platform/net/UrlPolicy.h"
#include "utils/PictureDownload.h"
#include "utils/RoomContext.h"

#include <QBuffer>
#include <QMovie>
#include <QPainter>

#include <optional>

// One fetch and its decoder. Owned by the element; destroying it aborts the download and
// stops the movie.
class GIFVisualElement::Player : public QObject {
public:
    explicit Player(GIFVisualElement* owner)
        : m_owner(owner) {}

    ~Player() override { shutdown(); }

    // Nothing more reaches the owner after this.
    void shutdown() {
        // The pointer is cleared once the bytes have arrived, so only a download still pending is
        // aborted.
        if (m_download)
            m_download->abort();
        if (m_movie) {
            m_movie->stop();
            m_movie->disconnect(m_owner);
        }
    }

    void start(const QUrl& url) {
        m_download = new PictureDownload(url, this);
        connect(m_download, &PictureDownload::finished, this,
                [this](bool ok, const QByteArray& body) { onDownloaded(ok, body); });
    }

    void startFromRoomLoader(const QString& url) {
        RoomContext::getInstanceOfLoadHelper()->loadBytes(
            url, this,
            [this](const ImageLoadHelper::Answer& answer) {
                if (answer.bytes)
                    onDownloaded(true, *answer.bytes);
            },
            false, true, true);
    }

    [[nodiscard]] QMovie* movie() const { return m_movie; }

private:
    void onDownloaded(bool ok, const QByteArray& body) {
        // Deleted later because this runs inside the download's own finished signal. With the
        // room's loader there is no download and the pointer is null.
        if (m_download)
            m_download->deleteLater();
        m_download = nullptr;
        if (!ok || body.isEmpty())
            return;
        // QMovie reads from the buffer while it plays, so the buffer has to live as long as the
        // movie; both are children of the player.
        m_buffer = new QBuffer(this);
        m_buffer->setData(body);
        m_buffer->open(QIODevice::ReadOnly);
        m_movie = new QMovie(m_buffer, QByteArray("gif"), this);
        m_movie->setCacheMode(QMovie::CacheNone);
        // Jumping to frame 0 decodes it, which gives frameRect() its size. frameChanged is
        // connected only further down, so this jump causes no repaint.
        if (!m_movie->isValid() || !m_movie->jumpToFrame(0))
            return;
        const QSize size = m_movie->frameRect().size();
        if (size.width() <= 0 || size.height() <= 0)
            return;
        connect(m_movie, &QMovie::frameChanged, m_owner, [o = m_owner] { o->update(); });
        m_gifSize = size;
        // Must stay the last step: a listener may release this player during the call.
        m_owner->onGIFPlayerComplete();
    }

public:
    QSize m_gifSize;

private:
    GIFVisualElement* m_owner;
    QPointer<PictureDownload> m_download;
    QBuffer* m_buffer = nullptr;
    QMovie* m_movie = nullptr;
};

std::optional<GIFVisualElement::Fit> GIFVisualElement::fit(const QSizeF& element,
                                                           const QSizeF& gif) {
    // Written as a negation so that a NaN width is refused as well as zero and negative ones.
    if (!(gif.width() > 0))
        return std::nullopt;
    Fit f;
    // An 80x60 GIF in a 40x40 element gets s = 0.5, x = 0, y = 10. A 20x10 one would get 2, is
    // held at 1 and lands at x = 10, y = 30.
    f.s = element.width() / gif.width();
    if (f.s > 1)
        f.s = 1;
    f.x = (element.width() - gif.width() * f.s) / 2;
    f.y = element.height() - gif.height() * f.s;
    return f;
}

GIFVisualElement::GIFVisualElement(QWidget* parent)
    : QWidget(parent) {}

GIFVisualElement::~GIFVisualElement() {
    release();
}

void GIFVisualElement::setUrl(const QString& url) {
    if (url.isNull())
        return;
    m_url = url;
}

void GIFVisualElement::load() {
    // A second load without release() would leave the first player running beside the new one.
    release();
    m_player = std::make_unique<Player>(this);
    // A refused address still leaves a player behind: hasPlayer() is true, but it has no movie and
    // never completes.
    if (const auto checked = urlpolicy::checked(m_url)) {
        if (m_useRoomLoader)
            m_player->startFromRoomLoader(m_url);
        else
            m_player->start(*checked);
    }
}

void GIFVisualElement::release() {
    m_showing = false;
    m_gifSize = QSize();
    // Deleting the player here would destroy an object whose onDownloaded() is still on the call
    // stack. It is silenced at once and deleted from the event loop; reset() below then finds
    // nothing.
    if (m_player && m_completing) {
        // Called by a COMPLETE listener: the player is inside its download's signal.
        m_player->shutdown();
        m_player.release()->deleteLater();
    }
    m_player.reset();
    update();
}

// The copy has no parent and belongs to the caller. Listeners on dispatcher() are not carried
// over.
std::unique_ptr<GIFVisualElement> GIFVisualElement::clone() const {
    auto copy = std::make_unique<GIFVisualElement>();
    copy->setUrl(m_url);
    copy->setUseRoomLoader(m_useRoomLoader);
    copy->load();
    return copy;
}

QMovie* GIFVisualElement::movie() const {
    return m_player ? m_player->movie() : nullptr;
}

void GIFVisualElement::onGIFPlayerComplete() {
    // Kept only to compare addresses after the dispatch, never to reach through.
    const Player* const player = m_player.get();
    Event complete(COMPLETE);
    m_completing = true;
    m_dispatcher.dispatchEvent(complete);
    m_completing = false;
    // A listener may have released or reloaded the element.
    if (m_player.get() != player || !m_player->movie())
        return;
    m_gifSize = m_player->m_gifSize;
    m_showing = true;
    resetScale();
    m_player->movie()->start();
}

GIFVisualElement::Fit GIFVisualElement::currentFit() const {
    if (!m_showing)
        return {};
    return fit(QSizeF(size()), QSizeF(m_gifSize)).value_or(Fit{});
}

void GIFVisualElement::resetScale() {
    if (m_showing)
        update();
}

void GIFVisualElement::resizeEvent(QResizeEvent*) {
    resetScale();
}

void GIFVisualElement::paintEvent(QPaintEvent*) {
    if (!m_showing || !movie())
        return;
    const QPixmap frame = movie()->currentPixmap();
    if (frame.isNull())
        return;
    // Worked out at each paint from the current size, which is why a resize needs no more than
    // update().
    const Fit f = currentFit();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRectF(f.x, f.y, m_gifSize.width() * f.s, m_gifSize.height() * f.s), frame,
                 QRectF(frame.rect()));
}
