/*
 * Draws numbered test pictures on a timer and reads the number back out of a picture. On each
 * timeout tick() asks the base class whether a frame is due, paints a picture for the next serial
 * and delivers it. The block code is written last, on top of the pattern, and its reader needs
 * nothing but the picture. Both halves of the code share the layout constants and the check
 * function, so they must change together.
 */
#include "platform/av/SyntheticCamera.h"

#include "platform/core/Time.h"

#include <QPainter>

#include <cmath>

namespace blockcode {
namespace {
constexpr int kColumns = 16;
constexpr int kRows = 2;

// The constant keeps flat pictures from passing as a code: all black reads as number 0 with check
// bits 0, but 0 needs 0x5A. Number 1 gives 0x5B, so its whole word is 0x15B.
quint8 checkBits(quint32 number) {
    return quint8((number ^ (number >> 8) ^ (number >> 16) ^ 0x5Au) & 0xFF);
}
} // namespace

void draw(QImage& image, quint32 number) {
    if (image.width() < kColumns || image.height() < kRows)
        return;
    number &= kMaxNumber;
    const quint32 word = (number << 8) | checkBits(number);
    QPainter p(&image);
    // Blocks are sized by the width alone: 640 pixels give blocks of 40, and the two rows take the
    // top 80 lines.
    const double block = double(image.width()) / kColumns;
    for (int bit = 0; bit < kColumns * kRows; ++bit) {
        const int row = bit / kColumns;
        const int col = bit % kColumns;
        const bool one = (word >> (31 - bit)) & 1u;
        const QRectF r(col * block, row * block, block, block);
        p.fillRect(r.toAlignedRect(), one ? Qt::white : Qt::black);
    }
}

std::optional<quint32> read(const QImage& source) {
    if (source.width() < kColumns * 2 || source.height() < kRows * 2)
        return std::nullopt;
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const double block = double(image.width()) / kColumns;
    // Both rows must lie inside the picture. At 640 by 60 the code would need 80 lines, so nothing
    // is read.
    if (block * kRows > image.height())
        return std::nullopt;
    quint32 word = 0;
    for (int bit = 0; bit < kColumns * kRows; ++bit) {
        const int row = bit / kColumns;
        const int col = bit % kColumns;
        // The middle half of the block: coding noise sits at the edges.
        const int x0 = int(col * block + block / 4);
        // With blocks of 40 pixels the first samples columns 10 to 29; the max keeps at least one
        // column when blocks are tiny.
        const int x1 = std::max(x0 + 1, int(col * block + block * 3 / 4));
        const int y0 = int(row * block + block / 4);
        const int y1 = std::max(y0 + 1, int(row * block + block * 3 / 4));
        qint64 sum = 0;
        int n = 0;
        for (int y = y0; y < y1 && y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = x0; x < x1 && x < image.width(); ++x) {
                sum += qGray(line[x]);
                ++n;
            }
        }
        // The mean grey decides the bit, so single pixels damaged by coding don't flip it.
        const bool one = n > 0 && sum / n >= 128;
        word = (word << 1) | (one ? 1u : 0u);
    }
    const quint32 number = word >> 8;
    if ((word & 0xFF) != checkBits(number))
        return std::nullopt;
    return number;
}
} // namespace blockcode

SyntheticCamera::SyntheticCamera(QString name, QObject* parent)
    : Camera(std::move(name), parent) {}

SyntheticCamera::~SyntheticCamera() = default;

QImage SyntheticCamera::pattern(QSize size, quint32 number) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    static const QColor kBars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                                   Qt::magenta, Qt::red,    Qt::blue, Qt::darkGray};
    const int w = size.width();
    const int h = size.height();
    const int barWidth = std::max(1, w / 8);
    const int shift = int((number * 4) % quint32(std::max(1, w)));
    // One bar more on each side: the bar at -1 fills the gap the offset opens at the left, the one
    // at 8 the remainder when the width isn't a multiple of 8.
    for (int i = -1; i <= 8; ++i) {
        const int x = i * barWidth + shift % barWidth;
        p.fillRect(x, 0, barWidth, h, kBars[size_t((i + 8 + shift / barWidth) % 8)]);
    }
    // A box that circles the picture, so motion is visible at a glance.
    const double angle = number * 0.2;
    // At 640 by 480 the box is 80 high and its top stays between about 152 and 344, below the
    // block code.
    const int box = std::max(4, h / 6);
    const int cx = int(w / 2 + std::cos(angle) * w / 3) - box / 2;
    const int cy = int(h * 0.6 + std::sin(angle) * h / 5) - box / 2;
    p.fillRect(cx, cy, box, box, Qt::black);
    p.fillRect(cx + box / 4, cy + box / 4, box / 2, box / 2, Qt::white);
    // The painter must end here, because draw() opens its own on the same image and an image takes
    // one painter at a time.
    p.end();
    blockcode::draw(image, number);
    return image;
}

void SyntheticCamera::startCapture() {
    if (!m_timer) {
        m_timer = Time::source().createTimer(this);
        connect(m_timer.get(), &Timer::timeout, this, &SyntheticCamera::tick);
    }
    m_timer->setSingleShot(false);
    // 30 frames a second give 33 ms; the interval is kept at 1 ms or more.
    m_timer->start(std::max(1, int(std::lround(1000.0 / fps()))));
}

void SyntheticCamera::stopCapture() {
    if (m_timer)
        m_timer->stop();
}

// Only a running timer needs the new interval; the new size is picked up by the next tick().
void SyntheticCamera::applyMode() {
    if (m_timer && m_timer->isActive())
        m_timer->start(std::max(1, int(std::lround(1000.0 / fps()))));
}

void SyntheticCamera::tick() {
    const qint64 now = Time::source().monotonicMs();
    if (!frameDue(now))
        return;
    // The number belongs to the frame about to be delivered, and wraps to 24 bits as the code
    // holds no more.
    const quint32 number = quint32(frameSerial() + 1) & blockcode::kMaxNumber;
    deliverFrame(pattern(QSize(width(), height()), number), now);
}
