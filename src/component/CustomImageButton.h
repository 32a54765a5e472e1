#pragma once

#include "component/SkinnedButton.h"
#include "skins/ButtonState.h"
#include "skins/CustomImageButtonSkin.h"

#include <QString>

// A picture button: a picture and a label colour per state (up, pressed, disabled), an
// optional drop shadow and a "new" mark. Drawn by CustomImageButtonSkin.
//
// How to use it:
//     auto* help = new CustomImageButton(parent);          // scale from the screen's size
//     help->setImage(":/hall/help_up.svg");                 // up (and over) picture
//     help->setSelectimage(":/hall/help_down.svg");         // pressed picture
//     help->setDisableimage(":/hall/help_off.svg");         // disabled picture
//     help->setText(QStringLiteral("帮助"));                // optional label, drawn centred
//     help->setLabelcolor(0xFFFFFF);                        // 0xRRGGBB per state
//     help->setFontSize(14);                                // design size, scaled
//     help->setBdistance(true);                             // picture and label cast a shadow
//     connect(help, &QAbstractButton::clicked, ...);
//     help->tipNew();                                        // shows the mark for good
// Pictures are resource or file paths (SVG or raster), fitted into the button keeping their
// proportions. Without any picture the skin draws its own rounded gradient face, so a label
// alone gives a finished button. Give the button its size in layout (design size x scale());
// sizeHint() is the up picture's own size, scaled. The label is always plain text.
class CustomImageButton : public SkinnedButton {
    Q_OBJECT
    Q_PROPERTY(QString image READ image WRITE setImage)
    Q_PROPERTY(QString selectimage READ selectimage WRITE setSelectimage)
    Q_PROPERTY(QString disableimage READ disableimage WRITE setDisableimage)
    Q_PROPERTY(quint32 labelcolor READ labelcolor WRITE setLabelcolor)
    Q_PROPERTY(quint32 labeldowncolor READ labeldowncolor WRITE setLabeldowncolor)
    Q_PROPERTY(quint32 labeldisable READ labeldisable WRITE setLabeldisable)
    Q_PROPERTY(quint32 fontSize READ fontSize WRITE setFontSize)
    Q_PROPERTY(bool bdistance READ bdistance WRITE setBdistance)
    Q_PROPERTY(bool bTipNew READ bTipNew NOTIFY bTipNewChanged)
public:
    // scale < 0: the screen's factor.
    explicit CustomImageButton(QWidget* parent = nullptr, double scale = -1);

    [[nodiscard]] const QString& image() const { return m_image; }
    void setImage(const QString& v);
    [[nodiscard]] const QString& selectimage() const { return m_selectimage; }
    void setSelectimage(const QString& v);
    [[nodiscard]] const QString& disableimage() const { return m_disableimage; }
    void setDisableimage(const QString& v);
    [[nodiscard]] quint32 labelcolor() const { return m_labelcolor; }
    void setLabelcolor(quint32 v);
    [[nodiscard]] quint32 labeldowncolor() const { return m_labeldowncolor; }
    void setLabeldowncolor(quint32 v);
    [[nodiscard]] quint32 labeldisable() const { return m_labeldisable; }
    void setLabeldisable(quint32 v);
    [[nodiscard]] quint32 fontSize() const { return m_fontSize; }
    void setFontSize(quint32 v);
    [[nodiscard]] bool bdistance() const { return m_bdistance; }
    void setBdistance(bool v);
    [[nodiscard]] bool bTipNew() const { return m_bTipNew; }

    // Shows the new-item mark; nothing clears it.
    void tipNew();

    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] const CustomImageButtonSkin& skin() const { return m_skin; }

    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    void bTipNewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void changed();

    CustomImageButtonSkin m_skin;
    double m_scale;
    QString m_image;
    QString m_selectimage;
    QString m_disableimage;
    quint32 m_labelcolor = 0xFFFFFF;
    quint32 m_labeldowncolor = 0xFFF2C4;
    quint32 m_labeldisable = 0xE4E4E4;
    quint32 m_fontSize = 14;
    bool m_bdistance = false;
    bool m_bTipNew = false;
};
