// The stand-in's demo game and the development module key of this build folder.
#include "fixtures/FakeRoomServer.h"
#include "game/main/ModuleVerifier.h"
#include "native/PluginInstaller.h"
#include "platform/core/Json.h"
#include "standin/QuietStandin.h"
#include "standin/Standin.h"
#include "standin/WebApi.h"
#include "utils/FileHelper.h"
#include "utils/GameDescriptor.h"
#include "utils/ModuleHelper.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>
#include <map>
#include <sys/stat.h>

#ifdef LORIMO_DEV_MODULE_KEY
#include "devkey/DevModuleKey.h"
#else
#include "BuildConfig.h"
#endif

namespace {

struct Download {
    int status = 0;
    QByteArray body;
};

Download get(const QUrl& url) {
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(url));
    fixtures::waitUntil([&] { return reply->isFinished(); }, 10'000);
    Download d{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
               reply->readAll()};
    reply->deleteLater();
    return d;
}

// The stand-in's one listed game, as the client reads the game list.
Json listedGame(const standin::Standin& backend) {
    const Download d = get(QUrl(QStringLiteral("http://%1%2?parameter={\"Tag\":\"GameInfo\"}")
                                    .arg(backend.webRootHost(), standin::WebApi::kGameListPath)));
    const Json answer = Json::parse(d.body.toStdString(), nullptr, false);
    if (!answer.is_object() || !answer["GameList"].is_array() || answer["GameList"].size() != 1)
        return Json();
    return answer["GameList"][0];
}

} // namespace

#ifdef LORIMO_DEV_MODULE_KEY

namespace {

const QString kKeyDir = QStringLiteral(LORIMO_DEV_KEY_DIR);

// The entries of a zip archive, in order: name and bytes.
std::map<QString, QByteArray> entriesOf(const QByteArray& zip, QStringList* names = nullptr) {
    std::map<QString, QByteArray> out;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_memory(a, zip.constData(), size_t(zip.size())) == ARCHIVE_OK) {
        archive_entry* entry = nullptr;
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
            const QString name = QString::fromUtf8(archive_entry_pathname(entry));
            QByteArray data(qsizetype(archive_entry_size(entry)), '\0');
            if (!data.isEmpty())
                archive_read_data(a, data.data(), size_t(data.size()));
            out[name] = data;
            if (names)
                *names << name;
        }
    }
    archive_read_free(a);
    return out;
}

