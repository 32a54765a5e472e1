/*
 * Checks ImageLoadHelper against a fake HTTP server and a disk cache in a temporary user
 * directory. An address is looked up in the loader's memory, then on disk, then fetched, and
 * requests for an address that is already on its way join that download. The tests plant cache
 * files, choose the server's reply and tell from colour, bytes or request count where an answer
 * came from. Checks that something did not happen call settle first. The end covers disposal and
 * the contexts that hand out shared loaders.
 */
#include "utils/ImageLoadHelper.h"
#include "utils/AppContext.h"
#include "utils/FileHelper.h"
#include "utils/HallContext.h"
#include "utils/RoomContext.h"

#include "fixtures/FakeHttpServer.h"
#include "fixtures/LogCapture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Reply = FakeHttpServer::Reply;

// The side length changes the size of the encoded file, which is what the loader compares; the
// colour tells which copy was shown.
QByteArray encode(const QColor& color, const char* format, int side = 16) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Uncompressed, so two colours of one size give bodies of exactly the same length.
QByteArray bmp(const QColor& color) {
    return encode(color, "BMP");
}
QByteArray png(const QColor& color) {
    return encode(color, "PNG");
}

// Gives 0 when there is no picture. That cannot be mistaken for one of the test colours, because
// those are opaque and have their alpha bits set.
QRgb colourOf(const ImageLoadHelper::Picture& picture) {
    return picture ? picture->pixel(0, 0) : 0;
}

// Every answer a request got, so tests can see "none", "null", a picture or bytes.
struct Answers {
    std::vector<ImageLoadHelper::Answer> got;

    // The callback points to this object, so an Answers must stay in place for as long as its
    // request may still be answered.
    ImageLoadHelper::Callback callback() {
        return [this](const ImageLoadHelper::Answer& a) { got.push_back(a); };
    }
    // Any number of answers but one is recorded as a failure without ending the test. With none, a
    // static null answer is returned, so the caller never reads from an empty vector.
    [[nodiscard]] const ImageLoadHelper::Answer& only() const {
        EXPECT_EQ(got.size(), 1u);
        static const ImageLoadHelper::Answer none;
        return got.empty() ? none : got.front();
    }
};

class ImageLoadHelperTest : public ::testing::Test {
protected:
    // The user directory is process-wide. It has to be set before a test plants a cache file or
    // starts a request, and it is cleared again in TearDown.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(server.isListening());
        FileHelper::setUserDirectory(root.path());
    }
    void TearDown() override { FileHelper::setUserDirectory({}); }

    QString url(const QString& path) const { return server.url(path).toString(); }
    // Uses the loader's own file name and folder, so tests can plant, read and measure exactly the
    // file the loader would use.
    FileHelper cacheOf(const QString& address) const {
        return FileHelper(ImageLoadHelper::cacheFileName(address), ImageLoadHelper::NATIVE_PATH);
    }
    // Returns as soon as at least n answers are in, or false after 5 seconds. Extra answers are
    // left for only() to catch.
    bool waitForAnswers(const Answers& a, size_t n) {
        return QTest::qWaitFor([&] { return a.got.size() >= n; }, 5000);
    }
    // For checks that something did NOT happen: every request made so far has reached the
    // server, and what was queued meanwhile has run.
    void settle() { ASSERT_TRUE(server.sync()); }

    QTemporaryDir root;
    FakeHttpServer server;
    // Context object for the requests. A request whose context has been destroyed gets no answer,
    // which DisposeWhileDownloading checks.
    QObject caller;
};

