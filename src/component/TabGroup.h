#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class MyInfo;
class QLabel;

// The title header of the gift, prop and stamp panes: a green tab at _tab_x holding the pane's
// title, standing on a frame strip _tab_frame_height high, and on the right the account's
// bean balance beside a coin, following the account record's _Money as it changes. Sizes are
// design sizes times the scale taken at construction. The title is plain text.
//
// How to use it:
//     auto* header = new TabGroup(pane);                  // the session's account record
//     header->set_titleName(QStringLiteral("礼物"));
//     header->setGeometry(0, 0, paneWidth, header->sizeHint().height());
class TabGroup : public QWidget {
    Q_OBJECT
public:
    static inline const QString MONEY_PICTURE = QStringLiteral(":/controls/money.svg");

    // scale < 0: the screen's factor. info null: ktv_Chat::getInstance().myInfo().
    explicit TabGroup(QWidget* parent = nullptr, double scale = -1, MyInfo* info = nullptr);

    [[nodiscard]] quint32 _tab_x() const { return m_tabX; }
    void set_tab_x(quint32 v);
    [[nodiscard]] quint32 _tab_frame_height() const { return m_tabFrameHeight; }
    void set_tab_frame_height(quint32 v);
    [[nodiscard]] quint32 _font_size() const { return m_fontSize; }
    void set_font_size(quint32 v);
    [[nodiscard]] quint32 _buttonbar_height() const { return m_buttonbarHeight; }
    void set_buttonbar_height(quint32 v);
    [[nodiscard]] const QString& _titleName() const { return m_titleName; }
    void set_titleName(const QString& v);
    [[nodiscard]] double _scaleUI() const { return m_scaleUI; }
    [[nodiscard]] MyInfo* _myInfo() const { return m_myInfo; }

    // The money label's text, for what the header shows.
    [[nodiscard]] QString moneyText() const;
    [[nodiscard]] QString titleText() const;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    [[nodiscard]] QRectF tabRect() const;

    quint32 m_tabX = 6;
    quint32 m_tabFrameHeight = 5;
    quint32 m_fontSize = 13;
    quint32 m_buttonbarHeight = 30;
    QString m_titleName;
    double m_scaleUI;
    MyInfo* m_myInfo;
    QLabel* m_title;
    QLabel* m_money;
};
