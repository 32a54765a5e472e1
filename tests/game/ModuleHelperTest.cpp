// Reading, checking and loading module files; the loader the host uses.
#include "utils/ModuleHelper.h"
#include "GameTestSupport.h"
#include "fixtures/LogCapture.h"
#include "game/Debug.h"
#include "game/Plugin.h"
#include "game/main/CodeSpace.h"
#include "game/main/MobilePluginLoader.h"
#include "game/main/ModuleVerifier.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <link.h>

namespace {

using gametest::moduleCodeRan;
using gametest::Packages;

int loadedObjectCount() {
    int count = 0;
    dl_iterate_phdr([](dl_phdr_info*, size_t, void* n) { return ++*static_cast<int*>(n), 0; },
                    &count);
    return count;
}

// Records the notices of one ModuleHelper.
struct Notices {
    QStringList seen;
    ModuleHelper::NoticeFn ready() {
        return [this](const ModuleNotice&) { seen << QStringLiteral("ready"); };
    }
    ModuleHelper::NoticeFn error() {
        return [this](const ModuleNotice& n) { seen << QStringLiteral("error ") + n.toString(); };
    }
    ModuleHelper::NoticeFn progress() {
        return [this](const ModuleNotice& n) {
            seen << QStringLiteral("progress %1/%2").arg(n.loaded).arg(n.total);
        };
    }
    bool open(ModuleHelper& helper, const QString& url) {
        return helper.openModule(url, ready(), error(), progress());
    }
};

void settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

class ModuleHelperTest : public ::testing::Test {
protected:
    ModuleSigner signer;
    Packages packages{signer};
};

TEST_F(ModuleHelperTest, MissingFileOrFolderIsReportedAtOnce) {
    const QString folder = packages.root() + QStringLiteral("/halvex/Folder.main.so");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString urls[] = {
        QUrl::fromLocalFile(packages.root() + QStringLiteral("/none.main.so")).toString(),
        QUrl::fromLocalFile(folder).toString(),
        QStringLiteral("http://127.0.0.1/EchoGame.main.so"),
        QString(),
    };
    for (const QString& url : urls) {
        ModuleHelper helper;
        Notices n;
        EXPECT_FALSE(n.open(helper, url)) << url.toStdString();
        EXPECT_EQ(n.seen, QStringList{QStringLiteral("error 文件不存在！")}) << url.toStdString();
        EXPECT_FALSE(helper.isOpen());
        settle();
        EXPECT_EQ(n.seen.size(), 1);
        EXPECT_EQ(helper.getVisualElement(), nullptr);
    }
}

TEST_F(ModuleHelperTest, RefusedBytesNeverRun) {
    // PaddedGame is loaded by no test of this program, so its marker shows whether any of its
    // code ran.
    const QString cls = QStringLiteral("PaddedGame");
    struct Case {
        const char* name;
        std::function<QString()> prepare;
    };
    ModuleSigner stranger(false);
    const Case cases[] = {
        {"one byte flipped",
         [&] {
             const QString url = packages.install(cls);
             QFile f(packages.pathOf(url));
             f.open(QIODevice::ReadOnly);
             QByteArray bytes = f.readAll();
             f.close();
             bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
             f.open(QIODevice::WriteOnly | QIODevice::Truncate);
             f.write(bytes);
             return url;
         }},
        {"no signature", [&] { return packages.install(cls, {}, false); }},
        {"short signature",
         [&] {
             const QString url = packages.install(cls);
             QFile sig(packages.pathOf(url) + QStringLiteral(".sig"));
             sig.open(QIODevice::ReadWrite);
             sig.resize(63);
             return url;
         }},
        {"untrusted key",
         [&] {
             const QString url = packages.install(cls, {}, false);
             stranger.signFile(packages.pathOf(url));
             return url;
         }},
        {"no key configured",
         [&] {
             ModuleVerifier::setForTesting({});
             return packages.install(cls);
         }},
        {"above 64 MiB",
         [&] {
             const QString url = packages.install(cls, QStringLiteral("Huge.main.so"), false);
             QFile f(packages.pathOf(url));
             f.open(QIODevice::ReadWrite);
             f.resize(ModuleHelper::kMaxModuleBytes + 1); // sparse
             f.close();
             signer.signFile(packages.pathOf(url));
             return url;
         }},
    };
    for (const Case& c : cases) {
        ModuleVerifier::setForTesting({signer.publicKey()});
        const QString url = c.prepare();
        ModuleHelper helper;
        Notices n;
        EXPECT_FALSE(n.open(helper, url)) << c.name;
        EXPECT_EQ(n.seen, QStringList{QStringLiteral("error 模块校验失败")}) << c.name;
        EXPECT_FALSE(helper.isOpen()) << c.name;
        settle();
        EXPECT_EQ(n.seen.size(), 1) << c.name;
        EXPECT_FALSE(moduleCodeRan(cls)) << c.name;
        EXPECT_FALSE(CodeSpace::find(cls)) << c.name;
    }
}

TEST_F(ModuleHelperTest, GoodModuleLoadsOnALaterTurn) {
    const QString url = packages.install(QStringLiteral("EchoGame"));
    const auto size = QFileInfo(packages.pathOf(url)).size();
    ModuleHelper helper;
    Notices n;
    ASSERT_TRUE(n.open(helper, url));
    EXPECT_TRUE(n.seen.isEmpty());
    EXPECT_TRUE(helper.isOpen());
    settle();
    EXPECT_EQ(n.seen,
              (QStringList{QStringLiteral("progress %1/%1").arg(size), QStringLiteral("ready")}));
    ASSERT_NE(helper.getVisualElement(), nullptr);
    EXPECT_EQ(helper.getVisualElement()->property("module").toString(), QStringLiteral("EchoGame"));
    EXPECT_TRUE(moduleCodeRan(QStringLiteral("EchoGame")));
    auto cls = CodeSpace::find(QStringLiteral("EchoGame"));
    ASSERT_TRUE(cls);
    EXPECT_TRUE(cls->has(QStringLiteral("CreatePlugin")));

    QPointer<QObject> instance = helper.getVisualElement();
    helper.close();
    EXPECT_TRUE(instance.isNull());
    EXPECT_FALSE(helper.isOpen());
    helper.close(); // harmless
}

TEST_F(ModuleHelperTest, TheBytesLoadedAreTheBytesChecked) {
    const QString url =
        packages.install(QStringLiteral("MuteGame"), QStringLiteral("Swap.main.so"));
    ModuleHelper helper;
    Notices n;
    ASSERT_TRUE(n.open(helper, url));
    // Another signed module takes the file's place before the load runs.
    const QString path = packages.pathOf(url);
    QFile::remove(path);
    QFile::copy(gametest::builtModule(QStringLiteral("OldAbiGame")), path);
    signer.signFile(path);
    settle();
    EXPECT_EQ(n.seen.last(), QStringLiteral("ready"));
    ASSERT_NE(helper.getVisualElement(), nullptr);
    EXPECT_EQ(helper.getVisualElement()->property("module").toString(), QStringLiteral("MuteGame"));
}

TEST_F(ModuleHelperTest, DistinctModulesLoadApartAndSameBytesMapOnce) {
    const QString echo = packages.install(QStringLiteral("EchoGame"));
    const QString mute = packages.install(QStringLiteral("MuteGame"));
    ModuleHelper first;
    Notices a;
    ASSERT_TRUE(a.open(first, echo));
    settle();
    ModuleHelper second;
    Notices b;
    ASSERT_TRUE(b.open(second, mute));
    settle();
    EXPECT_EQ(a.seen.last(), QStringLiteral("ready"));
    EXPECT_EQ(b.seen.last(), QStringLiteral("ready"));
    EXPECT_EQ(first.getVisualElement()->property("module").toString(), QStringLiteral("EchoGame"));
    EXPECT_EQ(second.getVisualElement()->property("module").toString(), QStringLiteral("MuteGame"));
    EXPECT_TRUE(CodeSpace::find(QStringLiteral("MuteGame")));

    // Bytes no other test has loaded: a copy with a trailing block of its own.
    const QString twin = packages.install(QStringLiteral("EchoTwin"));
    {
        QFile f(packages.pathOf(twin));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(512, 'u'));
    }
    ASSERT_TRUE(signer.signFile(packages.pathOf(twin)));
    const int before = loadedObjectCount();
    for (int i = 0; i < 20; ++i) {
        ModuleHelper helper;
        Notices n;
        ASSERT_TRUE(n.open(helper, twin));
        settle();
        ASSERT_EQ(n.seen.last(), QStringLiteral("ready"));
    }
    EXPECT_EQ(loadedObjectCount(), before + 1);
}