TEST(ImageLoadHelperNames, CacheFileIsTheMd5OfTheAddressTextAsGiven) {
    // The name depends on the text alone, so two spellings of one address would give two cache
    // files.
    const std::pair<const char*, const char*> vectors[] = {
        {"http://127.0.0.1:18080/orvane/pic/roomid/1234/120/80.jpg",
         "ec4f19401c7e9836e0fd0746b597a8c9"},
        {"http://127.0.0.1:18080/a.png?x=1&y=%E4%B8%AD", "6a6bc2e8c4c0448ab0ee7e1282865114"},
        // Raw characters, hashed as their UTF-8 bytes rather than as a re-encoded address.
        {"http://127.0.0.1:18080/头像.png", "d979cb3bdb954e05dd46a2746582b5e2"},
    };
    for (const auto& [address, name] : vectors)
        EXPECT_EQ(ImageLoadHelper::cacheFileName(QString::fromUtf8(address)), QLatin1String(name))
            << address;
    EXPECT_EQ(ImageLoadHelper::NATIVE_PATH, QStringLiteral("halvex/cache/"));
}

TEST_F(ImageLoadHelperTest, AddressesThatAreNotFetchedAnswerNullAtOnce) {
    // The file exists and holds a valid picture. The null answer for its file: address therefore
    // shows a refusal and not a missing file.
    QFile local(root.filePath(QStringLiteral("local.png")));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write(png(Qt::red));
    local.close();

    ImageLoadHelper loader;
    // The ftp address names the fake server's own host and port, so an attempt to fetch it would
    // reach that server.
    const QString addresses[] = {
        QString(),
        QStringLiteral("file://") + local.fileName(),
        QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png(Qt::red).toBase64()),
        QStringLiteral("qrc:/any.png"),
        QStringLiteral("ftp://") + server.address() + QStringLiteral("/a.png"),
        QStringLiteral("not an address"),
    };
    for (const auto& address : addresses) {
        for (const bool isByte : {false, true}) {
            Answers a;
            // The three flags ask for the disk cache, for raw bytes instead of a picture, and for
            // comparing the cached size with the server's. Left out, they mean no, no and yes.
            loader.loadBytes(address, &caller, a.callback(), true, isByte, false);
            // The answer is already there, without any event loop having run.
            ASSERT_EQ(a.got.size(), 1u) << address.toStdString();
            EXPECT_TRUE(a.got[0].isNull()) << address.toStdString();
        }
    }
    // A request sent by mistake might still be on its way, so it is given time to arrive before
    // the count is checked. The missing folder shows that the disk was not touched either.
    settle();
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(QDir(root.filePath(QStringLiteral("halvex"))).exists());
}

TEST_F(ImageLoadHelperTest, DownloadsOnceThenAnswersFromMemoryWithTheSameObjects) {
    const QByteArray body = png(Qt::green);
    server.route(QStringLiteral("/pic.png"), Reply::bytes(body, "image/png"));
    const QString address = url(QStringLiteral("/pic.png"));
    ImageLoadHelper loader;

    Answers first;
    loader.loadBytes(address, &caller, first.callback());
    EXPECT_TRUE(first.got.empty()); // a miss is asynchronous
    ASSERT_TRUE(waitForAnswers(first, 1));
    const auto picture = first.only().picture;
    ASSERT_TRUE(picture);
    EXPECT_EQ(colourOf(picture), QColor(Qt::green).rgb());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, QByteArray("GET"));
    // Without compression the announced length is the size of the picture file itself, which is
    // what the cached copy's size is compared with.
    EXPECT_EQ(server.requests()[0].header("Accept-Encoding"), QByteArray("identity"));

    // Held: answered inside the call, the same picture and the same bytes, no new download.
    Answers again;
    loader.loadBytes(address, &caller, again.callback());
    ASSERT_EQ(again.got.size(), 1u);
    // The pointers are compared: the picture is decoded once and then shared.
    EXPECT_EQ(again.got[0].picture.get(), picture.get());
    Answers raw1, raw2;
    loader.loadBytes(address, &caller, raw1.callback(), false, true);
    loader.loadBytes(address, &caller, raw2.callback(), false, true);
    ASSERT_EQ(raw1.got.size(), 1u);
    ASSERT_EQ(raw2.got.size(), 1u);
    EXPECT_EQ(*raw1.got[0].bytes, body);
    // QByteArray copies share their buffer until one is changed, so equal addresses show that the
    // held bytes were not duplicated.
    EXPECT_EQ(raw1.got[0].bytes->constData(), raw2.got[0].bytes->constData());
    EXPECT_FALSE(raw1.got[0].picture);

    settle();
    EXPECT_EQ(server.requests().size(), 1);
    // Nobody asked for the disk cache.
    EXPECT_EQ(cacheOf(address).exists(), -1);
}

