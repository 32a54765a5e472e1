#pragma once

#include "platform/ui/StageWidget.h"

class QLabel;

// The upgrade download's progress badge: a small rounded rectangle with one label.
class UpgradePanel : public StageWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 40;

    explicit UpgradePanel(QWidget* parent = nullptr);

    void setText(const QString& text);
    [[nodiscard]] QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* label;
};
