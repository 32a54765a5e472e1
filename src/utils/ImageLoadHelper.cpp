/*
 * Loads pictures by address for many callers at once, from memory, the disk cache or the network.
 * load() answers from the map, joins a download in flight or starts a new one; finishFromDisk()
 * and onFinished() both lead to finishWithBytes(), which stores the bytes, answers the waiters and
 * may write the cache file, while failures end in failAll(). Callbacks can run before load()
 * returns and can re-enter or drop the loader, so the map is settled before waiting callers are
 * answered.
 */
#include "utils/ImageLoadHelper.h"

#include "platform/core/Log.h"
#include "platform/net/UrlPolicy.h"
#include "utils/FileHelper.h"
#include "utils/PictureDownload.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QHash>
#include <QImageReader>
#include <QPointer>

#include <set>
#include <vector>

namespace {

struct Waiter {
    QPointer<QObject> context;
    // Tells a destroyed context from one never given, as the QPointer is null in both cases; only
    // a destroyed one silences the callback.
    bool bound = false;
    ImageLoadHelper::Callback callBack;
    bool cacheToSD = false;
    bool isByte = false;

    void answer(const ImageLoadHelper::Answer& a) const {
        if (bound && !context)
            return;
        if (callBack)
            callBack(a);
    }
};

FileHelper cacheFile(const QString& url) {
    return FileHelper(ImageLoadHelper::cacheFileName(url), ImageLoadHelper::NATIVE_PATH);
}

ImageLoadHelper::Picture decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader's default allocation limit stays on: a small file must not claim gigabytes.
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        qCInfo(logWeb).noquote() << "a picture of" << bytes.size()
                                 << "bytes was refused:" << reader.errorString();
        return nullptr;
    }
    return std::make_shared<const QImage>(std::move(image));
}

// endNetwork() can run inside a signal of the very download it drops, so the object must outlive
// that call.
struct DeleteLater {
    void operator()(QObject* o) const { o->deleteLater(); }
};

} // namespace

// Lives as long as the loader or any download it started, so that a download finishing after
// the loader was dropped still finds its waiters.
struct ImageLoadHelper::Impl : std::enable_shared_from_this<Impl> {
    struct Download {
        QString url;
        std::unique_ptr<PictureDownload, DeleteLater> net;
        std::vector<Waiter> waiters;
        // Limits the retry after an undecodable cache file to one, so the load cannot loop.
        bool triedNetworkAfterDisk = false;
    };
    using DownloadPtr = std::shared_ptr<Download>;

    // Per address: the download in flight, or the bytes received and their decoded picture.
    struct Entry {
        // While this is set, bytes is empty; once it is reset, bytes holds a value, which
        // deliverHeld() relies on.
        DownloadPtr download;
        std::optional<QByteArray> bytes;
        Picture picture;
    };

    QHash<QString, Entry> map;
    std::set<DownloadPtr> inFlight;
    bool disposed = false;

    void load(const QString& url, Waiter waiter, bool needCompare);
    void deliverHeld(Entry& entry, const Waiter& waiter);
    void startNetwork(const DownloadPtr& d, bool compare);
    void endNetwork(const DownloadPtr& d);
    void onHeaders(const DownloadPtr& d, qint64 announced);
    void onFinished(const DownloadPtr& d, bool ok, const QByteArray& body);
    void finishFromDisk(const DownloadPtr& d);
    void finishWithBytes(const DownloadPtr& d, const QByteArray& bytes, bool fromDisk);
    void failAll(const DownloadPtr& d);
};

void ImageLoadHelper::Impl::load(const QString& url, Waiter waiter, bool needCompare) {
    if (url.isEmpty() || disposed) {
        waiter.answer({});
        return;
    }
    // Addresses in the map passed the check when they were first asked for.
    auto it = map.find(url);
    if (it != map.end()) {
        if (it->download)
            it->download->waiters.push_back(std::move(waiter));
        else
            deliverHeld(*it, waiter);
        return;
    }
    if (!urlpolicy::checked(url)) {
        waiter.answer({});
        return;
    }
    auto d = std::make_shared<Download>();
    d->url = url;
    d->waiters.push_back(std::move(waiter));
    // Must come before either start below, since finishWithBytes() accepts only a download the map
    // still names.
    map.insert(url, Entry{d, std::nullopt, nullptr});
    if (!needCompare && cacheFile(url).exists() > 0) {
        finishFromDisk(d);
        return;
    }
    startNetwork(d, needCompare);
}

void ImageLoadHelper::Impl::deliverHeld(Entry& entry, const Waiter& waiter) {
    if (waiter.isByte) {
        waiter.answer({nullptr, entry.bytes});
        return;
    }
    // Bytes fetched only for byte waiters are decoded here on the first picture request, then
    // kept.
    if (!entry.picture)
        entry.picture = decode(*entry.bytes);
    if (entry.picture)
        waiter.answer({entry.picture, std::nullopt});
}

