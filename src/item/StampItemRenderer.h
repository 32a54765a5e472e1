#pragma once

#include "chat/model/StampInfo.h"
#include "item/PressableTile.h"

#include <QImage>

#include <memory>

class QLabel;

// One tile of the stamp grid, 40 x 50 times the scale: the stamp's picture above its name. A
// tap publishes StampClickEvent with the stamp's group and id as decimal texts, its price and
// name. The picture comes through the room's picture loader, stored to the disk cache; an
// answer is shown only while the tile still shows the entry it was asked for, and an answer
// without a picture leaves the picture the tile had.
class StampItemRenderer : public PressableTile {
    Q_OBJECT
public:
    static constexpr int WIDTH = 40;
    static constexpr int HEIGHT = 50;
    static constexpr int LABEL_HEIGHT = 14;

    explicit StampItemRenderer(double scale, QWidget* parent = nullptr);

    void setData(std::shared_ptr<StampInfo> entry);
    [[nodiscard]] const std::shared_ptr<StampInfo>& data() const { return m_entry; }
    void tap() override;

    [[nodiscard]] const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_scale;
    std::shared_ptr<StampInfo> m_entry;
    QImage m_picture;
    QLabel* m_name = nullptr;
    quint64 m_generation = 0;
};
