#pragma once

#include <QString>

// Facts about installed game packages that the room screen and the game centre share.
namespace gamepackage {

// The descriptor of an installed package, relative to the package's folder. A package counts
// as installed exactly when this file exists.
inline const QString CONFIG_XML_PATH = QStringLiteral("META-INF/application.xml");

// The file extension of the platform's code-module files, lower case, without the point: a
// build setting. Catalogue icons and emotion addresses carry it in place of "gif".
[[nodiscard]] QString moduleFileExtension();

} // namespace gamepackage
