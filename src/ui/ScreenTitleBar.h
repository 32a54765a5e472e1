#pragma once

#include <QString>
#include <QWidget>

class CustomImageButton;

// The top bar of the screens that leave the hall for a while (member log-in, registration): the
// app's dark bar with a back control at the left and a caption in the middle.
class ScreenTitleBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int BAR_HEIGHT = 50; // design units
    static constexpr int BACK_WIDTH = 96;

    ScreenTitleBar(QWidget* parent, double scale, const QString& caption);

    [[nodiscard]] CustomImageButton* backButton() const { return m_back; }
    [[nodiscard]] int barHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CustomImageButton* m_back;
    QString m_caption;
    double m_scale;
};
