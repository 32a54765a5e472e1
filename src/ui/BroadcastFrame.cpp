#include "ui/BroadcastFrame.h"

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "component/ChatLineDocument.h"
#include "component/ChatList.h"
#include "utils/ScreenScale.h"
#include "utils/ChatMsgConvertUtil.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace {

QPixmap drawIcon(const QString& path, int side) {
    QSvgRenderer svg(path);
    const qreal dpr = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(side, side) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    svg.render(&p, QRectF(0, 0, side, side));
    return pm;
}


int scaled(int design, double scale) {
    return std::max(1, static_cast<int>(design * scale));
}

} // namespace

// ---- item -----------------------------------------------------------------------------------

BroadcastItem::BroadcastItem(QWidget* parent, double scaleUI)
    : QWidget(parent)
    , _scaleUI(scaleUI > 0 ? scaleUI : 1)
    , msgTitle(new QLabel(this)) {
    msgTitle->setTextFormat(Qt::PlainText);
    QFont f = msgTitle->font();
    f.setPixelSize(std::max(9, static_cast<int>(13 * _scaleUI)));
    f.setBold(true);
    msgTitle->setFont(f);
    QPalette pal = msgTitle->palette();
    pal.setColor(QPalette::WindowText, QColor(0x9A, 0x4B, 0x0E));
    msgTitle->setPalette(pal);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

BroadcastItem::~BroadcastItem() {
    release();
}

ChatParagraph BroadcastItem::paragraphOf(const std::vector<ChatMessage>& messages, double scale) {
    ChatParagraph out;
    int budget = chatmessage::kMaxChars;
    int count = 0;
    for (const ChatMessage& message : messages) {
        for (const ChatSegment& s : message) {
            if (++count > chatmessage::kMaxSegments)
                return out;
            if (ChatMsgConvertUtil::addText(out, s, budget, scale))
                continue;
            if (s.type == QLatin1String("image")) {
                ChatPicture p;
                if (const QString* a = s.imageAddress(); a && !a->isEmpty())
                    p.source = *a;
                else if (const auto* img = std::get_if<ChatSegment::Picture>(&s.image); img && *img)
                    p.source = *img;
                else
                    continue;
                if (s.width)
                    if (auto w = ChatMsgConvertUtil::positive(*s.width * scale))
                        p.width = w;
                if (s.height)
                    if (auto h = ChatMsgConvertUtil::positive(*s.height * scale))
                        p.height = h;
                out.items.emplace_back(std::move(p));
            }
        }
    }
    return out;
}

void BroadcastItem::setMsgInfo(const QString& title, const std::vector<ChatMessage>& messages,
                               double scale) {
    if (m_released || m_graphic)
        return;
    msgTitle->setText(title);
    m_paragraph = paragraphOf(messages, scale);
    compose(width());
}

int BroadcastItem::textTop() const {
    const int iconBottom = scaled(IMAGE_Y + IMAGE_WIDTH, _scaleUI);
    const int titleBottom = scaled(IMAGE_Y, _scaleUI) + msgTitle->sizeHint().height();
    return std::max(iconBottom, titleBottom) + scaled(TEXT_SPACE, _scaleUI);
}

void BroadcastItem::compose(int width) {
    if (m_released)
        return;
    const int textX = scaled(IMAGE_X, _scaleUI);
    const int w = std::max(1, width - 2 * textX);
    if (m_graphic && m_graphic->document().width() == w)
        return;
    m_graphic = std::make_unique<ChatLineGraphic>(m_paragraph, w);
    connect(m_graphic.get(), &ChatLineGraphic::heightChanged, this, [this] {
        updateGeometry();
        update();
    });
    connect(m_graphic.get(), &ChatLineGraphic::frameChanged, this, [this] { update(); });
    m_graphic->loadPictures();
    updateGeometry();
}

void BroadcastItem::release() {
    if (m_released)
        return;
    m_released = true;
    if (m_graphic) {
        m_graphic->disconnect(this);
        m_graphic->release();
        m_graphic.reset();
    }
    m_paragraph.items.clear();
}

QString BroadcastItem::title() const {
    return msgTitle->text();
}

int BroadcastItem::heightForWidth(int) const {
    return textTop() + (m_graphic ? m_graphic->height() : 0) + scaled(TEXT_SPACE, _scaleUI);
}

QSize BroadcastItem::sizeHint() const {
    return QSize(width() > 0 ? width() : 200, heightForWidth(width()));
}

void BroadcastItem::resizeEvent(QResizeEvent*) {
    const int x = scaled(IMAGE_X, _scaleUI);
    const int iconW = scaled(IMAGE_WIDTH, _scaleUI);
    msgTitle->setGeometry(x + iconW + scaled(TEXT_SPACE, _scaleUI), scaled(IMAGE_Y, _scaleUI) - 2,
                          std::max(0, width() - x - iconW - 2 * scaled(TEXT_SPACE, _scaleUI)),
                          msgTitle->sizeHint().height());
    if (!m_paragraph.items.empty() || m_graphic)
        compose(width());
}

void BroadcastItem::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0xF0, 0xD9, 0xB5));
    p.setBrush(QColor(0xFF, 0xFA, 0xF0));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    const int x = scaled(IMAGE_X, _scaleUI);
    const int side = scaled(IMAGE_WIDTH, _scaleUI);
    p.drawPixmap(x, scaled(IMAGE_Y, _scaleUI), drawIcon(QStringLiteral(":/room/horn_small.svg"), side));
    if (m_graphic)
        m_graphic->paint(p, QPoint(x, textTop()));
}

// ---- pane -----------------------------------------------------------------------------------

