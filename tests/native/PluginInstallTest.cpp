/*
 * Runs plugin installations end to end: a local HTTP server hands out archives built by the test,
 * the installer downloads and unpacks them under a temporary user folder, and the fixture collects
 * its JSON records. A test serves a package, hands the job over with take, waits with waitEnd for
 * a closing PLUGIN_COMPLETE or PLUGIN_ERROR and then checks records and disk. Jobs go on only
 * while the event loop runs, so the tests wait through the server fixture. Refused archives are
 * judged by comparing the folder tree before and after, so leftovers count as much as damage.
 */
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeTime.h"
#include "fixtures/PackageArchive.h"
#include "fixtures/UntrustedTls.h"
#include "native/DesktopNativeContext.h"
#include "native/PluginInstaller.h"
#include "native/ProcessExtensionEvent.h"
#include "native/ServiceExtension.h"
#include "utils/FileHelper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <atomic>
#include <sys/stat.h>
#include <thread>

namespace {

using Entry = fixtures::ArchiveEntry;
using Format = fixtures::ArchiveFormat;
using fixtures::makeArchive;

QByteArray descriptor(const QByteArray& version, const QByteArray& content) {
    return fixtures::packageDescriptor(version, content);
}

// Bytes that do not compress, so the archive comes in several parts.
QByteArray noise(int size) {
    // A fixed seed gives the same bytes in every run.
    QRandomGenerator random(26);
    QByteArray out(size, Qt::Uninitialized);
    for (char& c : out)
        c = static_cast<char>(random.bounded(256));
    return out;
}

// The smallest package the installer accepts here: a descriptor at a fixed path and the module
// that it names. The refusal cases further down each break one of these conditions or add a
// forbidden entry.
std::vector<Entry> goodPackage(const QByteArray& version = "1.0") {
    return {{"META-INF/", {}, Entry::Folder},
            {"META-INF/application.xml", descriptor(version, "Cards.main.so")},
            {"Cards.main.so", noise(20'000)}};
}

// Every path under root with its kind and bytes: compared before and after a job.
QStringList listTree(const QString& root) {
    QStringList out;
    // Hidden entries must be listed, because the installer's working files start with a point and
    // would otherwise go unnoticed as leftovers.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        QString line = QDir(root).relativeFilePath(info.filePath());
        // Links are tested first because isFile follows a link and would report the kind and bytes
        // of its target.
        if (info.isSymLink())
            line += QStringLiteral(" -> link");
        else if (info.isFile()) {
            QFile f(info.filePath());
            f.open(QIODevice::ReadOnly);
            // Forty base64 characters stand for the first 30 bytes of the file.
            line += QStringLiteral(" ") + QString::fromLatin1(f.readAll().toBase64().left(40));
        }
        out << line;
    }
    // QDirIterator promises no order, so the list is sorted to make two listings comparable.
    out.sort();
    return out;
}

class PluginInstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        // Set before the installer exists, so that whatever it puts on disk lands in the temporary
        // folder.
        FileHelper::setUserDirectory(home.path());
        installer = std::make_unique<PluginInstaller>([this](const QString& json) {
            records.push_back(QJsonDocument::fromJson(json.toUtf8()).object());
            texts.push_back(json);
            // Called after both lists have been extended, so a hook sees the current record as the
            // last one.
            if (onRecord)
                onRecord(records.back());
        });
    }
    void TearDown() override {
        // The installer's callback writes to records, texts and onRecord, which are declared after
        // it and so would be destroyed before it. Resetting it here ends the installer while they
        // are still alive.
        installer.reset();
        FileHelper::setUserDirectory({});
    }

    // A chunk size above 0 spreads the reply over time: with 4096, a package holding 20,000
    // incompressible bytes needs at least five parts, sent 5 ms apart.
    void serve(const QString& path, const QByteArray& bytes, int chunk = 0) {
        auto reply = FakeHttpServer::Reply::bytes(bytes, "application/zip");
        reply.slowChunk = chunk;
        reply.slowIntervalMs = 5;
        server.route(path, reply);
    }
    bool take(const QString& file, const QString& path = {}) {
        // Cuts at the last point, so Dice.tar.gz would give Dice.tar. Only a null path is replaced
        // by the matching default; an empty one that is not null goes through as given.
        const QString package = file.left(file.lastIndexOf(QLatin1Char('.')));
        return installer->take(server.url(QLatin1Char('/') + file).toString(),
                               path.isNull() ? "halvex/" + package + "/" : path, file);
    }
    // Waits for the job's last record.
    bool waitEnd(int ends = 1) {
        // Counts closing records since the start of the test, not since the last take. A test that
        // runs a second job therefore waits for 2, a third for 3.
        return server.waitFor(
            [&] {
                int n = 0;
                for (const auto& r : records)
                    n += r["cmd"] == "PLUGIN_COMPLETE" || r["cmd"] == "PLUGIN_ERROR";
                return n >= ends;
            },
            10'000);
    }
    QString pkg(const QString& name) const { return home.filePath("halvex/" + name); }
    // Without records this gives an empty object, so a comparison fails cleanly instead of reading
    // the back of an empty vector.
    QJsonObject last() const { return records.empty() ? QJsonObject() : records.back(); }
    // Compared as a whole object, so an extra field in the record fails the test just like a wrong
    // one.
    static QJsonObject error(const QString& msg, const QString& tag) {
        return {{"cmd", "PLUGIN_ERROR"}, {"msg", msg}, {"tag", tag}};
    }

    QTemporaryDir home;
    FakeHttpServer server;
    std::unique_ptr<PluginInstaller> installer;
    std::vector<QJsonObject> records;
    std::vector<QString> texts;
    std::function<void(const QJsonObject&)> onRecord;
};

TEST_F(PluginInstallTest, GoodInstallReportsEachStepAndLeavesOnlyThePackage) {
    serve("/Cards.zip", makeArchive(goodPackage()), 4096);
    ASSERT_TRUE(take("Cards.zip"));
    EXPECT_TRUE(records.empty()); // never inside the call
    ASSERT_TRUE(waitEnd());

    // Stops here if records are missing, since the checks below index from both ends of the lists.
    ASSERT_GE(records.size(), 4u);
    EXPECT_EQ(texts.front(), R"({"cmd":"PLUGIN_STARTED","tag":"Cards.zip"})");
    int lastPercent = -1;
    // Skips the start record in front and the setup and complete records behind. The bound is
    // written as i + 2 < size because subtracting from an unsigned size could wrap. Percentages
    // must rise strictly, so a repeated value is an error too; starting from -1 lets the first one
    // be 0.
    for (size_t i = 1; i + 2 < records.size(); ++i) {
        EXPECT_EQ(records[i]["cmd"], "PLUGIN_PROGRESS");
        EXPECT_EQ(records[i]["tag"], "Cards.zip");
        const int p = records[i]["percent"].toInt();
        EXPECT_GT(p, lastPercent);
        EXPECT_LT(p, 90);
        lastPercent = p;
    }
    EXPECT_GE(records.size(), 5u) << "the parts should give several progress records";
    // Compares the raw text, which also fixes the order of the keys.
    EXPECT_EQ(texts[texts.size() - 2], R"({"cmd":"PLUGIN_SETUP","tag":"Cards.zip"})");
    EXPECT_EQ(texts.back(), R"({"cmd":"PLUGIN_COMPLETE","tag":"Cards.zip"})");

    EXPECT_TRUE(QFile::exists(pkg("Cards/META-INF/application.xml")));
    EXPECT_EQ(QFileInfo(pkg("Cards/Cards.main.so")).size(), 20'000);
    // Qt writes permissions as hex digits for owner, user, group and others. The mask drops the
    // owner digit, and 0x0644 leaves read and write for the user and read for the rest.
    EXPECT_EQ(QFileInfo(pkg("Cards/Cards.main.so")).permissions() & 0x0777, 0x0644);
    // The pattern keeps lines without a slash, that is the entries directly under halvex. A
    // forgotten download or unpacking folder would show up beside Cards.
    EXPECT_EQ(listTree(home.filePath("halvex")).filter(QRegularExpression("^[^/]*$")),
              QStringList{"Cards"});
}

TEST_F(PluginInstallTest, RecordsReachTheBridgeAsProcessEvents) {
    ServiceExtension::resetForTesting();
    // The factory has to be set before getInstance is first called below, so that the extension
    // works with the desktop context.
    ServiceExtension::setContextFactory([] { return std::make_unique<DesktopNativeContext>(); });
    QObject owner;
    std::vector<std::pair<QString, QString>> heard;
    // Progress events are left out because their number depends on how the download is split; the
    // other three come once each.
    for (const QString& t :
         {ProcessExtensionEvent::PLUGIN_STARTED, ProcessExtensionEvent::PLUGIN_SETUP,
          ProcessExtensionEvent::PLUGIN_COMPLETE}) {
        ProcessExtensionEvent::dispatcher().listen<ProcessExtensionEvent>(
            t, &owner, [&](ProcessExtensionEvent& e) { heard.emplace_back(e.type(), e.tag); });
    }
    serve("/Dice.tar.gz", makeArchive(goodPackage(), Format::TarGz));
    // Refused because the folder says Dice while the file name gives Dice.tar. The exact list of
    // events below also shows that this call reported nothing.
    EXPECT_FALSE(ServiceExtension::getInstance().setupPlugin(server.url("/Dice.tar.gz").toString(),
                                                             "halvex/Dice/", "Dice.tar.gz"));
    // The package name is the file name up to its last point.
    EXPECT_TRUE(ServiceExtension::getInstance().setupPlugin(server.url("/Dice.tar.gz").toString(),
                                                            "halvex/Dice.tar/", "Dice.tar.gz"));
    // The result is not checked here: after a time-out the comparison of heard fails and shows
    // which events did arrive.
    server.waitFor([&] { return heard.size() == 3; }, 10'000);
    const std::vector<std::pair<QString, QString>> want{{"PLUGIN_STARTED", "Dice.tar.gz"},
                                                        {"PLUGIN_SETUP", "Dice.tar.gz"},
                                                        {"PLUGIN_COMPLETE", "Dice.tar.gz"}};
    EXPECT_EQ(heard, want);
    EXPECT_TRUE(QFile::exists(pkg("Dice.tar/Cards.main.so")));
    // The handler refers to the local list heard, so it is removed before that list goes out of
    // scope.
    ProcessExtensionEvent::dispatcher().removeOwner(&owner);
    ServiceExtension::resetForTesting();
    ServiceExtension::setContextFactory({});
}

TEST_F(PluginInstallTest, RefusedArgumentsMakeNoRequestAndNoRecord) {
    const QString good = server.url("/Cards.zip").toString();
    struct Case {
        QString url, path, file;
    };
    // Several paths agree with their file name, so the name itself must cause the refusal: "..."
    // cut at its last point gives "..", ".zip" gives an empty name and ".x.zip" a hidden one. The
    // name cache would collide with a folder of its own under halvex. The last five have a good
    // URL and, apart from cache, a good file name, but a path that is not exactly halvex/, the
    // package name and a slash.
    const std::vector<Case> cases{
        {"file:///x/Cards.zip", "halvex/Cards/", "Cards.zip"},
        {"ftp://h/Cards.zip", "halvex/Cards/", "Cards.zip"},
        {"http:///Cards.zip", "halvex/Cards/", "Cards.zip"},
        {good, "halvex/../", "..."},
        {good, "halvex//", ".zip"},
        {good, "halvex/.x/", ".x.zip"},
        {good, "halvex/a\\b/", "a\\b.zip"},
        {good, "halvex/cache/", "cache.zip"},
        {good, "halvex/Cards", "Cards.zip"},
        {good, "halvex/Other/", "Cards.zip"},
        {good, "/halvex/Cards/", "Cards.zip"},
        {good, "halvex/Cards/../Cards/", "Cards.zip"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(installer->take(c.url, c.path, c.file))
            << (c.url + " " + c.path + " " + c.file).toStdString();
    ASSERT_TRUE(server.sync());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(records.empty());
}

TEST_F(PluginInstallTest, RefusedArchivesLeaveTheInstalledVersionAndTheFolderAlone) {
    serve("/Cards.zip", makeArchive(goodPackage("1.0")));
    ASSERT_TRUE(take("Cards.zip"));
    ASSERT_TRUE(waitEnd());
    ASSERT_EQ(last()["cmd"], "PLUGIN_COMPLETE");
    PluginInstaller::Limits small;
    // Only these two limits are lowered; the rest keep their defaults. The good package, with 3
    // entries and 20,000 bytes in its module, would still fit.
    small.unpack.maxEntries = 8;
    small.unpack.maxFileBytes = 30'000;
    installer->setLimitsForTesting(small);
    const QStringList before = listTree(home.path());

    const QByteArray desc = descriptor("2.0", "Cards.main.so");
    const Entry module{"Cards.main.so", "m"};
    const Entry meta{"META-INF/application.xml", desc};
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        Format format = Format::Zip;
    };
    // Two valid entries plus eight fillers make 10, above the limit of 8, so the number alone is
    // what is wrong with this archive.
    std::vector<Entry> many{meta, module};
    for (int i = 0; i < 8; ++i)
        many.push_back({"f" + QByteArray::number(i), "x"});
    // Most cases carry a valid descriptor and module, so the added entry is the reason for the
    // refusal. In the link case, ln points to the parent folder and ln/escaped would be written
    // outside the package. The 30,001 equal bytes shrink to very little in TarGz, so the cap has
    // to apply to the unpacked size. "../Cards/Cards.main.so" leads to the module of the installed
    // version, so checking only that the file exists would not be enough.
    const std::vector<Case> cases{
        {"absolute path", {meta, module, {"/tmp/evil", "x"}}, Format::Tar},
        {"dot-dot", {meta, module, {"../x", "x"}}, Format::Tar},
        {"deep dot-dot", {meta, module, {"a/../../x", "x"}}, Format::Tar},
        {"symlink", {meta, module, {"ln", {}, Entry::Symlink, "/tmp"}}},
        {"symlink then file through it",
         {meta, module, {"ln", {}, Entry::Symlink, ".."}, {"ln/escaped", "x"}},
         Format::Tar},
        {"hard link", {meta, module, {"hl", {}, Entry::Hardlink, "Cards.main.so"}}, Format::Tar},
        {"fifo", {meta, module, {"fifo", {}, Entry::Fifo}}, Format::Tar},
        {"device", {meta, module, {"dev", {}, Entry::Device}}, Format::Tar},
        {"backslash", {meta, module, {"a\\b", "x"}}, Format::Tar},
        {"name that is not UTF-8", {meta, module, {"a\xff\xfe", "x"}}, Format::Tar},
        {"too many entries", many},
        {"file above the cap", {meta, {"Cards.main.so", QByteArray(30'001, 'b')}}, Format::TarGz},
        {"no descriptor", {module}},
        {"descriptor naming a missing module", {{meta.name, descriptor("2", "Gone.so")}, module}},
        {"module outside the folder",
         {{meta.name, descriptor("2", "../Cards/Cards.main.so")}, module}},
        {"not an archive", {}},
    };
    // Starts at 1 because the good installation above has already ended once.
    int ends = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve("/Cards.zip",
              c.entries.empty() ? QByteArray("not an archive") : makeArchive(c.entries, c.format));
        ASSERT_TRUE(take("Cards.zip"));
        ASSERT_TRUE(waitEnd(++ends));
        EXPECT_EQ(last(), error("安装包无效", "Cards.zip"));
        // Covers the whole user folder, not just the package, so files written beside it are found
        // as well as changes to version 1.0.
        EXPECT_EQ(listTree(home.path()), before);
    }
}

TEST_F(PluginInstallTest, ProductionLimits) {
    const auto limits = PluginInstaller::defaultLimits();
    // 128 MiB are 134,217,728 bytes. The total of 256 MiB leaves room for four files of the
    // largest permitted size.
    EXPECT_EQ(limits.maxDownloadBytes, 128LL * 1024 * 1024);
    EXPECT_EQ(limits.idleTimeoutMs, 30'000);
    EXPECT_EQ(limits.unpack.maxEntries, 10'000);
    EXPECT_EQ(limits.unpack.maxFileBytes, 64LL * 1024 * 1024);
    EXPECT_EQ(limits.unpack.maxTotalBytes, 256LL * 1024 * 1024);
}

TEST_F(PluginInstallTest, DownloadFailuresNameNoAddress) {
    PluginInstaller::Limits small;
    small.maxDownloadBytes = 1000;
    installer->setLimitsForTesting(small);
    server.route("/a.zip", FakeHttpServer::Reply::statusOnly(404));
    // One byte above the limit of 1000.
    auto big = FakeHttpServer::Reply::bytes(QByteArray(1001, 'z'), "application/zip");
    server.route("/b.zip", big);
    // Without a Content-Length the size is not known in advance, so the limit has to be applied to
    // the bytes as they arrive.
    big.contentLength = false;
    server.route("/c.zip", big);
    FakeHttpServer::Reply redirect = FakeHttpServer::Reply::statusOnly(302);
    // A redirect must not lead from HTTP to a local file.
    redirect.headers = {{"Location", "file:///etc/passwd"}};
    server.route("/d.zip", redirect);
    int ends = 0;
    for (const QString file : {"a.zip", "b.zip", "c.zip", "d.zip"}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(take(file));
        ASSERT_TRUE(waitEnd(++ends));
        EXPECT_EQ(last(), error("下载失败", file));
        EXPECT_FALSE(texts.back().contains("127.0.0.1"));
    }

    // A server whose certificate no system authority vouches for: refused, never ignored.
    QSslServer tls;
    ASSERT_TRUE(fixtures::listenWithTestCertificate(tls));
    const QString address = QStringLiteral("https://127.0.0.1:%1/e.zip").arg(tls.serverPort());
    ASSERT_TRUE(installer->take(address, "halvex/e/", "e.zip"));
    ASSERT_TRUE(waitEnd(++ends));
    EXPECT_EQ(last(), error("下载失败", "e.zip"));
    EXPECT_FALSE(texts.back().contains("127.0.0.1"));
    // None of the failed jobs may leave a package folder or a partial download. The list is also
    // empty if halvex was not created at all.
    EXPECT_EQ(listTree(home.filePath("halvex")), QStringList());
}

TEST_F(PluginInstallTest, AnHttpRedirectIsFollowed) {
    serve("/pkg/Cards.zip", makeArchive(goodPackage()));
    FakeHttpServer::Reply redirect = FakeHttpServer::Reply::statusOnly(302);
    redirect.headers = {{"Location", server.url("/pkg/Cards.zip").toEncoded()}};
    server.route("/Cards.zip", redirect);
    ASSERT_TRUE(take("Cards.zip"));
    ASSERT_TRUE(waitEnd());
    // The tag stays the file name given to take, whatever address the bytes finally came from.
    EXPECT_EQ(last(), QJsonObject({{"cmd", "PLUGIN_COMPLETE"}, {"tag", "Cards.zip"}}));
    EXPECT_EQ(server.count("/pkg/Cards.zip"), 1);
}

TEST_F(PluginInstallTest, ASilentServerTimesOutAfterThirtySeconds) {
    FakeTime time;
    // Replaces the installer from SetUp with one created while the fake clock exists. Its callback
    // fills records only, so texts stays empty in this test.
    installer = std::make_unique<PluginInstaller>([this](const QString& json) {
        records.push_back(QJsonDocument::fromJson(json.toUtf8()).object());
    });
    auto held = FakeHttpServer::Reply::bytes("x", "application/zip");
    held.hold = true;
    server.route("/Cards.zip", held);
    ASSERT_TRUE(take("Cards.zip"));
    ASSERT_TRUE(server.waitForRequests(1));
    // 29,999 ms plus the 1 ms below make up the idle time-out of 30,000. The error is expected as
    // soon as the clock has moved, with no further wait.
    time.advance(29'999);
    ASSERT_TRUE(server.sync());
    EXPECT_EQ(records.size(), 1u); // only the start
    time.advance(1);
    EXPECT_EQ(last(), error("下载失败", "Cards.zip"));
    server.releaseHeld();
}

TEST_F(PluginInstallTest, UpdateSwapsTheWholeFolderWithoutAGap) {
    std::vector<Entry> v1 = goodPackage("1");
    // A file that only version 1 has: it shows whether the update replaces the folder or merely
    // copies over it.
    v1.push_back({"only-in-1.txt", "old"});
    serve("/Cards.zip", makeArchive(v1));
    ASSERT_TRUE(take("Cards.zip"));
    ASSERT_TRUE(waitEnd());
    ASSERT_TRUE(QFile::exists(pkg("Cards/only-in-1.txt")));

    std::atomic<bool> stop{false};
    std::atomic<int> missing{0};
    const QByteArray desc = QFile::encodeName(pkg("Cards/META-INF/application.xml"));
    // Asks for the descriptor without pause while the update runs. Moving the old folder away and
    // then the new one in would leave a moment in which stat fails and missing goes up. The thread
    // shares only the two atomics and the path prepared beforehand.
    std::thread poll([&] {
        while (!stop) {
            struct stat st {};
            if (::stat(desc.constData(), &st) != 0)
                ++missing;
        }
    });
    serve("/Cards.zip", makeArchive(goodPackage("2")));
    ASSERT_TRUE(take("Cards.zip"));
    // The result is kept and asserted after the join: leaving the test with the thread still
    // joinable would end the whole program.
    const bool ended = waitEnd(2);
    stop = true;
    poll.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(last()["cmd"], "PLUGIN_COMPLETE");
    EXPECT_EQ(missing.load(), 0);
    EXPECT_EQ(listTree(pkg("Cards")).size(), 3); // META-INF, its descriptor, the module
    QFile f(pkg("Cards/META-INF/application.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("<versionNumber>2<"));
    EXPECT_EQ(listTree(home.filePath("halvex")).filter(QRegularExpression("^[^/]*$")),
              QStringList{"Cards"});
}

TEST_F(PluginInstallTest, OneJobPerTagAndOneJobAtATime) {
    serve("/Cards.zip", makeArchive(goodPackage()), 4096);
    serve("/Dice.zip", makeArchive(goodPackage()));
    // Starts at -1 so that a hook that did not run cannot be mistaken for a count of 0.
    int diceRequestsAtCardsEnd = -1;
    // Reads the counter at the very moment Cards completes. A 0 there means that the request for
    // Dice had not been sent while Cards was still in work.
    onRecord = [&](const QJsonObject& r) {
        if (r["tag"] == "Cards.zip" && r["cmd"] == "PLUGIN_COMPLETE")
            diceRequestsAtCardsEnd = server.count("/Dice.zip");
    };
    ASSERT_TRUE(take("Cards.zip"));
    // Taking a tag that is already waiting or running succeeds but adds no second job: three calls
    // give two ends and a single request for Cards.zip.
    ASSERT_TRUE(take("Cards.zip"));
    ASSERT_TRUE(take("Dice.zip"));
    ASSERT_TRUE(waitEnd(2));
    EXPECT_EQ(server.count("/Cards.zip"), 1);
    EXPECT_EQ(server.count("/Dice.zip"), 1);
    EXPECT_EQ(diceRequestsAtCardsEnd, 0);
    EXPECT_EQ(last(), QJsonObject({{"cmd", "PLUGIN_COMPLETE"}, {"tag", "Dice.zip"}}));
    // A finished tag may be taken again.
    ASSERT_TRUE(take("Dice.zip"));
    ASSERT_TRUE(waitEnd(3));
    EXPECT_EQ(server.count("/Dice.zip"), 2);
}

TEST_F(PluginInstallTest, LeftoversOfAnInterruptedJobGoAtTheNextJob) {
    // Plays what a broken-off job leaves behind: an unpacking folder and a download, both with a
    // leading point. Creating the folder first also creates halvex, without which the file below
    // could not be opened.
    QDir(home.path()).mkpath("halvex/.Cards.new-1234/META-INF");
    QFile(home.filePath("halvex/.dl-99")).open(QIODevice::WriteOnly);
    // Has no leading point and must survive the cleanup, although it is not an installed package.
    QDir(home.path()).mkpath("halvex/cache");
    serve("/Cards.zip", makeArchive(goodPackage()));
    ASSERT_TRUE(take("Cards.zip"));
    ASSERT_TRUE(waitEnd());
    EXPECT_EQ(listTree(home.filePath("halvex")).filter(QRegularExpression("^[^/]*$")),
              (QStringList{"Cards", "cache"}));
}

} // namespace
