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

// The folder name of a package file: the name up to its last "." (all of it without one).
// Empty when the name could leave the package folder or is no file name: empty, ".", "..", or
// holding "/", "\" or a control character.
[[nodiscard]] QString packageNameOf(const QString& filename);

} // namespace gamepackage
