#pragma once

#include "skins/CustomListSkin.h"

#include <QListView>

class QGraphicsOpacityEffect;

// A list view dressed by CustomListSkin, with the skin's styles as properties.
//
// How to use it:
//     auto* list = new SkinnedListView(parent);
//     list->setModel(model);                 // or QListWidget-style models
//     list->setBorderVisible(false);         // insets follow: 1 with a border, 0 without
//     list->setContentBackgroundColor(QColor(0x202020));   // drawn at alpha 0.6
class SkinnedListView : public QListView {
    Q_OBJECT
public:
    explicit SkinnedListView(QWidget* parent = nullptr);

    [[nodiscard]] const CustomListSkin::Styles& styles() const { return m_styles; }
    void setBorderVisible(bool visible);
    void setBorderColor(const QColor& c);
    void setBorderAlpha(qreal a);
    void setContentBackgroundColor(const QColor& c);

    [[nodiscard]] CustomListSkin::State skinState() const;
    [[nodiscard]] qreal drawnAlpha() const;
    // The viewport's inset now, as the last layout pass set it.
    [[nodiscard]] QMargins viewportInsets() const { return viewportMargins(); }

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void layoutPass();

    CustomListSkin m_skin;
    CustomListSkin::Styles m_styles;
    QGraphicsOpacityEffect* m_opacity;
};
