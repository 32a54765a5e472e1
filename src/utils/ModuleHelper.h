#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// A notice about the open module: ready, error (with its text) or progress (bytes loaded and
// bytes in all). Its text form is the error text.
struct ModuleNotice {
    enum class Kind { Ready, Error, Progress };
    Kind kind = Kind::Ready;
    QString errorText;
    quint32 loaded = 0;
    quint32 total = 0;

    [[nodiscard]] QString toString() const { return errorText; }
};

// Loads one game module at a time from a file: reads the file whole, checks its bytes against
// the trusted maker keys (signature file beside it: the module's name plus ".sig"), and loads
// exactly those bytes into the application's code space on a later event-loop turn. A
// missing file or refused bytes are reported at once; a load is reported by one progress and
// the ready notice, or by the error notice. The module's code stays mapped after close.
class ModuleHelper : public QObject {
    Q_OBJECT
public:
    using NoticeFn = std::function<void(const ModuleNotice&)>;

    static constexpr qint64 kMaxModuleBytes = qint64(64) << 20;

    explicit ModuleHelper(QObject* parent = nullptr);
    ~ModuleHelper() override;

    // url is a file: address. True when the load has started; false (after the error notice)
    // when the file is missing or its bytes are refused.
    bool openModule(const QString& url, NoticeFn ready = {}, NoticeFn error = {},
                    NoticeFn progress = {});
    // Drops the visual instance, the bytes and the notice functions.
    void close(const QString& url = {});
    void dispose() {}

    [[nodiscard]] QObject* getVisualElement() const { return m_display.get(); }
    [[nodiscard]] bool isOpen() const { return !m_isRelease; }
    [[nodiscard]] const QString& currentKey() const { return m_currentKey; }

private:
    void load(quint64 generation);
    void fail(const QString& text);

    std::unique_ptr<QObject> m_display;
    QByteArray m_bytes;
    QString m_currentKey;
    bool m_isRelease = true;
    quint64 m_generation = 0;
    NoticeFn m_OnComplete;
    NoticeFn m_OnError;
    NoticeFn m_OnProgress;
};
