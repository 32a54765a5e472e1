/*
 * Supplies the module file extension and derives a package's folder name from its file name.
 */
#include "utils/GamePackage.h"

#include "BuildConfig.h"

namespace gamepackage {

QString moduleFileExtension() {
    return QString::fromLatin1(buildconfig::kModuleFileExtension);
}

QString packageNameOf(const QString& filename) {
    const qsizetype dot = filename.lastIndexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? filename : filename.left(dot);
    // Both forms are checked because cutting can create a bad name: "..." becomes ".." and ".zip"
    // becomes empty.
    for (const QString& n : {filename, name}) {
        if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String(".."))
            return {};
        for (const QChar c : n) {
            if (c == QLatin1Char('/') || c == QLatin1Char('\\') ||
                c.category() == QChar::Other_Control)
                return {};
        }
    }
    return name;
}

} // namespace gamepackage