TEST_F(ImageLoadHelperTest, ARawNonAsciiAddressIsFetchedAndCachedUnderItsOwnText) {
    server.route(QStringLiteral("/头像.png"), Reply::bytes(png(Qt::green), "image/png"));
    // The address is joined as text and not through url(), so its characters stay exactly as
    // written.
    const QString address =
        QStringLiteral("http://") + server.address() + QStringLiteral("/头像.png");
    ImageLoadHelper loader;
    Answers a;
    loader.loadBytes(address, &caller, a.callback(), true);
    ASSERT_TRUE(waitForAnswers(a, 1));
    EXPECT_TRUE(a.only().picture);
    EXPECT_TRUE(QFile::exists(
        root.filePath(QStringLiteral("halvex/cache/") + ImageLoadHelper::cacheFileName(address))));
}

TEST_F(ImageLoadHelperTest, RequestsForOneAddressJoinOneDownload) {
    const QByteArray body = png(Qt::blue);
    Reply reply = Reply::bytes(body, "image/png");
    // Holding the reply keeps the download under way until all three requests have been made.
    reply.hold = true;
    server.route(QStringLiteral("/joined.png"), reply);
    const QString address = url(QStringLiteral("/joined.png"));
    ImageLoadHelper loader;

    Answers a, b, raw;
    // Filled by the first two callbacks, to show that waiters are answered in the order they
    // asked.
    std::vector<char> order;
    loader.loadBytes(address, &caller, [&](const ImageLoadHelper::Answer& x) {
        order.push_back('a');
        a.got.push_back(x);
    });
    // Only the joined request asks for the disk: the file is still written once.
    loader.loadBytes(
        address, &caller,
        [&](const ImageLoadHelper::Answer& x) {
            order.push_back('b');
            b.got.push_back(x);
        },
        true, false, false);
    loader.loadBytes(address, &caller, raw.callback(), false, true);
    ASSERT_TRUE(server.waitForRequests(1));
    settle();
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(a.got.empty() && b.got.empty() && raw.got.empty());

    server.releaseHeld();
    // The raw request was the last to join, so once it has its answer the other two have theirs.
    ASSERT_TRUE(waitForAnswers(raw, 1));
    ASSERT_TRUE(a.only().picture);
    EXPECT_EQ(a.only().picture.get(), b.only().picture.get());
    EXPECT_EQ(order, (std::vector<char>{'a', 'b'}));
    EXPECT_EQ(*raw.only().bytes, body);
    // The first write makes the missing cache folders.
    EXPECT_EQ(cacheOf(address).read(), body);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(ImageLoadHelperTest, DiskCopyOfTheAnnouncedSizeIsUsedWithoutDownloadingTheBody) {
    // Same length, other content: the answer shows where the picture came from.
    const QByteArray onDisk = bmp(Qt::red);
    const QByteArray onServer = bmp(Qt::yellow);
    ASSERT_EQ(onDisk.size(), onServer.size());
    server.route(QStringLiteral("/same.bmp"), Reply::bytes(onServer, "image/bmp"));
    const QString address = url(QStringLiteral("/same.bmp"));
    ASSERT_TRUE(cacheOf(address).write(onDisk));

    // A fresh loader for each round, since one that holds the picture would answer from memory
    // without looking at the disk.
    for (const bool cacheToSD : {false, true}) {
        SCOPED_TRACE(cacheToSD);
        ImageLoadHelper loader;
        Answers a;
        loader.loadBytes(address, &caller, a.callback(), cacheToSD);
        ASSERT_TRUE(waitForAnswers(a, 1));
        EXPECT_EQ(colourOf(a.only().picture), QColor(Qt::red).rgb());
        // Nothing was written over the copy that was trusted.
        EXPECT_EQ(cacheOf(address).read(), onDisk);
    }
    // One request for each loader: the size to compare with is known only from the server's
    // headers, so even a good copy costs a request.
    EXPECT_EQ(server.requests().size(), 2);
}

struct MismatchCase {
    const char* name;
    std::optional<QByteArray> onDisk; // none: no cache file
    // When false, the server sends no length, so there is nothing to compare the cached copy with.
    bool contentLength;
};

void PrintTo(const MismatchCase& c, std::ostream* os) {
    *os << c.name;
}

class DiskMismatch : public ImageLoadHelperTest,
                     public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(DiskMismatch, DownloadsTheWholePictureAndReplacesTheCopyWhenAsked) {
    const auto& c = GetParam();
    const QByteArray onServer = bmp(Qt::yellow);
    Reply reply = Reply::bytes(onServer, "image/bmp");
    reply.contentLength = c.contentLength;
    server.route(QStringLiteral("/changed.bmp"), reply);
    const QString address = url(QStringLiteral("/changed.bmp"));
    // A planted copy must really be written, otherwise the case would pass as one without a file.
    if (c.onDisk) {
        ASSERT_TRUE(cacheOf(address).write(*c.onDisk));
    }

    ImageLoadHelper loader;
    Answers a;
    loader.loadBytes(address, &caller, a.callback(), true);
    ASSERT_TRUE(waitForAnswers(a, 1));
    EXPECT_EQ(colourOf(a.only().picture), QColor(Qt::yellow).rgb());
    EXPECT_EQ(cacheOf(address).read(), onServer);
    // The request that brought the size also delivers the body; a mismatch does not cost a second
    // one.
    EXPECT_EQ(server.requests().size(), 1);
}

// A side of 8 instead of 16 gives a smaller BMP. The last copy has exactly the server's size and
// still must not be used, because no length was announced to confirm it.
INSTANTIATE_TEST_SUITE_P(
    Loader, DiskMismatch,
    ::testing::Values(MismatchCase{"OtherSize", encode(Qt::red, "BMP", 8), true},
                      MismatchCase{"NoFile", std::nullopt, true},
                      MismatchCase{"EmptyFile", QByteArray(), true},
                      MismatchCase{"SameSizeButNoLengthAnnounced", bmp(Qt::red), false}));

// Switching the size compare off makes a cached file enough by itself: it is shown even though the
// server would now send another picture.
TEST_F(ImageLoadHelperTest, TrustedWithoutCompareANonEmptyCopyNeedsNoNetwork) {
    server.route(QStringLiteral("/tile.png"), Reply::bytes(png(Qt::yellow), "image/png"));
    const QString address = url(QStringLiteral("/tile.png"));

    // Written by an earlier request; this one does not ask for the disk and still uses it.
    ASSERT_TRUE(cacheOf(address).write(png(Qt::red)));
    ImageLoadHelper loader;
    Answers hit;
    loader.loadBytes(address, &caller, hit.callback(), false, false, false);
    ASSERT_EQ(hit.got.size(), 1u); // before loadBytes returned
    EXPECT_EQ(colourOf(hit.got[0].picture), QColor(Qt::red).rgb());
    settle();
    EXPECT_TRUE(server.requests().isEmpty());

    // An empty file is not trusted.
    const QString other = url(QStringLiteral("/tile.png?v=2"));
    ASSERT_TRUE(cacheOf(other).write({}));
    Answers miss;
    loader.loadBytes(other, &caller, miss.callback(), true, false, false);
    ASSERT_TRUE(waitForAnswers(miss, 1));
    EXPECT_EQ(colourOf(miss.only().picture), QColor(Qt::yellow).rgb());
    // The first half of the test made no request, so this counts the second half alone.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(cacheOf(other).read(), png(Qt::yellow));
}

TEST_F(ImageLoadHelperTest, ABrokenDiskCopyIsDeletedAndFetchedOnce) {
    const QByteArray good = png(Qt::green);
    server.route(QStringLiteral("/cut.png"), Reply::bytes(good, "image/png"));
    const QString address = url(QStringLiteral("/cut.png"));
    // Half a PNG is not empty, so the loader accepts the file at first and finds out only when
    // decoding it.
    ASSERT_TRUE(cacheOf(address).write(good.left(good.size() / 2)));

    // Without the disk request the broken copy is only deleted ...
    ImageLoadHelper loader;
    Answers a;
    loader.loadBytes(address, &caller, a.callback(), false, false, false);
    ASSERT_TRUE(waitForAnswers(a, 1));
    EXPECT_EQ(colourOf(a.only().picture), QColor(Qt::green).rgb());
    EXPECT_EQ(cacheOf(address).exists(), -1);
    EXPECT_EQ(server.requests().size(), 1);

    // ... with it, the good copy takes its place.
    ASSERT_TRUE(cacheOf(address).write(good.left(good.size() / 2)));
    // The first loader now holds the good picture in memory and would not look at the disk again.
    ImageLoadHelper second;
    Answers b;
    second.loadBytes(address, &caller, b.callback(), true, false, false);
    ASSERT_TRUE(waitForAnswers(b, 1));
    EXPECT_TRUE(b.only().picture);
    EXPECT_EQ(cacheOf(address).read(), good);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(ImageLoadHelperTest, BytesThatAreNoPictureAreAnsweredRawButNeverAsAPicture) {
    const QByteArray junk("this is not a picture at all");
    server.route(QStringLiteral("/junk"), Reply::bytes(junk, "application/octet-stream"));
    const QString address = url(QStringLiteral("/junk"));
    ImageLoadHelper loader;

    // Asked for as raw bytes, so the loader does not need to decode them and also stores them on
    // disk.
    Answers raw;
    loader.loadBytes(address, &caller, raw.callback(), true, true);
    ASSERT_TRUE(waitForAnswers(raw, 1));
    EXPECT_EQ(raw.only().bytes, junk);
    // Raw bytes are cached as they came.
    EXPECT_EQ(cacheOf(address).read(), junk);

    // The held bytes are tried again and give no answer, without another download; a line
    // says why.
    LogCapture log;
    Answers picture;
    loader.loadBytes(address, &caller, picture.callback());
    settle();
    // Bytes that cannot be decoded produce no callback at all, not a null answer. A caller must
    // not count on being called in this case.
    EXPECT_TRUE(picture.got.empty());
    EXPECT_TRUE(log.contains("refused")) << log.all().toStdString();
    EXPECT_EQ(server.requests().size(), 1);

    // A picture request on the network does not put undecodable bytes in the cache.
    const QString fresh = url(QStringLiteral("/junk?again"));
    Answers none;
    loader.loadBytes(fresh, &caller, none.callback(), true);
    // The count covers the whole life of the server: the raw download was the first request and
    // this is the second.
    ASSERT_TRUE(server.waitForRequests(2));
    settle();
    EXPECT_TRUE(none.got.empty());
    EXPECT_EQ(cacheOf(fresh).exists(), -1);
}

struct FailureCase {
    const char* name;
    Reply reply;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the reply by value, so the change stays in the copy and the table can build its cases in
// one expression.
Reply withoutLength(Reply r) {
    r.contentLength = false;
    return r;
}
// The body stops after the given number of bytes although its full length was announced.
Reply cut(Reply r, int after) {
    r.cutAfter = after;
    return r;
}

class FailedDownload : public ImageLoadHelperTest,
                       public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailedDownload, AnswersNullToEveryWaiterCachesNothingAndIsRetriedLater) {
    Reply reply = GetParam().reply;
    // The reply waits until all three requests have joined, so one failure has to reach each of
    // them.
    reply.hold = true;
    server.route(QStringLiteral("/bad.png"), reply);
    const QString address = url(QStringLiteral("/bad.png"));
    // A copy that does not match: it must survive the failure untouched.
    ASSERT_TRUE(cacheOf(address).write("old"));
    ImageLoadHelper loader;

    Answers first, joined, raw;
    loader.loadBytes(address, &caller, first.callback(), true);
    loader.loadBytes(address, &caller, joined.callback(), true);
    loader.loadBytes(address, &caller, raw.callback(), true, true);
    ASSERT_TRUE(server.waitForRequests(1));
    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(raw, 1));
    for (const Answers* a : {&first, &joined, &raw})
        EXPECT_TRUE(a->only().isNull());
    EXPECT_EQ(cacheOf(address).read(), QByteArray("old"));

    // Nothing is held for the address: the next request downloads again.
    server.route(QStringLiteral("/bad.png"), Reply::bytes(png(Qt::green), "image/png"));
    Answers later;
    loader.loadBytes(address, &caller, later.callback());
    ASSERT_TRUE(waitForAnswers(later, 1));
    EXPECT_TRUE(later.only().picture);
    // The three joined requests shared the failed download, and the later one made its own.
    EXPECT_EQ(server.requests().size(), 2);
}

// 9 MiB is more than the loader accepts for one picture, with or without an announced length.
const QByteArray kHuge(9 * 1024 * 1024, 'x');

// The first case carries a valid picture, so only its status 404 can make it fail. The huge body
// comes twice: once its length can be refused from the headers, once it shows only while the bytes
// arrive.
INSTANTIATE_TEST_SUITE_P(
    Loader, FailedDownload,
    ::testing::Values(
        FailureCase{"NotFoundWithABody", Reply::bytes(png(Qt::red), "image/png", 404)},
        FailureCase{"ServerError", Reply::statusOnly(500)},
        FailureCase{"CutShort", cut(Reply::bytes(png(Qt::red), "image/png"), 10)},
        FailureCase{"HugeAnnounced", Reply::bytes(kHuge, "image/png")},
        FailureCase{"HugeUnannounced", withoutLength(Reply::bytes(kHuge, "image/png"))}));

TEST_F(ImageLoadHelperTest, AFailedCacheWriteStillAnswers) {
    server.route(QStringLiteral("/p.png"), Reply::bytes(png(Qt::green), "image/png"));
    // A plain file where the cache folder should be.
    QFile blocker(root.filePath(QStringLiteral("halvex")));
    // Creates an empty file called halvex, so the folder halvex/cache cannot be made.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    ImageLoadHelper loader;
    Answers a;
    loader.loadBytes(url(QStringLiteral("/p.png")), &caller, a.callback(), true);
    ASSERT_TRUE(waitForAnswers(a, 1));
    EXPECT_TRUE(a.only().picture);
    // The file in the way was neither written to nor replaced.
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0);
}

