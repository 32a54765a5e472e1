#pragma once

#include "skins/ButtonState.h"

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QString>

class QCheckBox;

// The skin of the chat input's private-message check box: a picture slot before the label,
// showing check_unselect (un_check) in the unselected states and check_select (check_check)
// in the selected ones. Only "over" while unselected moves the picture, to (1, 1).
//
// How to use it:
//     auto* box = new QCheckBox(QStringLiteral("私聊"), parent);
//     ImageCheckBoxSkin::attach(box);             // the box owns its skin
class ImageCheckBoxSkin : public QObject {
    Q_OBJECT
public:
    static inline const QString check_unselect = QStringLiteral(":/controls/check_unselect.svg");
    static inline const QString check_select = QStringLiteral(":/controls/check_select.svg");
    static constexpr int PICTURE_SIZE = 22;
    static constexpr int FONT_SIZE = 14;
    static constexpr int GAP = 5;

    struct Look {
        QString picture;
        QPoint offset;
    };
    [[nodiscard]] static Look look(ButtonState state);

    static ImageCheckBoxSkin* attach(QCheckBox* box, double scale = -1);

    [[nodiscard]] ButtonState currentState() const;
    void setLabelColor(const QColor& c);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ImageCheckBoxSkin(QCheckBox* box, double scale);
    void paint();

    QCheckBox* m_box;
    double m_scale;
    QColor m_labelColor = QColor(0x333333);
    bool m_over = false;
};
