/*
 * Keeps the waiting notices in notifyQueue and shows the one m_currentFlag points at; -1 means
 * that none is shown. addNotify() and the next button lead through showNext() to showEntry(),
 * which fills the labels, starts the picture load and fits the height. confirm() and cancel() meet
 * in answer(), which dispatches the event and then calls release(). Picture answers arrive later
 * and count only while their number still equals m_pictureRequest.
 */
#include "panel/NotifyPanel.h"

#include "event/NotifyPanelEvent.h"
#include "utils/ImageLoadHelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr double kPicture = 84;

// A bell in a rounded square: shown until a notice's own picture arrives.
QPixmap defaultPicture(int side) {
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, side, side);
    g.setColorAt(0, QColor(0xb0, 0x8c, 0xff));
    g.setColorAt(1, QColor(0xf2, 0x7c, 0xb8));
    QPainterPath box;
    box.addRoundedRect(QRectF(0, 0, side, side), side * 0.22, side * 0.22);
    p.fillPath(box, g);
    // The bell is drawn on a 100 x 100 grid and scaled to the side: for 84 pixels s is 0.84, so
    // its top point (50, 20) lands at (42, 16.8).
    const double s = side / 100.0;
    QPainterPath bell;
    bell.moveTo(50 * s, 20 * s);
    bell.cubicTo(30 * s, 20 * s, 28 * s, 38 * s, 28 * s, 52 * s);
    bell.lineTo(24 * s, 68 * s);
    bell.lineTo(76 * s, 68 * s);
    bell.lineTo(72 * s, 52 * s);
    bell.cubicTo(72 * s, 38 * s, 70 * s, 20 * s, 50 * s, 20 * s);
    p.fillPath(bell, Qt::white);
    // fillPath() was given its colour directly, while the two ellipses, clapper and knob, take the
    // painter's own brush and pen.
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(50 * s, 76 * s), 7 * s, 7 * s);
    p.drawEllipse(QPointF(50 * s, 17 * s), 4 * s, 4 * s);
    return pm;
}
} // namespace

