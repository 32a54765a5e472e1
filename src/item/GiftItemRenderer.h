#pragma once

#include "model/GiftObject.h"

#include "item/PressableTile.h"

class GIFVisualElement;
class QLabel;

// One tile of the gift and prop grids: the entry's GIF icon above its name and price. A tap
// publishes GiftClickEvent by the entry's kind (1 a gift, 2 a prop, any other nothing).
//
// Each new entry releases the tile's player before loading the next, so a tile holds at most
// one; an entry without an icon address shows no picture. While the pointer holds the tile
// down it is filled with the pressed colour.
class GiftItemRenderer : public PressableTile {
    Q_OBJECT
public:
    static constexpr int GIFT_IMAGE_HEIGHT = 40;
    // Design size of a tile.
    static constexpr int WIDTH = 70;
    static constexpr int HEIGHT = 82;

    explicit GiftItemRenderer(double scale, QWidget* parent = nullptr);
    ~GiftItemRenderer() override;

    void setData(GiftObjectPtr entry);
    [[nodiscard]] const GiftObjectPtr& data() const { return m_entry; }
    // What a tap does.
    void tap() override;

    [[nodiscard]] QString nameText() const;

    GIFVisualElement* gifPlayer = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double m_scale;
    GiftObjectPtr m_entry;
    QLabel* m_name = nullptr;
    QLabel* m_price = nullptr;
};
