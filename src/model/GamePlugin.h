#pragma once

#include "platform/core/Observable.h"

#include <QString>

#include <memory>

// One game offered in the room: built by the room screen from the room's catalogue and game
// list, read by the game centre. Every writer notifies bound views except lasetedversion: the
// latest version is written once, before anyone binds.
class GamePlugin : public ObservableRecord {
public:
    static inline const QString TYPE_CMD_GIFT = QStringLiteral("CMD_GIFT");
    static inline const QString TYPE_CMD_GAME = QStringLiteral("CMD_GAME");

    [[nodiscard]] QString name() const { return _name; }
    void setName(const QString& v) { _name = v; }
    [[nodiscard]] QString icon() const { return _icon; }
    void setIcon(const QString& v) { _icon = v; }
    // The package's download address.
    [[nodiscard]] QString url() const { return _url; }
    void setUrl(const QString& v) { _url = v; }
    // Both spellings reach one value.
    [[nodiscard]] QString lasetedVersion() const { return m_lasetedVersion; }
    void lasetedversion(const QString& v) { m_lasetedVersion = v; }
    [[nodiscard]] QString description() const { return _description; }
    void setDescription(const QString& v) { _description = v; }
    // The installed package's folder under the user's directory: "halvex/<package>/".
    [[nodiscard]] QString savepath() const { return _savepath; }
    void setSavepath(const QString& v) { _savepath = v; }
    [[nodiscard]] QString filename() const { return _filename; }
    void setFilename(const QString& v) { _filename = v; }
    [[nodiscard]] QString cmd() const { return _cmd; }
    void setCmd(const QString& v) { _cmd = v; }
    // TYPE_CMD_GIFT or TYPE_CMD_GAME.
    [[nodiscard]] QString type() const { return _type; }
    void setType(const QString& v) { _type = v; }
    // The entry module's file name, from the installed package's descriptor.
    [[nodiscard]] QString modulefile() const { return _modulefile; }
    void setModulefile(const QString& v) { _modulefile = v; }

    Prop<QString> _name{this, "name"};
    Prop<QString> _icon{this, "icon"};
    Prop<QString> _url{this, "url"};
    Prop<QString> _description{this, "description"};
    Prop<QString> _savepath{this, "savepath"};
    Prop<QString> _filename{this, "filename"};
    Prop<QString> _cmd{this, "cmd"};
    Prop<QString> _type{this, "type"};
    Prop<QString> _modulefile{this, "modulefile"};

private:
    QString m_lasetedVersion;
};

using GamePluginPtr = std::shared_ptr<GamePlugin>;
