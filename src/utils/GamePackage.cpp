#include "utils/GamePackage.h"

#include "BuildConfig.h"

namespace gamepackage {

QString moduleFileExtension() {
    return QString::fromLatin1(buildconfig::kModuleFileExtension);
}

} // namespace gamepackage
