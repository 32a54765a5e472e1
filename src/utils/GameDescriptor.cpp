/*
 * Reads a package descriptor from XML and offers the checks for a version text and an entry
 * module's name. read() tests the file and hands its bytes to parse(), which walks the tokens once
 * while counting depth. versionCode() makes a dotted version comparable as a number, and
 * moduleFileInside() resolves a module name to a file, first through isSafeModulePath() on the
 * text and then on the real paths.
 */
#include "utils/GameDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

namespace gamedescriptor {

namespace {

// The text of the element the reader stands on; child elements are skipped.
QString elementText(QXmlStreamReader& xml) {
    return xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
}

} // namespace

std::optional<Descriptor> parse(const QByteArray& bytes) {
    if (bytes.size() > kMaxDescriptorBytes)
        return std::nullopt;
    QXmlStreamReader xml(bytes);
    Descriptor out;
    bool haveVersion = false;
    bool haveWindow = false;
    // The root counts as 1, so its direct children are at 2 and the content of an initialWindow is
    // at 3.
    int depth = 0;
    // 1: inside the root's first initialWindow; 0: elsewhere.
    int windowDepth = 0;
    bool haveContent = false;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const auto name = xml.name();
            if (depth == 2 && !haveVersion && name == QLatin1String("versionNumber")) {
                out.versionNumber = elementText(xml);
                haveVersion = true;
                // readElementText() has already consumed the end tag, so the EndElement branch
                // will not count it.
                --depth;
            } else if (depth == 2 && !haveWindow && name == QLatin1String("initialWindow")) {
                haveWindow = true;
                windowDepth = depth;
            } else if (windowDepth != 0 && depth == windowDepth + 1 && !haveContent &&
                       name == QLatin1String("content")) {
                out.content = elementText(xml);
                haveContent = true;
                --depth;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == windowDepth)
                windowDepth = 0;
            --depth;
        }
    }
    // Malformed XML after the wanted elements still discards what was collected.
    if (xml.hasError())
        return std::nullopt;
    return out;
}

std::optional<Descriptor> read(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxDescriptorBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the cap tells a file that grew meanwhile.
    return parse(file.read(kMaxDescriptorBytes + 1));
}

quint32 versionCode(const QString& version) {
    quint32 code = 0;
    if (version.isEmpty())
        return 0;
    // "1.2.3" goes 1, 1002, 1002003; "2.10-beta" gives 2010, since only the leading integer of a
    // part counts.
    for (const QString& raw : version.split(QLatin1Char('.'))) {
        const QString part = raw.trimmed();
        qsizetype end = 0;
        if (end < part.size() && (part[end] == QLatin1Char('-') || part[end] == QLatin1Char('+')))
            ++end;
        while (end < part.size() && part[end] >= QLatin1Char('0') && part[end] <= QLatin1Char('9'))
            ++end;
        // A part without digits, such as "" or "-", fails to convert and counts as 0.
        bool ok = false;
        const qlonglong value = part.left(end).toLongLong(&ok);
        code = code * 1000U + static_cast<quint32>(ok ? value : 0);
    }
    return code;
}

bool isSafeModulePath(const QString& content) {
    if (content.isEmpty() || content.startsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : content) {
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f ||
            c.category() == QChar::Other_Control)
            return false;
    }
    // Whole segments are compared, so "a..b/main" passes.
    const QStringList segments = content.split(QLatin1Char('/'));
    return !segments.contains(QStringLiteral(".."));
}

std::optional<QString> moduleFileInside(const QString& folder, const QString& content) {
    if (!isSafeModulePath(content))
        return std::nullopt;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    const QFileInfo target(QDir(folder).filePath(content));
    // Following links before the comparison catches a link inside the folder that points
    // elsewhere.
    const QString resolved = target.canonicalFilePath();
    if (resolved.isEmpty() || !QFileInfo(resolved).isFile())
        return std::nullopt;
    // The added slash keeps a sibling out: with root "/games/chess", the path "/games/chess2/a"
    // shares the prefix but is not inside.
    if (!resolved.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return resolved;
}

} // namespace gamedescriptor
