/*
 * Works out the state of a game from its descriptor file on disk and turns taps into an install or
 * an open request. setData and tap both go through check, which settles m_currentStatus at once
 * when the descriptor is missing, or a turn of the event loop later in descriptorRead, and then
 * runs the stored callback. Messages go through setTips; errors also shake the icon with the same
 * tween that makes the hop before opening. Native progress reports feed the tips and, on
 * completion, start a new check.
 */
#include "item/FnGameItemRenderer.h"

#include "event/GamePluginClickEvent.h"
#include "native/NativeContext.h"
#include "native/ProcessExtensionEvent.h"
#include "native/ServiceExtension.h"
#include "utils/AppContext.h"
#include "utils/FileHelper.h"
#include "utils/GameDescriptor.h"
#include "utils/GamePackage.h"
#include "utils/ImageLoadHelper.h"
#include "utils/ScreenScale.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStorageInfo>
#include <QTimer>

#include <cmath>

namespace {

const QColor kPressed(0xA8, 0xC6, 0xEE);
const QColor kTips(0xFF, 0xD8, 0x6B);

// Plain text keeps markup in a game name or an error description from being rendered, and the
// mouse attribute lets presses on the text reach the tile.
QLabel* makeLabel(QWidget* parent, int px, const QColor& color) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = label->font();
    f.setPixelSize(px);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

} // namespace

// A negative scale, the default, takes the current screen scale.
FnGameItemRenderer::FnGameItemRenderer(QWidget* parent, double scale)
    : QWidget(parent)
    , m_scale(scale < 0 ? screenscale::current() : scale)
    , m_imageOffset((ITEM_WIDTH - GAME_IMAGE_HEIGHT) / 2.0, 0) {
    // Text never goes below 9 pixels: at scale 0.5 the 11 units round to 6 and become 9.
    m_nameLabel =
        makeLabel(this, std::max(9, static_cast<int>(std::lround(11 * m_scale))), Qt::white);
    m_tipsLabel = makeLabel(this, std::max(9, static_cast<int>(std::lround(10 * m_scale))), kTips);
    m_tween = new QPropertyAnimation(this, "imageOffset", this);
    m_tween->setEasingCurve(QEasingCurve::InOutBack);
    // Connected once and before any hop handler; Qt calls slots in the order of connection, so the
    // icon is back at rest before requestOpen's handler runs.
    connect(m_tween, &QPropertyAnimation::finished, this, [this] { setImageOffset(restOffset()); });
    setFixedSize(sizeHint());
}

FnGameItemRenderer::~FnGameItemRenderer() = default;

QSize FnGameItemRenderer::sizeHint() const {
    return {static_cast<int>(std::lround(ITEM_WIDTH * m_scale)),
            static_cast<int>(std::lround(ITEM_HEIGHT * m_scale))};
}

// Centres the 80 unit image in the 100 unit tile, which gives x = 10. The constructor's starting
// value uses the same formula.
QPointF FnGameItemRenderer::restOffset() const {
    return {(ITEM_WIDTH - GAME_IMAGE_HEIGHT) / 2.0, 0};
}

void FnGameItemRenderer::setImageOffset(const QPointF& p) {
    m_imageOffset = p;
    update();
}

void FnGameItemRenderer::setData(GamePluginPtr game) {
    ++m_generation;
    m_game = std::move(game);
    m_icon = {};
    update();
    if (!m_game)
        return;
    // With an empty callback the check only refreshes name and status. It also replaces the
    // callback of an earlier tap, which would otherwise act on the new game.
    check({});
    const quint64 generation = m_generation;
    AppContext::getInstanceOfImageLoadHelper()->loadBytes(
        m_game->icon(), this, [this, generation](const ImageLoadHelper::Answer& answer) {
            if (generation != m_generation)
                return;
            m_icon = answer.picture ? QPixmap::fromImage(*answer.picture) : QPixmap();
            update();
        });
}