TEST_F(ImageLoadHelperTest, DisposeWhileDownloading) {
    Reply reply = Reply::bytes(png(Qt::green), "image/png");
    reply.hold = true;
    server.route(QStringLiteral("/late.png"), reply);
    server.route(QStringLiteral("/checked.png"), reply);
    const QString late = url(QStringLiteral("/late.png"));
    const QString checked = url(QStringLiteral("/checked.png"));

    // Both the loader and one context live on the heap, so the test can destroy them while the
    // downloads are still running.
    auto loader = std::make_unique<ImageLoadHelper>();
    auto goneCaller = std::make_unique<QObject>();
    Answers waiting, gone, atHeaders;
    // No size compare: the download runs to its end and then answers null.
    loader->loadBytes(late, &caller, waiting.callback(), true, false, false);
    loader->loadBytes(late, goneCaller.get(), gone.callback(), true, false, false);
    // Size compare: the download is dropped at its headers without an answer.
    loader->loadBytes(checked, &caller, atHeaders.callback(), true);
    // Two requests for three waiters, as the two for the first address share one download.
    ASSERT_TRUE(server.waitForRequests(2));

    loader->dispose();
    Answers afterDispose;
    // A disposed loader answers null inside the call, even for an address whose download it
    // started earlier.
    loader->loadBytes(late, &caller, afterDispose.callback());
    ASSERT_EQ(afterDispose.got.size(), 1u);
    EXPECT_TRUE(afterDispose.got[0].isNull());
    // Dropping the loader itself leaves the downloads to finish.
    loader.reset();
    // The context goes before its answer is due, so that callback must not run.
    goneCaller.reset();

    server.releaseHeld();
    ASSERT_TRUE(waitForAnswers(waiting, 1));
    EXPECT_TRUE(waiting.only().isNull());
    // The remaining waiters are expected to hear nothing, so the server and the queued events get
    // their turn before the checks.
    settle();
    EXPECT_TRUE(gone.got.empty());
    EXPECT_TRUE(atHeaders.got.empty());
    // Both requests had asked for the disk cache, yet a download that ends after dispose writes
    // nothing there.
    EXPECT_EQ(cacheOf(late).exists(), -1);
    EXPECT_EQ(cacheOf(checked).exists(), -1);
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(ImageLoadHelperTest, ACallbackMayDisposeTheLoaderOfItsOwnAnswer) {
    server.route(QStringLiteral("/a.png"), Reply::bytes(png(Qt::green), "image/png"));
    const QString address = url(QStringLiteral("/a.png"));
    // This loader belongs to RoomContext, so the dispose inside the callback hits the very loader
    // that is delivering the answer.
    auto* loader = RoomContext::getInstanceOfLoadHelper();
    Answers first, second;
    loader->loadBytes(address, &caller, [&](const ImageLoadHelper::Answer& a) {
        first.got.push_back(a);
        RoomContext::dispose();
    });
    loader->loadBytes(address, &caller, second.callback());
    ASSERT_TRUE(waitForAnswers(first, 1));
    // The picture is still usable after the loader was disposed, since the answer shares its
    // ownership.
    EXPECT_TRUE(first.only().picture);
    // The joined request comes after the dispose and is told so.
    ASSERT_EQ(second.got.size(), 1u);
    EXPECT_TRUE(second.got[0].isNull());
}

// The same test runs for each place that hands out a shared loader; a case supplies how to get it
// and how to dispose it.
struct HolderCase {
    const char* name;
    std::function<ImageLoadHelper*()> get;
    std::function<void()> dispose;
};

void PrintTo(const HolderCase& c, std::ostream* os) {
    *os << c.name;
}

class Holder : public ImageLoadHelperTest, public ::testing::WithParamInterface<HolderCase> {};

TEST_P(Holder, HandsOutOneLoaderAndAFreshOneAfterDispose) {
    const auto& h = GetParam();
    server.route(QStringLiteral("/h.png"), Reply::bytes(png(Qt::green), "image/png"));
    const QString address = url(QStringLiteral("/h.png"));

    ImageLoadHelper* loader = h.get();
    // Asking again gives the same loader, not a new one.
    EXPECT_EQ(h.get(), loader);
    Answers a;
    loader->loadBytes(address, &caller, a.callback());
    ASSERT_TRUE(waitForAnswers(a, 1));
    Answers held;
    h.get()->loadBytes(address, &caller, held.callback());
    // Answered inside the call, which shows that what the shared loader holds carries over from
    // one caller to the next.
    EXPECT_EQ(held.got.size(), 1u);

    // From here on the old pointer must not be used, so the loader is fetched through get again.
    h.dispose();
    h.dispose(); // harmless when empty
    Answers fresh;
    // Comparing pointers would prove little, because a new loader may be placed at the old
    // address. An empty memory and a second request show that it is fresh.
    h.get()->loadBytes(address, &caller, fresh.callback());
    EXPECT_TRUE(fresh.got.empty()); // nothing held any more
    ASSERT_TRUE(waitForAnswers(fresh, 1));
    EXPECT_TRUE(fresh.only().picture);
    EXPECT_EQ(server.requests().size(), 2);
    // Leaves no loader behind in the process-wide holder for later tests.
    h.dispose();
}

INSTANTIATE_TEST_SUITE_P(
    Areas, Holder,
    ::testing::Values(
        HolderCase{"Hall", &HallContext::getInstanceOfLoadHelper, &HallContext::dispose},
        HolderCase{"Room", &RoomContext::getInstanceOfLoadHelper, &RoomContext::dispose},
        HolderCase{"App", &AppContext::getInstanceOfImageLoadHelper, &AppContext::dispose}));

} // namespace