QStringList namesOf(const QByteArray& zip) {
    QStringList names;
    (void)entriesOf(zip, &names);
    return names;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

mode_t modeOf(const QString& path) {
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// The build's key tool on arguments; its exit status.
int devkey(const QStringList& args) {
    QProcess tool;
    tool.start(QStringLiteral(LORIMO_DEVKEY_TOOL), args);
    if (!tool.waitForFinished(30'000))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

class DemoGame : public ::testing::Test {
protected:
    DemoGame() {
        ModuleVerifier::resetForTesting(); // the keys this build trusts, nothing else
        started = backend.start(quietStandin("127.0.0.4"));
        FileHelper::setUserDirectory(home.path());
    }
    ~DemoGame() override {
        installer.reset();
        FileHelper::setUserDirectory({});
        ModuleVerifier::resetForTesting();
    }

    // Installs the listed game with the desktop stand-in's installer; the last record.
    QJsonObject install(const Json& game) {
        const QString url = QString::fromStdString(game["down_addr"].get<std::string>());
        const QString file = url.mid(url.lastIndexOf(QLatin1Char('/')) + 1);
        installer = std::make_unique<PluginInstaller>([this](const QString& json) {
            last = QJsonDocument::fromJson(json.toUtf8()).object();
        });
        if (!installer->take(url, QStringLiteral("halvex/") + package(file) + QLatin1Char('/'),
                             file))
            return {};
        fixtures::waitUntil(
            [&] { return last["cmd"] == "PLUGIN_COMPLETE" || last["cmd"] == "PLUGIN_ERROR"; },
            30'000);
        return last;
    }
    static QString package(const QString& file) { return file.left(file.lastIndexOf('.')); }

    QTemporaryDir home;
    standin::Standin backend;
    bool started = false;
    std::unique_ptr<PluginInstaller> installer;
    QJsonObject last;
};

TEST_F(DemoGame, TheBuildTrustsItsOwnKeyAndTheStandinServesTheGameSignedWithIt) {
    ASSERT_TRUE(started) << backend.error().toStdString();
    const QByteArray publicHex = QByteArray(devmodulekey::kPublicKey);
    ASSERT_EQ(publicHex.size(), 2 * ModuleVerifier::kKeyBytes);
    const auto keys = ModuleVerifier::builtKeys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), QByteArray::fromHex(publicHex)), keys.end());
    EXPECT_EQ(ModuleVerifier::trusted().keyCount(), keys.size());

    // The game list names the package by the key's first 8 hex digits, at the stand-in.
    const QString file =
        QStringLiteral("EchoGame-%1.zip").arg(QString::fromLatin1(publicHex.left(8)));
    EXPECT_EQ(backend.web().demoPackage(), file);
    const Json game = listedGame(backend);
    ASSERT_TRUE(game.is_object());
    EXPECT_EQ(game["game_name"], standin::WebApi::kDemoGame);
    EXPECT_EQ(game["game_type"], 2);
    EXPECT_EQ(
        game["down_addr"],
        QStringLiteral("http://%1/orvane/game/%2").arg(backend.webRootHost(), file).toStdString());
    const Download zip = get(QUrl(QString::fromStdString(game["down_addr"])));
    ASSERT_EQ(zip.status, 200);
    EXPECT_EQ(namesOf(zip.body), (QStringList{"META-INF/", "META-INF/application.xml",
                                              "EchoGame.main.so", "EchoGame.main.so.sig"}));
    // Nothing but the package is served from there.
    for (const QString& path : {QStringLiteral("/orvane/game/module_key.pem"),
                                QStringLiteral("/orvane/game/%2e%2e/%2e%2e/devkey/module_key.pem"),
                                QStringLiteral("/orvane/game/EchoGame.zip")})
        EXPECT_EQ(get(QUrl(QStringLiteral("http://") + backend.webRootHost() + path)).status, 404)
            << path.toStdString();

    // Installed through the desktop stand-in, the package verifies and loads; a verifier that
    // trusts no key refuses the same module.
    EXPECT_EQ(install(game), (QJsonObject{{"cmd", "PLUGIN_COMPLETE"}, {"tag", file}}));
    const QString folder = home.filePath(QStringLiteral("halvex/") + package(file));
    const auto descriptor =
        gamedescriptor::read(folder + QStringLiteral("/META-INF/application.xml"));
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(descriptor->versionNumber.toStdString(), game["current_v"].get<std::string>());
    const auto module = gamedescriptor::moduleFileInside(folder, descriptor->content);
    ASSERT_TRUE(module);
    const QString url = QUrl::fromLocalFile(*module).toString();

    ModuleVerifier::setForTesting({});
    QStringList seen;
    {
        ModuleHelper refusing;
        EXPECT_FALSE(refusing.openModule(url, {}, [&](const ModuleNotice& n) {
            seen << QStringLiteral("error ") + n.toString();
        }));
    }
    EXPECT_EQ(seen, QStringList{QStringLiteral("error 模块校验失败")});
    ModuleVerifier::resetForTesting();

    seen.clear();
    ModuleHelper helper;
    ASSERT_TRUE(helper.openModule(
        url, [&](const ModuleNotice&) { seen << QStringLiteral("ready"); },
        [&](const ModuleNotice& n) { seen << QStringLiteral("error ") + n.toString(); }));
    ASSERT_TRUE(fixtures::waitUntil([&] { return !seen.isEmpty(); }, 5000));
    EXPECT_EQ(seen, QStringList{QStringLiteral("ready")});
    ASSERT_NE(helper.getVisualElement(), nullptr);
    EXPECT_EQ(helper.getVisualElement()->property("module"), QStringLiteral("EchoGame"));
}

// The pair lies in this build folder's key folder, the private half readable by its owner
// only; no copy of it is anywhere in the source tree outside build folders.
TEST_F(DemoGame, TheKeyPairLiesOnlyInTheBuildFolder) {
    const QString buildDir = QDir(QStringLiteral(LORIMO_TEST_BUILD_DIR)).canonicalPath();
    const QFileInfo privateKey(kKeyDir + QStringLiteral("/module_key.pem"));
    ASSERT_TRUE(privateKey.isFile());
    EXPECT_TRUE(privateKey.canonicalFilePath().startsWith(buildDir + QLatin1Char('/')));
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(privateKey.filePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(kKeyDir).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    QFile pub(kKeyDir + QStringLiteral("/module_key.pub"));
    ASSERT_TRUE(pub.open(QIODevice::ReadOnly));
    EXPECT_EQ(pub.readAll().trimmed(), QByteArray(devmodulekey::kPublicKey));

    // The stand-in's folder holds only the package, and the key folder is not inside it.
    const QString games = standin::Standin::defaultDemoGameDir();
    EXPECT_EQ(QDir(games).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{backend.web().demoPackage()});
    EXPECT_FALSE(privateKey.canonicalFilePath().startsWith(QDir(games).canonicalPath() + '/'));

    QFile keyFile(privateKey.filePath());
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QByteArray secret = keyFile.readAll();
    ASSERT_TRUE(secret.startsWith("-----BEGIN PRIVATE KEY-----"));
    QStringList copies;
    QStringList folders{QStringLiteral(LORIMO_SOURCE_DIR)};
    while (!folders.isEmpty()) {
        const QDir folder(folders.takeLast());
        for (const QFileInfo& info : folder.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot)) {
            if (info.isSymLink())
                continue;
            if (info.isDir()) {
                // Build folders (this one too) and the repository's own store are not the tree.
                if (info.fileName() != QLatin1String(".git") &&
                    info.fileName() != QLatin1String("node_modules") &&
                    !QFileInfo::exists(info.filePath() + QStringLiteral("/CMakeCache.txt")))
                    folders << info.filePath();
                continue;
            }
            if (info.fileName().startsWith(QLatin1String("module_key."))) {
                copies << info.filePath();
                continue;
            }
            if (info.size() != secret.size())
                continue;
            QFile f(info.filePath());
            if (f.open(QIODevice::ReadOnly) && f.readAll() == secret)
                copies << info.filePath();
        }
    }
    EXPECT_TRUE(copies.isEmpty()) << copies.join(QLatin1Char(' ')).toStdString();
}

// The tool keeps the pair it made, narrows a widened mode, signs what it packs with that key,
// and replaces the packages of earlier keys in its output folder.
TEST(DevKeyTool, KeepsItsPairSignsThePackageAndReplacesEarlierOnes) {
    QTemporaryDir dir;
    const QString keys = dir.filePath(QStringLiteral("keys"));
    const QString header = dir.filePath(QStringLiteral("include/DevModuleKey.h"));
    const QString pem = keys + QStringLiteral("/module_key.pem");
    ASSERT_EQ(devkey({QStringLiteral("keypair"), keys, header}), 0);
    EXPECT_EQ(modeOf(keys), 0700u);
    EXPECT_EQ(modeOf(pem), 0600u);
    const QByteArray pub = readAll(keys + QStringLiteral("/module_key.pub")).trimmed();
    ASSERT_EQ(pub.size(), 2 * ModuleVerifier::kKeyBytes);
    EXPECT_TRUE(readAll(header).contains("\"" + pub + "\""));
    EXPECT_FALSE(readAll(header).contains("PRIVATE"));

    const QByteArray secret = readAll(pem);
    ASSERT_EQ(::chmod(QFile::encodeName(pem).constData(), 0644), 0);
    ASSERT_EQ(devkey({QStringLiteral("keypair"), keys, header}), 0);
    EXPECT_EQ(readAll(pem), secret);
    EXPECT_EQ(modeOf(pem), 0600u);
    EXPECT_EQ(readAll(keys + QStringLiteral("/module_key.pub")).trimmed(), pub);

    const QString module = dir.filePath(QStringLiteral("EchoGame.main.so"));
    const QByteArray code = QByteArray("module bytes ").repeated(100);
    QFile m(module);
    ASSERT_TRUE(m.open(QIODevice::WriteOnly) && m.write(code) == code.size());
    m.close();
    const QString out = dir.filePath(QStringLiteral("games"));
    ASSERT_TRUE(QDir().mkpath(out));
    for (const char* name : {"EchoGame-00000000.zip", "Other-00000000.zip"})
        QFile(out + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);
    ASSERT_EQ(devkey({QStringLiteral("package"), pem, module, QStringLiteral("2.1.0"), out}), 0);
    const QString file = QStringLiteral("EchoGame-%1.zip").arg(QString::fromLatin1(pub.left(8)));
    EXPECT_EQ(QDir(out).entryList(QDir::Files, QDir::Name),
              (QStringList{file, QStringLiteral("Other-00000000.zip")}));
    auto entries = entriesOf(readAll(out + QLatin1Char('/') + file));
    EXPECT_EQ(entries["EchoGame.main.so"], code);
    EXPECT_TRUE(
        ModuleVerifier({QByteArray::fromHex(pub)}).verify(code, entries["EchoGame.main.so.sig"]));
    const auto descriptor = gamedescriptor::parse(entries["META-INF/application.xml"]);
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(descriptor->versionNumber, QStringLiteral("2.1.0"));
    EXPECT_EQ(descriptor->content, QStringLiteral("EchoGame.main.so"));

    // A key file that is a link is not read.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere.pem"));
    ASSERT_TRUE(QFile::rename(pem, elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, pem));
    EXPECT_NE(devkey({QStringLiteral("keypair"), keys, header}), 0);
}

} // namespace

#else

// Without the development module key nothing is generated or trusted: only the configured keys
// count, and the stand-in lists its game with a package that is not there.
TEST(DemoGame, WithoutTheDevelopmentKeyNothingIsMadeOrTrusted) {
    EXPECT_EQ(ModuleVerifier::builtKeys().size(),
              ModuleVerifier::parseKeys(buildconfig::kModuleKeys).size());
    EXPECT_TRUE(standin::Standin::defaultDemoGameDir().isEmpty());
    standin::Standin backend;
    ASSERT_TRUE(backend.start(quietStandin("127.0.0.4"))) << backend.error().toStdString();
    EXPECT_TRUE(backend.web().demoPackage().isEmpty());
    const Json game = listedGame(backend);
    ASSERT_TRUE(game.is_object());
    EXPECT_EQ(get(QUrl(QString::fromStdString(game["down_addr"]))).status, 404);
}

#endif