// The directory must exist and have space left. QStorageInfo gives -1 for an invalid volume, which
// also counts as not ready.
bool FnGameItemRenderer::storageReady() {
    const QString dir = FileHelper::userDirectory();
    return QDir(dir).exists() && QStorageInfo(dir).bytesAvailable() > 0;
}

// Finds the state of m_game, which must not be null, and then runs the callback. The callback
// lives in one member, so a newer check replaces that of an older one. When storage is not ready
// the error is shown and the callback is not run.
void FnGameItemRenderer::check(std::function<void()> then) {
    setTips({});
    m_callbackFn = std::move(then);
    if (!storageReady()) {
        showError(NO_STORAGE);
        return;
    }
    // descriptorRead builds this path again, so the two expressions have to stay alike.
    const QString descriptor = QDir(FileHelper::userDirectory())
                                   .filePath(m_game->savepath() + gamepackage::CONFIG_XML_PATH);
    if (QFile::exists(descriptor)) {
        // The read is put off to the next turn of the event loop, so check returns before the
        // status is known. Game and generation are captured now because setData may run in
        // between, and the timer is dropped if the tile is destroyed first.
        QTimer::singleShot(0, this, [this, game = m_game, generation = m_generation] {
            descriptorRead(game, generation);
        });
        return;
    }
    // No descriptor means not installed. This branch runs the callback before check returns,
    // unlike the one above.
    m_currentStatus = STATUS_TO_STEUP;
    setGameName(m_game->name() + NOT_INSTALLED);
    m_newTip = true;
    Q_EMIT stateChanged();
    if (m_callbackFn)
        m_callbackFn();
}

void FnGameItemRenderer::descriptorRead(const GamePluginPtr& game, quint64 generation) {
    const auto descriptor =
        gamedescriptor::read(QDir(FileHelper::userDirectory())
                                 .filePath(game->savepath() + gamepackage::CONFIG_XML_PATH));
    // An unreadable descriptor leaves name and status as they were and runs no callback.
    if (!descriptor)
        return;
    // The read belongs to the game it was started for, whatever the tile shows now.
    game->setModulefile(descriptor->content);
    if (generation != m_generation || game != m_game)
        return;
    // Only a strictly higher listed version asks for an update; an equal or lower one counts as
    // installed.
    if (gamedescriptor::versionCode(game->lasetedVersion()) >
        gamedescriptor::versionCode(descriptor->versionNumber)) {
        m_currentStatus = STATUS_TO_STEUP;
        setGameName(game->name() + HAS_UPDATE);
        m_newTip = true;
    } else {
        m_currentStatus = STATUS_TO_ENTER_GAME;
        setGameName(game->name() + INSTALLED);
    }
    Q_EMIT stateChanged();
    update();
    // Runs last because tap's callback chooses by the status set above.
    if (m_callbackFn)
        m_callbackFn();
}

void FnGameItemRenderer::tap() {
    if (!m_game)
        return;
    // The choice is made inside the callback, since the status may only be known after tap has
    // returned. The initial status of -1 matches neither branch.
    check([this] {
        if (m_currentStatus == STATUS_TO_ENTER_GAME)
            requestOpen();
        else if (m_currentStatus == STATUS_TO_STEUP)
            install();
    });
}

// Only a refused start is reported here; progress and later errors arrive through the listeners of
// listenNative, matched by the file name passed along.
void FnGameItemRenderer::install() {
    if (!ServiceExtension::getInstance().setupPlugin(m_game->url(), m_game->savepath(),
                                                     m_game->filename()))
        showError(SETUP_FAILED);
}

