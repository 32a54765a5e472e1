#pragma once

#include "model/GiftObject.h"
#include "platform/core/ObservableList.h"
#include "ui/RecipientPickerPane.h"

#include <QString>

#include <cstdint>
#include <vector>

class GiftClickEvent;
class GiftItemRenderer;
class QStringListModel;
class TileGrid;

// The common part of the gift and prop panes: a grid of the catalogue's tiles following the
// list as it changes, the count picker of nine counts and the handler of the pane's tap type.
// A tap gives the item at once to the recipient with the chosen count; recipient and count
// stay for the next tap.
class GiftGridPane : public RecipientPickerPane {
    Q_OBJECT
public:
    struct CountRow {
        const char* name; // UTF-8
        uint32_t count;
    };
    static const std::vector<CountRow>& giftCountArray();

    ~GiftGridPane() override;

    void release() override;

    [[nodiscard]] const QString& giftCountString() const { return _giftCountString; }
    [[nodiscard]] uint32_t giftCountNumber() const { return _giftCount; }
    // Acts as the user settling the count drop-down on this row.
    void pickCount(int row);
    // The tiles in the list's order.
    [[nodiscard]] const std::vector<GiftItemRenderer*>& tiles() const { return m_tiles; }

    CustomCalloutButton* giftCount = nullptr;
    QListView* countList = nullptr;
    TileGrid* giftDataGroup = nullptr;

protected:
    // The given session, or the app's.
    [[nodiscard]] static ktv_Chat& sessionOf(ktv_Chat* chat);

    GiftGridPane(QWidget* parent, double scale, ktv_Chat* chat, QString title, QString refusal,
                 bool filterAtCreation, QString tapType, ObservableList<GiftObject>& catalogue);

    void creationComplete() override;
    [[nodiscard]] int barRows() const override;
    void layoutBar(int x, int y, int h) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onTap(GiftClickEvent& event);
    void syncTiles();

    QString m_tapType;
    ObservableList<GiftObject>* _giftArray;
    QString _giftCountString = QStringLiteral("1");
    uint32_t _giftCount = 1;
    QLabel* m_countCaption = nullptr;
    QStringListModel* m_countModel = nullptr;
    int m_countWidth = 0;
    std::vector<GiftItemRenderer*> m_tiles;
};
