#pragma once

#include "platform/core/EventDispatcher.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QBuffer;
class QMovie;
class PictureDownload;

// An animated GIF fetched from an address and shown fitted to the element's width: never
// enlarged, centred horizontally, its bottom edge on the element's bottom edge (a GIF tall for
// its width reaches above the top, where the element clips it).
//
// - url: setting a null text is ignored and keeps the address.
// - load(): releases any earlier player, then fetches url (http and https only, through
//   PictureDownload: no disk cache, 8 MB at most) into a new player. When the GIF has been
//   read (a width above 0), COMPLETE is dispatched on dispatcher() first, then the player is
//   shown and fitted. A failed download, a non-GIF or a GIF of width 0 leaves the element
//   empty with no COMPLETE.
// - Resizing refits a shown player at once; before that it only stores the size.
// - release(): stops and drops the player; load() may follow.
//
// How to use it:
//     auto* gif = new GIFVisualElement(parent);
//     gif->resize(40, 40);
//     gif->setUrl(entry._PropsIco);
//     gif->load();
class GIFVisualElement : public QWidget {
    Q_OBJECT
public:
    static inline const QString COMPLETE = QStringLiteral("complete");

    struct Fit {
        double s = 1;
        double x = 0;
        double y = 0;
    };
    // The fit of a GIF of size gif in an element of size element; nothing for a GIF of width 0.
    [[nodiscard]] static std::optional<Fit> fit(const QSizeF& element, const QSizeF& gif);

    explicit GIFVisualElement(QWidget* parent = nullptr);
    ~GIFVisualElement() override;

    [[nodiscard]] const QString& url() const { return m_url; }
    void setUrl(const QString& url);
    // Take the bytes from the room's picture loader (each address downloaded once per room)
    // instead of a download of its own. Applies from the next load().
    void setUseRoomLoader(bool use) { m_useRoomLoader = use; }

    void load();
    void release();
    // A new element with the same address, already loading.
    [[nodiscard]] std::unique_ptr<GIFVisualElement> clone() const;

    [[nodiscard]] EventDispatcher& dispatcher() { return m_dispatcher; }

    // A player exists (loading or shown).
    [[nodiscard]] bool hasPlayer() const { return m_player != nullptr; }
    // The player is shown: its GIF arrived and is fitted.
    [[nodiscard]] bool isShowing() const { return m_showing; }
    [[nodiscard]] QSize gifSize() const { return m_gifSize; }
    // The player's fit for the element's size now (a hidden element gets no resize events).
    [[nodiscard]] Fit currentFit() const;
    [[nodiscard]] QMovie* movie() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Player;
    void onGIFPlayerComplete();
    void resetScale();

    EventDispatcher m_dispatcher;
    QString m_url;
    std::unique_ptr<Player> m_player;
    QSize m_gifSize;
    bool m_showing = false;
    bool m_completing = false;
    bool m_useRoomLoader = false;
};