BroadcastFrame::BroadcastFrame(QWidget* parent, double scaleUI, ktv_Chat* chat)
    : QWidget(parent)
    , _chatInstance(chat ? chat : &ktv_Chat::getInstance())
    , _scaleUI(scaleUI > 0 ? scaleUI : screenscale::current())
    , m_titleIcon(new QLabel(this))
    , m_caption(new QLabel(QStringLiteral("小喇叭"), this))
    , m_scroller(new QScrollArea(this))
    , broadcastList(new QWidget)
    , m_layout(new QVBoxLayout(broadcastList)) {
    m_titleIcon->setPixmap(drawIcon(QStringLiteral(":/room/horn.svg"), scaled(IMAGE_WIDTH, _scaleUI)));
    m_caption->setTextFormat(Qt::PlainText);
    QFont f = m_caption->font();
    f.setPixelSize(std::max(10, static_cast<int>(15 * _scaleUI)));
    f.setBold(true);
    m_caption->setFont(f);
    m_layout->setContentsMargins(scaled(TITLE_X, _scaleUI), 0, scaled(TITLE_X, _scaleUI),
                                 scaled(ITEM_GAP, _scaleUI));
    m_layout->setSpacing(scaled(ITEM_GAP, _scaleUI));
    m_layout->addStretch(1);
    m_scroller->setWidget(broadcastList);
    m_scroller->setWidgetResizable(true);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setStyleSheet(QStringLiteral(
        "QScrollArea{background:transparent;}"
        "QScrollBar:vertical{width:6px;background:transparent;margin:0;}"
        "QScrollBar::handle:vertical{background:rgba(0,0,0,60);border-radius:3px;min-height:24px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}"));
    m_scroller->viewport()->setAutoFillBackground(false);
    broadcastList->setAutoFillBackground(false);
    QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
}

BroadcastFrame::~BroadcastFrame() {
    release();
}

void BroadcastFrame::start() {
    if (m_released || m_started)
        return;
    m_started = true;
    _chatInstance->addEventListener(ktv_ChatEvent::BROADCAST, this, [this](Event&) { showPending(); });
    showPending();
}

std::optional<std::vector<ChatMessage>> BroadcastFrame::readMessages(const Json& str) {
    if (!str.is_array())
        return std::nullopt;
    std::vector<ChatMessage> out;
    const bool oneMessage =
        std::any_of(str.begin(), str.end(), [](const Json& e) { return e.is_object(); });
    if (oneMessage) {
        out.push_back(*chatmessage::fromJson(str));
        return out;
    }
    for (const Json& m : str)
        if (auto message = chatmessage::fromJson(m))
            out.push_back(std::move(*message));
    return out;
}

void BroadcastFrame::showPending() {
    if (m_released)
        return;
    ObservableList<Json>& pending = _chatInstance->broadcastMsg();
    const auto payloads = pending.items();
    pending.removeAll();
    const int width = std::max(1, m_scroller->viewport()->width() - 2 * scaled(TITLE_X, _scaleUI));
    for (const auto& payload : payloads) {
        if (!payload || !payload->is_array())
            continue;
        int position = 0;
        for (const Json& line : *payload) {
            const auto messages = readMessages(json::field(line, "str"));
            if (!messages)
                continue;
            const QString title = toText(line, "nick") + QLatin1Char('(') + toText(line, "uin") +
                                  QStringLiteral("):");
            auto* item = new BroadcastItem(broadcastList, _scaleUI);
            item->resize(width, item->height());
            item->setMsgInfo(title, *messages, _scaleUI);
            m_layout->insertWidget(position++, item);
        }
    }
}

void BroadcastFrame::release() {
    if (m_released)
        return;
    m_released = true;
    _chatInstance->removeOwner(this);
    for (int i = count() - 1; i >= 0; --i) {
        BroadcastItem* item = itemAt(i);
        m_layout->removeWidget(item);
        item->release();
        delete item;
    }
}

int BroadcastFrame::count() const {
    return std::max(0, m_layout->count() - 1); // the stretch below the items
}

BroadcastItem* BroadcastFrame::itemAt(int index) const {
    if (index < 0 || index >= count())
        return nullptr;
    return qobject_cast<BroadcastItem*>(m_layout->itemAt(index)->widget());
}

void BroadcastFrame::resizeEvent(QResizeEvent*) {
    const int titleH = scaled(TITLE_HEIGHT, _scaleUI);
    const int x = scaled(TITLE_X, _scaleUI);
    const int icon = scaled(IMAGE_WIDTH, _scaleUI);
    m_titleIcon->setGeometry(x + scaled(TITLE_SPACE, _scaleUI) / 2, (titleH - icon) / 2, icon, icon);
    m_caption->setGeometry(m_titleIcon->geometry().right() + scaled(TITLE_SPACE, _scaleUI) / 2, 0,
                           width() / 2, titleH);
    m_scroller->setGeometry(0, titleH + scaled(TITLE_SPACE, _scaleUI) / 2, width(),
                            std::max(0, height() - titleH - scaled(TITLE_SPACE, _scaleUI) / 2));
}

void BroadcastFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFB, 0xFC, 0xFD));
    const int titleH = scaled(TITLE_HEIGHT, _scaleUI);
    QLinearGradient g(0, 0, 0, titleH);
    g.setColorAt(0, QColor(0xFF, 0xF4, 0xE2));
    g.setColorAt(1, QColor(0xFD, 0xE6, 0xC2));
    p.fillRect(QRect(0, 0, width(), titleH), g);
    p.setPen(QColor(0xEB, 0xC9, 0x93));
    p.drawLine(0, titleH - 1, width(), titleH - 1);
}
