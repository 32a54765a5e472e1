#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <vector>

// Tags of an FLV file written by the ffmpeg program: media produced by an encoder we didn't
// write, for the decoders to read.
namespace flvfile {

struct Tag {
    int type = 0; // 8 audio, 9 video, 18 data
    quint32 timestampMs = 0;
    QByteArray body;
};

inline std::vector<Tag> parse(const QByteArray& file) {
    std::vector<Tag> tags;
    if (file.size() < 13 || !file.startsWith("FLV"))
        return tags;
    auto u8 = [&](qsizetype i) { return quint32(quint8(file[i])); };
    qsizetype pos = qsizetype((u8(5) << 24) | (u8(6) << 16) | (u8(7) << 8) | u8(8)) + 4;
    while (pos + 11 <= file.size()) {
        Tag t;
        t.type = int(u8(pos) & 0x1F);
        const qsizetype size = qsizetype((u8(pos + 1) << 16) | (u8(pos + 2) << 8) | u8(pos + 3));
        t.timestampMs =
            (u8(pos + 7) << 24) | (u8(pos + 4) << 16) | (u8(pos + 5) << 8) | u8(pos + 6);
        if (pos + 11 + size > file.size())
            break;
        t.body = file.mid(pos + 11, size);
        tags.push_back(std::move(t));
        pos += 11 + size + 4;
    }
    return tags;
}

// Runs ffmpeg with `args` (input options and codec options; the FLV output is added) and
// returns the file's tags, or nullopt when ffmpeg is missing or fails.
inline std::optional<std::vector<Tag>> encode(const QStringList& args) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QTemporaryDir dir;
    if (program.isEmpty() || !dir.isValid())
        return std::nullopt;
    const QString out = dir.filePath(QStringLiteral("out.flv"));
    QProcess p;
    p.start(program,
            QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                args + QStringList{QStringLiteral("-f"), QStringLiteral("flv"), out});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return std::nullopt;
    QFile f(out);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(f.readAll());
}

} // namespace flvfile
