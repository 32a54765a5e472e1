#pragma once

#include "model/RoomObject.h"
#include "utils/ImageLoadHelper.h"

#include <QWidget>

// A room tile of the hall's grid: the room's picture, its name, its users and its host's nick.
// A tap anywhere on it runs onTap(); "down" is the pressed look.
//
// Given a room, it asks the hall's picture loader for the room's picture (kept on disk; the disk
// copy compared with the server only while the room's _load is still true, which it then
// clears). A picture is taken only while the tile still shows that room.
class HallRoomItemRenderer : public QWidget {
    Q_OBJECT
public:
    explicit HallRoomItemRenderer(QWidget* parent = nullptr);
    ~HallRoomItemRenderer() override;

    void setRoom(RoomObjectPtr room);
    [[nodiscard]] const RoomObjectPtr& room() const { return m_room; }
    [[nodiscard]] bool hasCover() const { return coverImg != nullptr; }
    [[nodiscard]] bool isDown() const { return m_down; }

    // The room's picture address under the web root.
    [[nodiscard]] static QString pictureUrl(uint32_t roomId);

    // Design sizes.
    static constexpr int kTileHeight = 180;
    static constexpr int kPictureX = 12;
    static constexpr int kRowHeight = 30;
    static constexpr int kIconWidth = 20;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    // The room was tapped; the default publishes nothing.
    virtual void onTap() {}

    ImageLoadHelper::Picture coverImg;

private:
    void setDown(bool down);

    RoomObjectPtr m_room;
    double m_scale = 1;
    bool m_down = false;
};
