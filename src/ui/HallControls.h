#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

// The hall's top-bar controls: a label button, the city button with its anchored drop-down, the
// action-bar toggle and the exit question. They keep the calls of the app's shared controls,
// which the hall moves to once they are in.

// A rounded label button for the dark top bar.
class HallImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HallImageButton(QWidget* parent = nullptr, double scale = 1);
    void setLabelcolor(quint32 rgb);
    void setFontSize(quint32 size);
    // Drawn filled in the accent colour.
    void setPrimary(bool primary);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_scale;
    quint32 m_labelcolor = 0xFFFFFF;
    quint32 m_fontSize = 14;
    bool m_primary = false;
};

// The city button: shows the current choice; a tap opens its drop-down below it, an overlay on
// the window (not a window of its own) holding the content. A tap outside the drop-down or
// closeDropDown() closes it.
class HallCalloutButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HallCalloutButton(QWidget* parent = nullptr, double scale = 1);
    ~HallCalloutButton() override;

    void setCalloutContent(QWidget* content);
    [[nodiscard]] QWidget* calloutContent() const { return m_content; }
    void openDropDown();
    void closeDropDown();
    [[nodiscard]] bool isDropDownOpen() const;
    [[nodiscard]] QWidget* dropDown() const { return m_dropDown; }

Q_SIGNALS:
    void dropDownOpened();
    void dropDownClosed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double m_scale;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_dropDown;
};

// The action-bar toggle: each tap flips it and publishes ActionControlEvent (up first).
class HallActionToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit HallActionToggle(QWidget* parent = nullptr, double scale = 1);
    [[nodiscard]] bool controlDown() const { return _controldown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toggle();
    double m_scale;
    bool _controldown = false;
};

// The yes/no exit question: "退出提示" over one line of text, confirm and cancel. It only asks;
// the caller removes it.
class HallExitQuestion : public QWidget {
    Q_OBJECT
public:
    using Handler = std::function<void(bool)>;
    explicit HallExitQuestion(QWidget* parent = nullptr);
    void setup(const QString& text, Handler handler);
    [[nodiscard]] QString tips() const { return m_tips; }
    [[nodiscard]] QAbstractButton* confirmButton() const { return m_confirm; }
    [[nodiscard]] QAbstractButton* cancelButton() const { return m_cancel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_tips = QStringLiteral("您确认要退出吗");
    Handler m_handler;
    HallImageButton* m_confirm;
    HallImageButton* m_cancel;
};
