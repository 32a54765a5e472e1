#pragma once

#include "platform/ui/StageWidget.h"

#include <QString>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The look shared by the app's pop-up panels: a rounded card with a coloured title bar and a
// content area below it. Sizes are design units times the stage's scale factor.
class TitledPanel : public StageWidget {
    Q_OBJECT
public:
    explicit TitledPanel(const QString& title, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    [[nodiscard]] QString title() const;
    // Lays out the content under the title bar.
    [[nodiscard]] QVBoxLayout* content() const { return m_content; }
    [[nodiscard]] double scale() const { return m_scale; }
    [[nodiscard]] int px(double designUnits) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title;
    QVBoxLayout* m_content;
    double m_scale;
};

namespace panelstyle {

enum class Button { Primary, Secondary, Link };

// A push button in the app's style, with its caption as plain text. Height in pixels.
[[nodiscard]] QPushButton* makeButton(const QString& caption, Button kind, int height,
                                      QWidget* parent = nullptr);
// A label that never interprets its text as markup.
[[nodiscard]] QLabel* makeLabel(const QString& text, int pixelSize, const QString& color,
                                QWidget* parent = nullptr);

} // namespace panelstyle
