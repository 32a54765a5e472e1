/*
 * Draws a title tab joined to a coloured strip, with a balance and its coin at the right. The
 * setters take design units and end in relayout(), which applies the scale, places both labels and
 * asks for a repaint. tabRect() serves both relayout() and paintEvent(), which keeps the title
 * centred on the painted tab. The balance is read once at construction and then follows change
 * notifications from the MyInfo object.
 */
#include "component/TabGroup.h"

#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "skins/SkinPainter.h"
#include "utils/ScreenScale.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstring>

// A negative scale takes the screen's factor. Passing an info object avoids touching the chat
// singleton, which is fetched just when info is null.
TabGroup::TabGroup(QWidget* parent, double scale, MyInfo* info)
    : QWidget(parent)
    , m_scaleUI(scale < 0 ? screenscale::current() : scale)
    , m_myInfo(info ? info : &ktv_Chat::getInstance().myInfo())
    , m_title(new QLabel(this))
    , m_money(new QLabel(this)) {
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("color:#FFFFFF;background:transparent;"));
    m_money->setTextFormat(Qt::PlainText);
    m_money->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_money->setStyleSheet(QStringLiteral("color:#B25E00;background:transparent;"));
    m_money->setText(QString::number(m_myInfo->_Money.get()));
    m_myInfo->subscribe(this, [this](const PropertyChange& c) {
        // Field names are C strings, so they are compared by content; changes to other properties
        // are ignored.
        if (std::strcmp(c.field, "_Money") == 0) {
            m_money->setText(QString::number(c.newValue.toUInt()));
            // The coin is painted by this widget, at an x that depends on the text's width, so the
            // bar must be repainted along with the label.
            update();
        }
    });
    relayout();
}

void TabGroup::set_tab_x(quint32 v) {
    m_tabX = v;
    relayout();
}
void TabGroup::set_tab_frame_height(quint32 v) {
    m_tabFrameHeight = v;
    relayout();
}
void TabGroup::set_font_size(quint32 v) {
    m_fontSize = v;
    relayout();
}
void TabGroup::set_buttonbar_height(quint32 v) {
    m_buttonbarHeight = v;
    // sizeHint() depends on this height, so a surrounding layout has to be told to ask again.
    updateGeometry();
    relayout();
}
void TabGroup::set_titleName(const QString& v) {
    m_titleName = v;
    relayout();
}

QString TabGroup::moneyText() const {
    return m_money->text();
}

QString TabGroup::titleText() const {
    return m_title->text();
}

QSize TabGroup::sizeHint() const {
    return QSize(static_cast<int>(std::lround(300 * m_scaleUI)),
                 static_cast<int>(std::lround(m_buttonbarHeight * m_scaleUI)));
}

QRectF TabGroup::tabRect() const {
    const double s = m_scaleUI;
    const QFontMetrics fm(skinpaint::font(m_fontSize * s, true));
    // The tab grows with its title but keeps a minimum: at scale 1, a title 100 wide gives 128,
    // while one 20 wide gives 48 and is raised to 64.
    const qreal w = std::max<qreal>(fm.horizontalAdvance(m_titleName) + 28 * s, 64 * s);
    const qreal top = 4 * s;
    return QRectF(m_tabX * s, top, w, height() - m_tabFrameHeight * s - top);
}

void TabGroup::relayout() {
    const double s = m_scaleUI;
    m_title->setFont(skinpaint::font(m_fontSize * s, true));
    m_title->setText(m_titleName);
    m_title->setGeometry(tabRect().toRect());
    m_money->setFont(skinpaint::font(m_fontSize * s, true));
    const int bandH = static_cast<int>(std::lround(height() - m_tabFrameHeight * s));
    const int coin = static_cast<int>(std::lround(18 * s));
    const int right = static_cast<int>(std::lround(10 * s));
    // The label gets the right half less the coin and the right margin. At scale 1 a bar 40 wide
    // would give 20 - 18 - 10 = -8, hence the floor at 0.
    const int moneyW = std::max(0, width() / 2 - coin - right);
    m_money->setGeometry(width() - right - moneyW, 0, moneyW, bandH);
    update();
}

void TabGroup::resizeEvent(QResizeEvent*) {
    relayout();
}

void TabGroup::paintEvent(QPaintEvent*) {
    const double s = m_scaleUI;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const qreal frameH = m_tabFrameHeight * s;
    // The band behind the tab.
    QLinearGradient band(r.topLeft(), r.bottomLeft());
    band.setColorAt(0, skinpaint::rgb(0xFBFBFC));
    band.setColorAt(1, skinpaint::rgb(0xE3E4E9));
    p.fillRect(QRectF(0, 0, r.width(), r.height() - frameH), band);
    // The frame strip.
    const QRectF frame(0, r.height() - frameH, r.width(), frameH);
    QLinearGradient fg(frame.topLeft(), frame.bottomLeft());
    fg.setColorAt(0, skinpaint::rgb(0x52D33F));
    fg.setColorAt(1, skinpaint::rgb(0x36B524));
    p.fillRect(frame, fg);
    // The tab, joined to the strip.
    const QRectF tab = tabRect();
    const qreal radius = 4 * s;
    QPainterPath path;
    // The shape reaches below the tab so that the clip cuts off its rounded lower corners. At
    // scale 1 it extends 5 down with radius 4, so the curves start 1 below the strip's top, just
    // where the clip ends, and the sides meet the strip straight.
    path.addRoundedRect(tab.adjusted(0, 0, 0, radius + 1), radius, radius);
    QPainterPath clip;
    clip.addRect(QRectF(0, 0, r.width(), r.height() - frameH + 1));
    path = path.intersected(clip);
    QLinearGradient tg(tab.topLeft(), tab.bottomLeft());
    tg.setColorAt(0, skinpaint::rgb(0x9AE179));
    tg.setColorAt(1, skinpaint::rgb(0x3FCC2C));
    p.setPen(QPen(skinpaint::rgb(0x2E9E1F), 1));
    p.setBrush(tg);
    p.drawPath(path);
    p.setPen(QPen(QColor(255, 255, 255, 140), 1));
    p.drawLine(QPointF(tab.left() + radius, tab.top() + 1.5),
               QPointF(tab.right() - radius, tab.top() + 1.5));
    // The coin beside the balance.
    const qreal coin = 18 * s;
    const QFontMetrics fm(m_money->font());
    const qreal textW = fm.horizontalAdvance(m_money->text());
    // The text is right-aligned, so its left edge is found by going back from the label's right.
    // In a bar 300 wide at scale 1 that right is 289; a text 40 wide puts the coin at 289 - 40 -
    // 18 - 4 = 227.
    const qreal x = m_money->geometry().right() - textW - coin - 4 * s;
    const qreal y = (r.height() - frameH - coin) / 2;
    const QPixmap pm = skinpaint::picture(MONEY_PICTURE, QSizeF(coin, coin).toSize(),
                                          p.device()->devicePixelRatioF());
    p.drawPixmap(QPointF(x, y), pm);
}
