/*
 * Turns the mouse events of a view's viewport into taps and draws what the user rows have in
 * common. attach() has to run before a tap can be seen, since it installs the event filter that
 * remembers the pressed index, drops it on a drag and publishes the selection on release. Painting
 * reads that same index to choose the row fill. Users' pictures come through m_pictures, which
 * answers null until they are here and then causes a viewport repaint, while the built-in SVG
 * pictures are rendered and cached in this file.
 */
#include "item/UserRowDelegate.h"

#include "event/UserSelectEvent.h"
#include "utils/ScreenScale.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

const QString kDefaultHead = QStringLiteral(":/users/head_default.svg");
const QString kAndroid = QStringLiteral(":/users/client_and.svg");
const QString kIos = QStringLiteral(":/users/client_ios.svg");
const QString kCap = QStringLiteral(":/users/mark_cap.svg");
const QString kMoney = QStringLiteral(":/users/mark_money.svg");
const QString kVip = QStringLiteral(":/users/mark_vip.svg");
const QString kBlog = QStringLiteral(":/users/mark_blog.svg");

// Our own pictures, drawn once per size and kept.
const QImage& ownPicture(const QString& path, int side) {
    static QHash<QString, QImage> held;
    // The side is part of the key, so one mark at scales 1 and 2 gets two entries, ending in @16
    // and @32. Entries are never removed. The returned reference points into the hash, so it must
    // be used before the next call, which may insert and move entries.
    const QString key = path + QLatin1Char('@') + QString::number(side);
    auto it = held.find(key);
    if (it == held.end()) {
        QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QSvgRenderer svg(path);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, side, side));
        p.end();
        it = held.insert(key, img);
    }
    return *it;
}

// A mark is shown for a set flag: any text but "" and "0".
bool flagSet(const QString& v) {
    return !v.isEmpty() && v != QLatin1String("0");
}

} // namespace

// A scale of zero or less, such as the default -1, means the current screen scale.
UserRowDelegate::UserRowDelegate(QObject* parent, double scale)
    : QStyledItemDelegate(parent)
    , m_scale(scale > 0 ? scale : screenscale::current())
    , m_pictures(new RowPictures(this)) {
    connect(m_pictures, &RowPictures::arrived, this, &UserRowDelegate::redrawRowsOf);
}

void UserRowDelegate::attach(QAbstractItemView* view) {
    // A second call would replace the watched viewport, and eventFilter() would then pass over the
    // events of the first one.
    m_view = view;
    m_viewport = view->viewport();
    m_viewport->installEventFilter(this);
}

bool UserRowDelegate::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Only mouse events touch the view: others also come while it is being destroyed.
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
         type != QEvent::MouseButtonRelease) ||
        watched != m_viewport || !m_view)
        return QStyledItemDelegate::eventFilter(watched, event);
    switch (type) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        m_pressPos = me->position().toPoint();
        // A disabled view or a press on empty space leaves an invalid index, which the release
        // step does not count as a tap.
        m_pressed = m_view->isEnabled() ? m_view->indexAt(m_pressPos) : QModelIndex();
        m_view->viewport()->update();
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        // The distance is |dx| + |dy| from the press point: a move of 6 across and 5 down counts
        // as 11. Once past the drag threshold the press is dropped for good, so moving back onto
        // the row does not revive it.
        if (m_pressed.isValid() && (me->position().toPoint() - m_pressPos).manhattanLength() >
                                       QApplication::startDragDistance()) {
            m_pressed = QModelIndex();
            m_view->viewport()->update();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QModelIndex at = m_view->indexAt(me->position().toPoint());
        // The press is copied out and cleared before anything is published, so handlers of the tap
        // find the row already up. Being persistent, the index follows its row when rows are
        // inserted above it during the press, so the comparison still means the same record.
        const QPersistentModelIndex was = m_pressed;
        m_pressed = QModelIndex();
        m_view->viewport()->update();
        if (was.isValid() && at == was && m_view->isEnabled()) {
            // Read before tapped() is emitted, because a slot may change the model and leave the
            // index stale.
            const uint32_t uin = userNumberAt(at);
            Q_EMIT tapped(at);
            UserSelectEvent select(UserSelectEvent::USERSELECT_EVENT, uin);
            UserSelectEvent::userSelectDispatcher().dispatchEvent(select);
        }
        break;
    }
    default:
        break;
    }
    // Returning false lets the view handle the event too, so its own selection and scrolling go on
    // working.
    return false;
}

void UserRowDelegate::redrawRowsOf(const QString&) {
    // Only the rows in view asked for pictures, so only they can be waiting for one.
    if (m_view)
        m_view->viewport()->update();
}

QSize UserRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), static_cast<int>(std::lround(ROW_HEIGHT * m_scale)));
}

QColor UserRowDelegate::nickColor(const UserInfo& user) {
    // The components are unsigned, so only the upper bound needs a check: 300 becomes 255.
    auto clamp = [](uint32_t v) { return static_cast<int>(std::min<uint32_t>(v, 255)); };
    return QColor(clamp(user._R.get()), clamp(user._G.get()), clamp(user._B.get()));
}

