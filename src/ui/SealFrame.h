#pragma once

#include "chat/model/StampInfo.h"
#include "platform/core/ObservableList.h"
#include "ui/RecipientPickerPane.h"

#include <QStringList>

#include <vector>

class StampClickEvent;
class StampItemRenderer;
class TileGrid;

// The room's stamp pane ("印章"): the session's stamp catalogue as a grid; a tap stamps the
// chosen recipient at once, and when the balance at the tap covers the stamp's price the
// stamp is also reported to the native service. It installs the user list's filter only when
// shown.
class SealFrame : public RecipientPickerPane {
    Q_OBJECT
public:
    static inline const QString REFUSAL = QStringLiteral("不能向所有人盖章");

    // scale <= 0: the screen's factor. chat null: ktv_Chat::getInstance().
    explicit SealFrame(QWidget* parent = nullptr, double scale = -1, ktv_Chat* chat = nullptr);
    ~SealFrame() override;

    void release() override;

    [[nodiscard]] const QStringList& propTabBar() const { return _propTabBar; }
    [[nodiscard]] const std::vector<StampItemRenderer*>& tiles() const { return m_tiles; }

    TileGrid* stampDataGroup = nullptr;

protected:
    void creationComplete() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onTap(StampClickEvent& event);
    void syncTiles();

    ObservableList<StampInfo>* _stampArray;
    QStringList _propTabBar{QStringLiteral("印章")};
    std::vector<StampItemRenderer*> m_tiles;
};
