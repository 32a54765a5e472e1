#pragma once

#include "platform/core/Json.h"

#include <QWidget>

#include <cstdint>

class CustomImageButton;
class QLabel;

// A row of the list editor: a user number, as the server sent it, and a delete button that
// publishes DELETE_BTN_CLICKED with that number on ListCalloutEvent::dispatcher().
class DeleteableItemRender : public QWidget {
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 50;

    DeleteableItemRender(const Json& data, double scale, QWidget* parent = nullptr);

    [[nodiscard]] uint32_t uin() const { return m_uin; }
    [[nodiscard]] QLabel* label() const { return m_label; }
    [[nodiscard]] CustomImageButton* deleteButton() const { return m_delete; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    uint32_t m_uin;
    double m_scale;
    QLabel* m_label;
    CustomImageButton* m_delete;
};
