#pragma once

#include <QWidget>

// The chat input bar's place under the chat list. This first form only holds the place; the
// input bar fills it.
class SendChatLayout : public QWidget {
    Q_OBJECT
public:
    explicit SendChatLayout(QWidget* parent = nullptr);

    void release();
    [[nodiscard]] bool isReleased() const { return m_released; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_released = false;
};
