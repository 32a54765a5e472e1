#pragma once

#include "component/Callout.h"
#include "component/SkinnedButton.h"
#include "skins/ButtonState.h"
#include "skins/CalloutButtonSkin.h"

#include <QColor>
#include <QPointer>

#include <memory>

// The drop-down chooser button of every picker: a button that opens an anchored pop-over
// (the skin's drop-down part, a Callout) holding the picker's content.
//
// How to use it:
//     auto* city = new CustomCalloutButton(parent);            // text picker skin by default
//     city->setText(QStringLiteral("北京"));                   // the current choice
//     city->setCalloutContent(siteList);                       // any widget; the callout owns it
//     connect(siteList, &SiteList::picked, [=](...) {          // the picker reacts itself:
//         city->setText(name); city->closeDropDown(); });
//     connect(city, &CustomCalloutButton::dropDownOpened, ...) // and dropDownClosed
// A tap opens the drop-down below the button; a tap outside it, Escape or closeDropDown()
// closes it. Other looks: setSkin(std::make_unique<ColorCalloutButtonSkin>()) (the chosen
// colour is the chromeColor), setSkin(std::make_unique<EmotionCalloutButtonSkin>()) (an
// emotion icon only). x_space and y_space widen the skin's padding. Texts are plain text.
class CustomCalloutButton : public SkinnedButton {
    Q_OBJECT
    Q_PROPERTY(quint32 x_space READ x_space WRITE setX_space NOTIFY x_spaceChanged)
    Q_PROPERTY(quint32 y_space READ y_space WRITE setY_space NOTIFY y_spaceChanged)
public:
    // scale < 0: the screen's factor.
    explicit CustomCalloutButton(QWidget* parent = nullptr, double scale = -1);
    ~CustomCalloutButton() override;

    [[nodiscard]] quint32 x_space() const { return m_xSpace; }
    void setX_space(quint32 v);
    [[nodiscard]] quint32 y_space() const { return m_ySpace; }
    void setY_space(quint32 v);

    // Styles read by the skins; invalid colours give the skin's own.
    [[nodiscard]] QColor chromeColor() const { return m_chromeColor; }
    void setChromeColor(const QColor& c);
    [[nodiscard]] QColor color() const { return m_color; }
    void setColor(const QColor& c);

    void setSkin(std::unique_ptr<CalloutButtonSkin> skin);
    [[nodiscard]] const CalloutButtonSkin& skin() const { return *m_skin; }

    // The drop-down's content; the callout takes it as its child.
    void setCalloutContent(QWidget* content);
    [[nodiscard]] QWidget* calloutContent() const { return m_content; }

    void openDropDown();
    void closeDropDown();
    [[nodiscard]] bool isDropDownOpen() const;
    [[nodiscard]] Callout* dropDown() const { return m_dropDown; }

    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    void x_spaceChanged();
    void y_spaceChanged();
    void dropDownOpened();
    void dropDownClosed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void makeDropDown();
    void stylesChanged();

    std::unique_ptr<CalloutButtonSkin> m_skin;
    QPointer<Callout> m_dropDown;
    QPointer<QWidget> m_content;
    double m_scale;
    QColor m_chromeColor;
    QColor m_color;
    quint32 m_xSpace = 0;
    quint32 m_ySpace = 0;
};
