#pragma once

#include "model/RoomObject.h"
#include "platform/core/ObservableList.h"
#include "utils/WebApiRequest.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class BusyIndicator;
class HallItemSelectEvent;
class HallRightGroupInnerClass0;
class QLabel;
class QScrollArea;
class Timer;

// The hall's right pane: the title of the current list, a status line, and a scrolled grid of
// room tiles. It loads rooms ten at a time (a region's first list, or a category page by page,
// the next page when the grid is pulled at its end), shows the recent rooms as the favourites,
// and mirrors what it shows into the chat session's hall state, so a hall built again shows
// the same rooms, title and pages without asking.
//
// Promises:
// - one room request at a time: a selection, a reset, a room request of the app and the hall's
//   leaving end the one under way, whose answer is then never heard;
// - the scroller is disabled while a request runs and enabled again when it ends;
// - every failure publishes HallIOErrorEvent; an answer without a room list only hides the
//   status line;
// - a room shows at most once; entries without a room number are skipped.
class HallRightGroup final : public QWidget {
    Q_OBJECT
public:
    static constexpr uint32_t PAGE_NUM = 10;
    static inline const QString kPath = QStringLiteral("orvane/api/w6_ktv/rooms_api.php");

    explicit HallRightGroup(QWidget* parent = nullptr);
    ~HallRightGroup() override;

    // The first fill, 200 ms from now.
    void show();
    // Empties the grid for another city: default title, loading text, status line shown.
    void reset();
    // The hall leaves the stage: no timer, no request, no tiles.
    void dispose();
    // Failure look: no busy indicator, the retry text.
    void onErrorHandle();
    // Loading look: busy indicator and the loading text.
    void onReloadHandle();

    // ---- state, for the hall and for tests ------------------------------------------------
    [[nodiscard]] const ObservableList<RoomObject>& rooms() const { return *_hallRoomArray; }
    [[nodiscard]] uint32_t curPage() const { return _curPage; }
    [[nodiscard]] uint32_t lastPage() const { return _lastPage; }
    [[nodiscard]] uint32_t sortID() const { return _sortID; }
    [[nodiscard]] const QString& title() const { return _title; }
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool isStatusShown() const;
    [[nodiscard]] bool isBusyShown() const;
    [[nodiscard]] bool isGridShown() const;
    // The shown list has no rooms and nothing is loading or failed.
    [[nodiscard]] bool isEmptyShown() const;
    [[nodiscard]] bool isScrollEnabled() const;
    [[nodiscard]] bool isRequestRunning() const { return m_request.isRunning(); }
    [[nodiscard]] std::vector<HallRightGroupInnerClass0*> tiles() const { return m_tiles; }
    [[nodiscard]] QScrollArea* scroller() const { return contextScroll; }

    // The next page, when there is one (what pulling the grid at its end does).
    void getRoomList();

    static inline const QString kLoadingText = QStringLiteral("正在获取信息......");
    static inline const QString kErrorText = QStringLiteral("获取失败,请点此重新获取");
    static inline const QString kDefaultTitle = QStringLiteral("热门房间");
    static inline const QString kFavouritesTitle = QStringLiteral("收藏的房间");
    static inline const QString kEmptyText = QStringLiteral("这里还没有房间");

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onStartShow();
    void listen();
    void stopListening();
    void hallItemSelectHandle(const HallItemSelectEvent& e);
    void showFavourites();
    void getLocalRoomList();
    void getInitList(uint32_t regionId);
    void send(const Json& record);
    void hallCompleteHandler(const WebApiRequest::Result& r);
    void endRequest();
    void clearRooms();
    void setGridShown(bool shown);
    void setStatus(bool shown, bool busy, const QString& text);
    void syncTiles();
    void layoutTiles();
    void updateTitle();
    void updateEmptyHint();

    std::shared_ptr<ObservableList<RoomObject>> _hallRoomArray;
    std::vector<uint32_t> _roomVector;
    uint32_t _curPage = 0;
    uint32_t _lastPage = 1;
    uint32_t _sortID = 0;
    QString _title = kDefaultTitle;
    bool _bScroll = false;
    bool m_listening = false;

    double m_scale = 1;
    std::unique_ptr<Timer> m_startTimer;
    WebApiRequest m_request;

    QWidget* titleContext = nullptr;
    QLabel* titleImag = nullptr;
    QLabel* m_titleLabel = nullptr;
    QWidget* statusGroup = nullptr;
    QLabel* requestLabel = nullptr;
    BusyIndicator* statusbusy = nullptr;
    QWidget* m_retryMark = nullptr;
    QScrollArea* contextScroll = nullptr;
    QWidget* roomDataGroup = nullptr;
    QWidget* m_emptyHint = nullptr;
    std::vector<HallRightGroupInnerClass0*> m_tiles;
};
