#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Loads pictures by address for one area of the app, once per address while the loader lives:
// from its memory, from the disk cache or from the network. Requests for an address being
// downloaded join that download.
//
// Promises:
// - an answer is the decoded picture, the raw bytes (isByte) or null; the callback runs at most
//   once, and never after its context object was destroyed;
// - the answer may come before loadBytes returns: for an empty or unacceptable address (null),
//   for a held picture (the same picture object every time) and for a disk copy trusted
//   without a size compare;
// - only http and https addresses are fetched; anything else answers null without any I/O;
// - a download that fails, answers non-2xx or grows above PictureDownload::MAX_BYTES answers
//   null to every waiting request and is not cached; a later request downloads again;
// - with cacheToSD, bytes that downloaded (and decoded, unless raw bytes were asked for) are
//   written to "halvex/cache/<md5 of the address>" whole or not at all;
// - a disk copy is trusted when its size equals the announced size (needCompare) or, when the
//   caller asks, whenever it is not empty; one that fails to decode is deleted and the picture
//   fetched from the network once; one that vanished before it was read falls back to the
//   network;
// - bytes that do not decode as a picture get no answer, as often as they are asked for;
// - after dispose() held pictures are gone, a download in flight answers null when it
//   finishes (or nothing, when it is aborted at its headers) and new requests answer null.
//   Destroying the loader disposes it; that may happen at any time, even inside a callback.
class ImageLoadHelper {
public:
    using Picture = std::shared_ptr<const QImage>;

    struct Answer {
        Picture picture;                 // set for a decoded picture
        std::optional<QByteArray> bytes; // set for raw bytes
        [[nodiscard]] bool isNull() const { return !picture && !bytes; }
    };
    using Callback = std::function<void(const Answer&)>;

    static inline const QString NATIVE_PATH = QStringLiteral("halvex/cache/");

    ImageLoadHelper();
    ~ImageLoadHelper();
    ImageLoadHelper(const ImageLoadHelper&) = delete;
    ImageLoadHelper& operator=(const ImageLoadHelper&) = delete;

    // context: the callback is dropped once this object is destroyed (null: never dropped).
    void loadBytes(const QString& url, QObject* context, Callback callBack, bool cacheToSD = false,
                   bool isByte = false, bool needCompare = true);

    // Unloads every held picture and byte array; only dispose() needs it.
    void clean();
    void dispose();

    // The cache file name of an address: the MD5 of its UTF-8 text as given, 32 lowercase hex.
    [[nodiscard]] static QString cacheFileName(const QString& url);

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};