TEST_F(ModuleHelperTest, SignedBadFilesFailWithTheLoadersText) {
    const QString junkPath = packages.root() + QStringLiteral("/halvex/Junk.main.so");
    QDir().mkpath(QFileInfo(junkPath).path());
    QFile junk(junkPath);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    signer.signFile(junkPath);
    const QString old = packages.install(QStringLiteral("OldAbiGame"));

    const std::pair<QString, QString> cases[] = {
        {QUrl::fromLocalFile(junkPath).toString(), QString()},
        {old, QStringLiteral("模块接口版本不符")},
    };
    for (const auto& [url, text] : cases) {
        ModuleHelper helper;
        Notices n;
        ASSERT_TRUE(n.open(helper, url));
        EXPECT_TRUE(n.seen.isEmpty());
        settle();
        ASSERT_EQ(n.seen.size(), 1) << n.seen.join(u'|').toStdString();
        EXPECT_TRUE(n.seen[0].startsWith(QStringLiteral("error ")));
        if (text.isEmpty())
            EXPECT_GT(n.seen[0].size(), 6); // the dynamic loader's message
        else
            EXPECT_EQ(n.seen[0], QStringLiteral("error ") + text);
        EXPECT_EQ(helper.getVisualElement(), nullptr);
    }
    EXPECT_FALSE(CodeSpace::find(QStringLiteral("OldAbiGame")));
}