QString UserRowDelegate::defaultHead() {
    return kDefaultHead;
}

QString UserRowDelegate::originPicture(const QString& origin) {
    if (origin == QLatin1String("and"))
        return kAndroid;
    if (origin == QLatin1String("ios"))
        return kIos;
    return {};
}

void UserRowDelegate::paintBackground(QPainter& p, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    QColor fill(0xFF, 0xFF, 0xFF, 0);
    // Pressed wins over selected. With neither, the opacity stays 0 and whatever lies beneath the
    // row shows through.
    if (m_pressed.isValid() && m_pressed == index)
        fill = downColor;
    else if (option.state & QStyle::State_Selected)
        fill = selectionColor;
    p.fillRect(option.rect, fill);
    p.setPen(fill);
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the pen on the outermost pixels, which keeps the outline inside
    // the row.
    p.drawRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5));
}

void UserRowDelegate::paintUser(QPainter& p, const QRect& rect, const UserInfo& user, Parts parts,
                                const QString& stampUrl) const {
    const double s = m_scale;
    auto px = [s](double v) { return static_cast<int>(std::lround(v * s)); };
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    // Head: the user's picture once it is here, the default head until then.
    const int head = px(38);
    // At scale 1 the head is 38 high in a row of 50, with 6 left above and below.
    const QRect headRect(rect.left() + px(8), rect.top() + (rect.height() - head) / 2, head, head);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(headRect), px(6), px(6));
    p.save();
    p.setClipPath(clip);
    if (auto pic = m_pictures->picture(user._pic.get()); pic && !pic->isNull())
        p.drawImage(headRect, *pic);
    else
        p.drawImage(headRect, ownPicture(kDefaultHead, head));
    // The rounded clip must end here: the client mark reaches about 4 units past the head's corner
    // and would be cut off.
    p.restore();
    if (parts.phoneIcon) {
        const QString mark = originPicture(user._origin.get());
        if (!mark.isEmpty()) {
            const int side = px(15);
            p.drawImage(QPoint(headRect.right() - side + px(4), headRect.bottom() - side + px(4)),
                        ownPicture(mark, side));
        }
    }

    // Stamp at the right end.
    int right = rect.right() - px(8);
    // right is the limit for nick and marks. It moves left only when the stamp's picture is here,
    // by 30 + 6 = 36 at scale 1; until then the nick may use that room.
    if (parts.stamp) {
        if (auto stamp = m_pictures->picture(stampUrl); stamp && !stamp->isNull()) {
            const int side = px(30);
            // The stamp keeps its proportions inside a square slot: 60 x 40 becomes 30 x 20,
            // centred both ways.
            const QSize fit = stamp->size().scaled(side, side, Qt::KeepAspectRatio);
            const QRect r(right - side + (side - fit.width()) / 2,
                          rect.top() + (rect.height() - fit.height()) / 2, fit.width(),
                          fit.height());
            p.drawImage(r, *stamp);
            right -= side + px(6);
        }
    }

    // Nick on the first line, marks under it.
    const int x = headRect.right() + px(9);
    QFont f = p.font();
    f.setPixelSize(std::max(9, px(14)));
    f.setBold(false);
    p.setFont(f);
    p.setPen(nickColor(user));
    // The width is held at zero or more for rows too narrow to fit a nick.
    const QRect nickRect(x, rect.top() + px(6), std::max(0, right - x), px(20));
    p.drawText(nickRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(user._nick.get(), Qt::ElideRight, nickRect.width()));

    const int mark = px(16);
    int mx = x;
    // At scale 1 the nick takes 6 to 26 and the marks 28 to 44 of the row's 50, so the two lines
    // do not overlap.
    const int my = rect.top() + px(28);
    QFont small = f;
    small.setPixelSize(std::max(8, px(11)));
    auto drawMark = [&](const QString& picture, const QString& label) {
        // A mark whose picture would cross the limit is left out, and mx stays where it was.
        if (mx + mark > right)
            return;
        p.drawImage(QPoint(mx, my), ownPicture(picture, mark));
        mx += mark + px(2);
        if (!label.isEmpty()) {
            p.setFont(small);
            p.setPen(QColor(0x70, 0x76, 0x85));
            const int w = p.fontMetrics().horizontalAdvance(label);
            p.drawText(QRect(mx, my, w, mark), Qt::AlignLeft | Qt::AlignVCenter, label);
            mx += w;
        }
        // At scale 1 a mark without a label advances mx by 16 + 2 + 5 = 23; a label 12 wide makes
        // it 35.
        mx += px(5);
    };
    if (flagSet(user._capflag.get()))
        drawMark(kCap, {});
    // The level text serves as both flag and label: "3" draws the mark followed by 3, while "0"
    // draws nothing.
    if (flagSet(user._moneylv.get()))
        drawMark(kMoney, user._moneylv.get());
    if (flagSet(user._vip.get()))
        drawMark(kVip, user._vip.get());
    if (flagSet(user._personalmic.get()))
        drawMark(kBlog, {});
}