NotifyPanel::NotifyPanel(QWidget* parent)
    : TitledPanel(kDefaultTitle, parent)
    , m_loader(std::make_unique<ImageLoadHelper>()) {
    // Drawn once at the final size; showEntry() puts it back for each notice before that notice's
    // own picture is requested.
    m_defaultPicture = defaultPicture(px(kPicture));

    auto* body = new QHBoxLayout;
    body->setSpacing(px(14));
    imageArea = new QLabel(this);
    imageArea->setTextFormat(Qt::PlainText);
    imageArea->setFixedSize(px(kPicture), px(kPicture));
    imageArea->setAlignment(Qt::AlignCenter);
    imageArea->setPixmap(m_defaultPicture);
    body->addWidget(imageArea, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(px(4));
    m_time = panelstyle::makeLabel({}, px(14), QStringLiteral("#9a8cb8"), this);
    m_time->setAlignment(Qt::AlignCenter);
    texts->addWidget(m_time);
    m_text = panelstyle::makeLabel({}, px(17), QStringLiteral("#3b2a63"), this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    texts->addWidget(m_text, 1);
    body->addLayout(texts, 1);
    content()->addLayout(body, 1);

    auto* counterRow = new QHBoxLayout;
    m_counter = panelstyle::makeLabel({}, px(15), QStringLiteral("#8a7bab"), this);
    counterRow->addWidget(m_counter);
    counterRow->addStretch(1);
    m_next =
        panelstyle::makeButton(QStringLiteral("下一条 ›"), panelstyle::Button::Link, px(30), this);
    counterRow->addWidget(m_next);
    content()->addLayout(counterRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(px(16));
    const int h = px(BUTTON_HEIGHT);
    m_yes = panelstyle::makeButton({}, panelstyle::Button::Primary, h, this);
    m_no = panelstyle::makeButton({}, panelstyle::Button::Secondary, h, this);
    buttons->addWidget(m_yes, 1);
    buttons->addWidget(m_no, 1);
    content()->addLayout(buttons);

    connect(m_next, &QPushButton::clicked, this, &NotifyPanel::showNext);
    connect(m_yes, &QPushButton::clicked, this, &NotifyPanel::confirm);
    connect(m_no, &QPushButton::clicked, this, &NotifyPanel::cancel);
    m_no->hide();
    resize(px(kWidth), px(kMinHeight));
    updateCounter();
}

// Defaulted here and not in the header, because the unique_ptr needs the complete ImageLoadHelper
// to delete it.
NotifyPanel::~NotifyPanel() = default;

void NotifyPanel::addNotify(const QString& type, const QString& title, const QString& content,
                            const QString& imageUrl, const QString& time, const QString& yes,
                            const QString& no, const QVariant& extraData) {
    // The values follow the member order of NotifyEntry, not the parameter order: yes, no and
    // extraData come before imageUrl and time. Seven of the eight are strings, so a swapped pair
    // would still compile.
    notifyQueue.push_back({type, title, content, yes, no, extraData, imageUrl, time});
    if (m_currentFlag == -1)
        showNext();
    else
        updateCounter();
}

QVariant NotifyPanel::getExtraData() const {
    if (m_currentFlag < 0 || m_currentFlag >= count())
        return {};
    return notifyQueue[static_cast<size_t>(m_currentFlag)].extraData;
}

QString NotifyPanel::panelContent() const {
    return m_shownText;
}

QString NotifyPanel::yes() const {
    return m_yes->text();
}

QString NotifyPanel::no() const {
    return m_no->text();
}

void NotifyPanel::showNext() {
    if (notifyQueue.empty())
        return;
    // Starts at 0 from -1 and wraps at the end: with three notices, index 2 gives (2 + 1) % 3 = 0.
    m_currentFlag = (m_currentFlag + 1) % count();
    showEntry();
}

void NotifyPanel::showEntry() {
    const NotifyEntry& e = notifyQueue[static_cast<size_t>(m_currentFlag)];
    setTitle(e.panelTitle);
    m_shownText = e.time + QLatin1Char('\n') + e.panelContent;
    m_time->setText(e.time);
    m_time->setVisible(!e.time.isEmpty());
    m_text->setText(e.panelContent);
    m_yes->setText(e.yes);
    m_no->setText(e.no);
    m_bAlert = e.no.isEmpty();
    m_no->setVisible(!m_bAlert);
    updateCounter();

    imageArea->setPixmap(m_defaultPicture);
    m_hasPicture = false;
    // Numbers this request. If request 5 is still loading when the user pages on, the counter
    // becomes 6 and the answer to 5 is dropped, so a slow picture can't appear beside another
    // notice.
    const quint64 request = ++m_pictureRequest;
    // release() disposes of the loader, so a notice added after it keeps the default picture.
    if (!e.imageUrl.isEmpty() && m_loader) {
        m_loader->loadBytes(e.imageUrl, this, [this, request](const ImageLoadHelper::Answer& a) {
            if (request != m_pictureRequest || !a.picture || a.picture->isNull())
                return;
            const int side = px(kPicture);
            imageArea->setPixmap(
                QPixmap::fromImage(*a.picture)
                    .scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            m_hasPicture = true;
        });
    }
    // Comes after the text is set, since the height is worked out from the wrapped text.
    fitHeight();
}

// Call after each change of the queue or the index. Index 0 of three notices reads "1/3"; with
// nothing shown the text is empty, and the next button needs at least two notices.
void NotifyPanel::updateCounter() {
    m_numStr = m_currentFlag < 0
                   ? QString()
                   : QStringLiteral("%1/%2").arg(m_currentFlag + 1).arg(notifyQueue.size());
    m_counter->setText(m_numStr);
    m_next->setVisible(count() > 1);
}

void NotifyPanel::fitHeight() {
    // Within its bounds the panel grows with the text, around its centre.
    const int textWidth = width() - px(18 * 2 + kPicture + 14);
    const int textHeight = m_text->heightForWidth(std::max(40, textWidth)) + px(24);
    const int fixed = px(46 + 12 + 14 + 8 * 2 + 30) + px(BUTTON_HEIGHT);
    // At scale 1, fixed is 118 + 70 = 188. A text 100 high counts as 124 with its padding, more
    // than the picture's 84, so 312 is wanted, which lies within 250 to 380.
    const int wanted = fixed + std::max(px(kPicture), textHeight);
    const int h = std::clamp(wanted, px(kMinHeight), px(kMaxHeight));
    if (h == height())
        return;
    // Taken before the resize. Growing from 250 to 312 at y = 100 keeps the centre at 225 and
    // moves the top to 69.
    const int centreY = y() + height() / 2;
    resize(width(), h);
    if (isOnStage())
        move(x(), centreY - h / 2);
}

void NotifyPanel::confirm() {
    answer(true);
}

void NotifyPanel::cancel() {
    answer(false);
}

void NotifyPanel::answer(bool confirmed) {
    if (m_currentFlag < 0 || notifyQueue.empty())
        return;
    const NotifyEntry& e = notifyQueue[static_cast<size_t>(m_currentFlag)];
    // The extra data goes only with a confirm; a cancel carries an empty QVariant. Don't read e
    // after the dispatch: a listener that takes the panel off the stage triggers release(), which
    // clears the queue e points into.
    NotifyPanelEvent event(e.type, confirmed, confirmed ? e.extraData : QVariant());
    NotifyPanelEvent::dispatcher().dispatchEvent(event);
    release();
}

// Can run twice for one answer, from answer() and from removedFromStage(); the second run finds an
// empty queue and no loader.
void NotifyPanel::release() {
    // Makes the number of any load still under way out of date, so its answer can't refill the
    // cleared image.
    ++m_pictureRequest;
    imageArea->clear();
    m_hasPicture = false;
    notifyQueue.clear();
    m_shownText.clear();
    m_currentFlag = -1;
    updateCounter();
    if (m_loader) {
        m_loader->dispose();
        m_loader.reset();
    }
}

void NotifyPanel::removedFromStage() {
    release();
}