void ImageLoadHelper::Impl::startNetwork(const DownloadPtr& d, bool compare) {
    const auto url = urlpolicy::checked(d->url);
    d->net.reset(new PictureDownload(*url));
    inFlight.insert(d);
    // The handlers hold the loader's state, so a loader dropped meanwhile still answers.
    auto self = shared_from_this();
    if (compare)
        QObject::connect(d->net.get(), &PictureDownload::headersReceived, d->net.get(),
                         [self, d](qint64 announced) { self->onHeaders(d, announced); });
    QObject::connect(d->net.get(), &PictureDownload::finished, d->net.get(),
                     [self, d](bool ok, const QByteArray& body) { self->onFinished(d, ok, body); });
}

void ImageLoadHelper::Impl::endNetwork(const DownloadPtr& d) {
    if (d->net) {
        // Comes first so that abort() cannot call back into the loader; it also drops the
        // handlers, which hold d while d owns the download.
        d->net->disconnect();
        d->net->abort();
        d->net.reset();
    }
    inFlight.erase(d);
}

void ImageLoadHelper::Impl::onHeaders(const DownloadPtr& d, qint64 announced) {
    auto keep = shared_from_this();
    if (disposed) {
        d->waiters.clear();
        endNetwork(d);
        return;
    }
    // A cache file of exactly the announced size counts as current: announced 2048 and 2048 on
    // disk end the transfer, while 0, a negative or another size lets it run on.
    if (announced <= 0 || cacheFile(d->url).exists() != announced)
        return;
    endNetwork(d);
    finishFromDisk(d);
}

void ImageLoadHelper::Impl::onFinished(const DownloadPtr& d, bool ok, const QByteArray& body) {
    // endNetwork() drops the handlers that hold this state, so it needs an owner until the method
    // ends.
    auto keep = shared_from_this();
    endNetwork(d);
    if (disposed || !ok) {
        failAll(d);
        return;
    }
    finishWithBytes(d, body, false);
}

void ImageLoadHelper::Impl::finishFromDisk(const DownloadPtr& d) {
    auto bytes = cacheFile(d->url).read();
    if (!bytes) {
        // The file went away since it was looked at; nobody should wait for it.
        startNetwork(d, false);
        return;
    }
    finishWithBytes(d, *bytes, true);
}

void ImageLoadHelper::Impl::finishWithBytes(const DownloadPtr& d, const QByteArray& bytes,
                                            bool fromDisk) {
    auto it = map.find(d->url);
    // After clean() the entry is gone or belongs to a newer request; these waiters then get an
    // empty answer.
    if (it == map.end() || it->download != d) {
        failAll(d);
        return;
    }
    bool wantsPicture = false;
    bool wantsWrite = false;
    for (const auto& w : d->waiters)
        wantsPicture = wantsPicture || !w.isByte;
    Picture picture = wantsPicture ? decode(bytes) : nullptr;

    if (wantsPicture && !picture && fromDisk && !d->triedNetworkAfterDisk) {
        // A damaged cache copy would otherwise be trusted for ever.
        cacheFile(d->url).remove();
        d->triedNetworkAfterDisk = true;
        startNetwork(d, false);
        return;
    }
    // Disk bytes are not written back. For received ones a caching byte waiter is enough, but a
    // caching picture waiter counts only if the decoding worked.
    if (!fromDisk)
        for (const auto& w : d->waiters)
            wantsWrite = wantsWrite || (w.cacheToSD && (w.isByte || picture));

    // Settled before the callbacks, so a load() made from one finds held bytes instead of joining
    // a finished download.
    it->download.reset();
    it->bytes = bytes;
    it->picture = picture;

    // Callbacks may re-enter the loader or drop it: work only on local copies from here on.
    auto keep = shared_from_this();
    const std::vector<Waiter> waiters = std::move(d->waiters);
    for (const auto& w : waiters) {
        if (disposed)
            w.answer({});
        else if (w.isByte)
            w.answer({nullptr, bytes});
        else if (picture)
            w.answer({picture, std::nullopt});
    }
    if (wantsWrite)
        (void)cacheFile(d->url).write(bytes);
}

void ImageLoadHelper::Impl::failAll(const DownloadPtr& d) {
    auto it = map.find(d->url);
    // Erased before answering so that a callback can ask again and start afresh; a newer download
    // under the same address stays.
    if (it != map.end() && it->download == d)
        map.erase(it);
    const std::vector<Waiter> waiters = std::move(d->waiters);
    for (const auto& w : waiters)
        w.answer({});
}

ImageLoadHelper::ImageLoadHelper()
    : m_impl(std::make_shared<Impl>()) {}

ImageLoadHelper::~ImageLoadHelper() {
    dispose();
}

void ImageLoadHelper::loadBytes(const QString& url, QObject* context, Callback callBack,
                                bool cacheToSD, bool isByte, bool needCompare) {
    // The callback may destroy this object; the state stays alive for the call.
    const auto impl = m_impl;
    impl->load(url, Waiter{context, context != nullptr, std::move(callBack), cacheToSD, isByte},
               needCompare);
}

// Running downloads go on, but find no entry of their own at the end and answer empty.
void ImageLoadHelper::clean() {
    m_impl->map.clear();
}

void ImageLoadHelper::dispose() {
    // Never reset, so later loads on this object answer empty at once.
    m_impl->disposed = true;
    clean();
}

// The hash gives 32 hexadecimal digits whatever the address holds, so the name has no separator
// FileHelper would refuse.
QString ImageLoadHelper::cacheFileName(const QString& url) {
    return QString::fromLatin1(
        QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Md5).toHex());
}