TEST_F(ModuleHelperTest, ReopeningReleasesTheFirstModuleFirst) {
    const QString echo = packages.install(QStringLiteral("EchoGame"));
    const QString mute = packages.install(QStringLiteral("MuteGame"));
    ModuleHelper helper;
    Notices a;
    ASSERT_TRUE(a.open(helper, echo));
    settle();
    QPointer<QObject> first = helper.getVisualElement();
    ASSERT_TRUE(first);
    Notices b;
    ASSERT_TRUE(b.open(helper, mute));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(helper.getVisualElement(), nullptr);
    settle();
    EXPECT_EQ(a.seen.size(), 2);
    EXPECT_EQ(b.seen.last(), QStringLiteral("ready"));
    EXPECT_EQ(helper.getVisualElement()->property("module").toString(), QStringLiteral("MuteGame"));
    EXPECT_EQ(helper.currentKey(), mute);
}

class Owner : public Plugin {};

TEST_F(ModuleHelperTest, LoaderReportsAndLooksClassesUp) {
    const QString url = packages.install(QStringLiteral("EchoGame"));
    Owner owner;
    Debug* channel = interface_cast<Debug>(&owner);
    gametest::RecordingListener heard;
    channel->addListener(&heard);
    QStringList steps;
    MobilePluginLoader loader(
        url, QStringLiteral("EchoGame"),
        [&](const QString& u) { steps << QStringLiteral("complete ") + u; },
        [&](const QString& u, const QString& e) { steps << QStringLiteral("error ") + u + e; },
        [&](const QString& u, quint32 a, quint32 b) {
            steps << QStringLiteral("progress %1 %2/%3").arg(u).arg(a).arg(b);
        },
        channel, true);
    EXPECT_TRUE(steps.isEmpty());
    settle();
    ASSERT_EQ(steps.size(), 2);
    EXPECT_TRUE(steps[0].startsWith(QStringLiteral("progress ") + url));
    EXPECT_EQ(steps[1], QStringLiteral("complete ") + url);
    EXPECT_EQ(heard.logs(), (QStringList{QStringLiteral("Module Init Complete:") + url,
                                         QStringLiteral("Module Loaded:") + url}));
    EXPECT_TRUE(loader.initComplete());
    ASSERT_NE(loader.GetDisplayObject(), nullptr);
    EXPECT_TRUE(loader.GetInterface(QStringLiteral("EchoGame")));

    LogCapture console;
    EXPECT_FALSE(loader.GetInterface(QStringLiteral("Missing")));
    EXPECT_TRUE(
        console.lines().contains(QStringLiteral("[waring]:Missing not exist. no such class")));
    EXPECT_EQ(heard.lines.last(), QStringLiteral("waring:Missing not exist. no such class"));

    loader.destroy();
    EXPECT_EQ(loader.GetDisplayObject(), nullptr);
    loader.destroy();
    EXPECT_EQ(loader.GetDisplayObject(), nullptr);

    QStringList failed;
    MobilePluginLoader missing(
        QStringLiteral("file:///nowhere/X.main.so"), QStringLiteral("X"), {},
        [&](const QString& u, const QString& e) { failed << u + u' ' + e; }, {}, channel, true);
    EXPECT_EQ(failed, QStringList{QStringLiteral("file:///nowhere/X.main.so 文件不存在！")});
    EXPECT_EQ(heard.logs().last(), QStringLiteral("Module Load Error:file:///nowhere/X.main.so"));
}

} // namespace
