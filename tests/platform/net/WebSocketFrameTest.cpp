/*
 * Checks frame writing, masking and reading against fakews, a separate codec, so that an error
 * made alike in the writer and the reader of ws can't cancel itself out. One test writes with ws
 * and reads with fakews, the last does the reverse, and the masking test compares with a plain
 * XOR.
 */
#include "platform/net/WebSocketFrame.h"
#include "fixtures/FakeWsCodec.h"

#include <gtest/gtest.h>

using ws::FrameDecoder;

TEST(WebSocketFrame, ClientFramesDecodeWithTheIndependentCodec) {
    // The sizes sit at the edges of the three length forms: up to 125, up to 65535, and above.
    for (const qsizetype n : {0, 125, 126, 65535, 65536}) {
        SCOPED_TRACE(n);
        QByteArray payload(n, Qt::Uninitialized);
        for (qsizetype i = 0; i < n; ++i)
            payload[i] = static_cast<char>(i * 7);
        QByteArray out;
        ws::appendFrame(out, ws::Opcode::Text, payload, true, 0xA1B2C3D4);
        fakews::Frame f;
        ASSERT_EQ(fakews::decode(out, f), out.size());
        EXPECT_TRUE(f.masked);
        EXPECT_EQ(f.payload, payload);
    }
}

TEST(WebSocketFrame, MaskAtAnyPhaseMatchesBytewiseXor) {
    QByteArray data(37, Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i);
    // The phase is the key byte to start from: at phase 3, data[0] meets 4 and data[1] meets 1.
    for (unsigned phase = 0; phase < 4; ++phase) {
        QByteArray a = data;
        ws::applyMask(a.data(), a.size(), 0x01020304, phase);
        for (int i = 0; i < data.size(); ++i)
            EXPECT_EQ(static_cast<quint8>(a[i]),
                      static_cast<quint8>(data[i]) ^ static_cast<quint8>(1 + ((phase + i) & 3)));
    }
}

TEST(WebSocketFrame, DecoderReassemblesAcrossArbitraryFeeds) {
    // Many small frames fed one byte at a time, then all at once: same messages either way.
    QByteArray stream;
    QList<QByteArray> expected;
    for (int i = 0; i < 200; ++i) {
        const QByteArray msg = QByteArray::number(i).repeated(i % 50 + 1);
        expected << msg;
        // Every third message is sent in two fragments. For i = 0 the message is "0", so its final
        // fragment is empty.
        if (i % 3 == 0) {
            stream += fakews::encode(1, msg.left(3), false) + fakews::encode(0, msg.mid(3));
        } else {
            stream += fakews::encode(1, msg);
        }
    }
    for (const qsizetype step : {qsizetype{1}, qsizetype{7}, stream.size()}) {
        SCOPED_TRACE(step);
        FrameDecoder d;
        QList<QByteArray> got;
        for (qsizetype at = 0; at < stream.size(); at += step) {
            d.feed(QByteArrayView(stream).sliced(at, qMin(step, stream.size() - at)));
            FrameDecoder::Item item;
            // One feed can complete several messages, so next() is called until it yields no more.
            while (d.next(item) == FrameDecoder::Status::Item)
                got << item.payload.toByteArray();
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(d.buffered(), 0);
    }
}