void FnGameItemRenderer::requestOpen() {
    // Tested again because the descriptor read lets time pass after the test in check.
    if (!storageReady()) {
        showError(NO_STORAGE);
        return;
    }
    // The icon jumps to (10, -5) and eases back to (10, 0) in 400 ms. This must come before the
    // connect below, because startTween cuts the m_hopDone connection.
    startTween(restOffset() + QPointF(0, -5), 400);
    // Only this hop's end opens: a later tween (another hop, a shake) replaces it.
    m_hopDone = connect(m_tween, &QPropertyAnimation::finished, this, [this, game = m_game] {
        // Makes the handler run once, so the end of the next tween does not open the game again.
        disconnect(m_hopDone);
        // The tile may have been given another game during the hop; then nothing is opened.
        if (game != m_game)
            return;
        setTips(OPENED);
        GamePluginClickEvent event(GamePluginClickEvent::GAME_PLUGIN_SELECT_EVENT, game);
        GamePluginClickEvent::dispatcher().dispatchEvent(event);
    });
}

void FnGameItemRenderer::showError(const QString& text) {
    setTips(text);
    // A sideways shake, from x = 15 back to 10 in 200 ms. It also cancels a hop that is still
    // running, and with it the pending open.
    startTween(restOffset() + QPointF(5, 0), 200);
}

void FnGameItemRenderer::startTween(const QPointF& from, int ms) {
    // Has to happen for every new tween: the tween object is shared, so a leftover hop handler
    // would fire at the end of a shake.
    disconnect(m_hopDone);
    m_tween->stop();
    m_tween->setDuration(ms);
    m_tween->setStartValue(from);
    m_tween->setEndValue(restOffset());
    m_tween->start();
}

void FnGameItemRenderer::setTips(const QString& text) {
    m_tips = text;
    m_tipsLabel->setText(text);
    Q_EMIT stateChanged();
}

// The full text is kept in m_gameName and the tool tip, while the label gets a shortened copy.
// Cutting in the middle keeps the state at the end of the name readable.
void FnGameItemRenderer::setGameName(const QString& text) {
    m_gameName = text;
    m_nameLabel->setText(
        m_nameLabel->fontMetrics().elidedText(text, Qt::ElideMiddle, m_nameLabel->width()));
    m_nameLabel->setToolTip(text);
}

void FnGameItemRenderer::setPressedLook(bool pressed) {
    m_pressed = pressed;
    // Dark texts on the light pressed fill.
    const auto colour = [](QLabel* label, const QColor& c) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, c);
        label->setPalette(p);
    };
    colour(m_nameLabel, pressed ? QColor(0x10, 0x33, 0x55) : QColor(Qt::white));
    colour(m_tipsLabel, pressed ? QColor(0xB0, 0x4A, 0x00) : kTips);
    update();
}

void FnGameItemRenderer::listenNative(bool on) {
    // Dropping the old owner first means that repeated show events do not leave two sets of
    // listeners.
    m_nativeOwner.reset();
    if (!on)
        return;
    m_nativeOwner = std::make_unique<QObject>();
    auto& d = ProcessExtensionEvent::dispatcher();
    // The dispatcher is shared, so each handler compares the tag with the file name. It reads
    // m_game when the event arrives, so the listeners need no renewal after setData.
    const auto mine = [this](const ProcessExtensionEvent& e) {
        return m_game && e.tag == m_game->filename();
    };
    d.listen<ProcessExtensionEvent>(ProcessExtensionEvent::PLUGIN_PROGRESS, m_nativeOwner.get(),
                                    [this, mine](ProcessExtensionEvent& e) {
                                        if (mine(e))
                                            setTips(QStringLiteral("下载中:%1%").arg(e.persent));
                                    });
    d.listen<ProcessExtensionEvent>(ProcessExtensionEvent::PLUGIN_SETUP, m_nativeOwner.get(),
                                    [this, mine](ProcessExtensionEvent& e) {
                                        if (mine(e))
                                            setTips(QStringLiteral("下载中:90%"));
                                    });
    d.listen<ProcessExtensionEvent>(ProcessExtensionEvent::PLUGIN_COMPLETE, m_nativeOwner.get(),
                                    [this, mine](ProcessExtensionEvent& e) {
                                        if (!mine(e))
                                            return;
                                        setTips(QStringLiteral("下载中:100%"));
                                        // Reads the new descriptor so that name and status follow
                                        // the finished install. The empty callback means the game
                                        // is not opened by itself.
                                        check({});
                                    });
    d.listen<ProcessExtensionEvent>(ProcessExtensionEvent::PLUGIN_ERROR, m_nativeOwner.get(),
                                    [this, mine](ProcessExtensionEvent& e) {
                                        if (mine(e))
                                            showError(e.description);
                                    });
}

