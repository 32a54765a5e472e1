#pragma once

#include "component/ChatLineDocument.h"
#include "component/ChatList.h"
#include "component/GIFVisualElement.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeTime.h"
#include "utils/ChatMsgConvertUtil.h"
#include "utils/RoomContext.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <memory>
#include <vector>

namespace chatview {

inline qint64 localMs(int h, int m, int s) {
    return QDateTime(QDate(2026, 12, 31), QTime(h, m, s), Qt::LocalTime).toMSecsSinceEpoch();
}

inline QByteArray gifBytes() {
    QFile f(QStringLiteral(LORIMO_SOURCE_DIR "/tests/component/data/gif_30x20.gif"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small stamp picture: a rounded badge with a star-like mark.
inline QByteArray stampPng(int w = 18, int h = 18, QColor color = QColor(0xE0, 0x4A, 0x3B)) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(color.darker(140));
    p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), 4, 4);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(w * 0.25, h * 0.5), QPointF(w * 0.75, h * 0.5));
    p.drawLine(QPointF(w * 0.5, h * 0.25), QPointF(w * 0.5, h * 0.75));
    p.end();
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Spans and links as text, pictures as "[img]".
inline QString readable(const ChatParagraph& p) {
    QString out;
    for (const ChatParagraphItem& item : p.items) {
        if (const auto* s = std::get_if<ChatSpan>(&item))
            out += s->text;
        else if (const auto* l = std::get_if<ChatLink>(&item))
            out += l->span.text;
        else
            out += QStringLiteral("[img]");
    }
    return out;
}

inline QString readable(const ChatList& list, int row) {
    const ListItem* item = list.itemAt(row);
    if (!item || !item->spriteVisualElement)
        return {};
    return readable(item->spriteVisualElement->document().paragraph());
}

inline QStringList rows(const ChatList& list) {
    QStringList out;
    for (int i = 0; i < list.rowCount(); ++i)
        out << readable(list, i);
    return out;
}

// The picture server and the clock of the chat tests.
struct PictureServer {
    FakeHttpServer http;
    PictureServer() {
        http.route("/s.png", FakeHttpServer::Reply::bytes(stampPng(), "image/png"));
        http.route("/s2.png", FakeHttpServer::Reply::bytes(stampPng(18, 18, QColor(0x3B, 0x7D, 0xE0)), "image/png"));
        http.route("/e.gif", FakeHttpServer::Reply::bytes(gifBytes(), "image/gif"));
        http.route("/rose.gif", FakeHttpServer::Reply::bytes(gifBytes(), "image/gif"));
    }
    ~PictureServer() {
        // Lets downloads in flight finish: an aborted one is freed only by a later event loop.
        // The round trip of sync() queues behind every picture request made before it, so by
        // its answer each has been answered too, however busy the machine is.
        http.releaseHeld();
        (void)http.sync();
        http.waitFor([] { return false; }, 100);
        RoomContext::dispose();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QString url(const QString& path) const { return http.url(path).toString(); }
};

// Ticks the clock and runs the event loop until the list has nothing queued or composed.
inline void drain(FakeTime& time, int maxTicks = 400) {
    for (int i = 0; i < maxTicks; ++i) {
        time.advance(20);
        QCoreApplication::processEvents();
    }
}

} // namespace chatview