void FnGameItemRenderer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    listenNative(true);
}

void FnGameItemRenderer::hideEvent(QHideEvent* event) {
    listenNative(false);
    QWidget::hideEvent(event);
}

void FnGameItemRenderer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int imageBottom = static_cast<int>(std::lround(GAME_IMAGE_HEIGHT * m_scale));
    // The space below the image is shared by the two lines: at scale 1 the name takes 80 to 100
    // and the tips 100 to 120. An odd pixel goes to the tips.
    const int line = (height() - imageBottom) / 2;
    m_nameLabel->setGeometry(0, imageBottom, w, line);
    m_tipsLabel->setGeometry(0, imageBottom + line, w, height() - imageBottom - line);
    // Shortens the name again for the new label width.
    setGameName(m_gameName);
}

void FnGameItemRenderer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        setPressedLook(true);
}

void FnGameItemRenderer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    setPressedLook(false);
    // A release outside the tile only ends the pressed look, so a press can be called off by
    // dragging away.
    if (rect().contains(event->position().toPoint()))
        tap();
}

void FnGameItemRenderer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_pressed) {
        p.fillRect(rect(), kPressed);
        p.setPen(QPen(kPressed, std::max(1.0, m_scale)));
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // The picture takes 90% of its square with 5% free on each side: at scale 1 it is 72 wide and,
    // at rest, spans x from 14 to 86.
    const double side = GAME_IMAGE_HEIGHT * m_scale * 0.9;
    const double inset = GAME_IMAGE_HEIGHT * m_scale * 0.05;
    const QRectF image(m_imageOffset.x() * m_scale + inset, m_imageOffset.y() * m_scale + inset,
                       side, side);
    QPainterPath clip;
    clip.addRoundedRect(image, 10 * m_scale, 10 * m_scale);
    if (!m_icon.isNull()) {
        // The clip must be undone before the border and the badge are drawn, since the badge
        // reaches beyond the picture.
        p.save();
        p.setClipPath(clip);
        p.drawPixmap(image, m_icon, m_icon.rect());
        p.restore();
    } else {
        // No picture (yet): a tile of its own with the name's first character.
        QLinearGradient g(image.topLeft(), image.bottomRight());
        g.setColorAt(0, QColor(0x3A, 0x9B, 0xD9));
        g.setColorAt(1, QColor(0x1D, 0x5C, 0x99));
        p.fillPath(clip, g);
        if (m_game && !m_game->name().isEmpty()) {
            QFont f = font();
            f.setPixelSize(static_cast<int>(side * 0.45));
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(image, Qt::AlignCenter, m_game->name().left(1));
        }
    }
    p.setPen(QPen(QColor(255, 255, 255, 90), std::max(1.0, m_scale)));
    p.drawPath(clip);
    if (m_newTip) {
        const double r = 11 * m_scale;
        // Sticks out of the top right corner by 0.4 of the radius, which is 4.4 pixels at scale 1.
        const QRectF badge(image.right() - r * 1.6, image.top() - r * 0.4, r * 2, r * 2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE8, 0x3A, 0x3A));
        p.drawEllipse(badge);
        QFont f = font();
        f.setPixelSize(static_cast<int>(r * 1.1));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, QStringLiteral("新"));
    }
}
