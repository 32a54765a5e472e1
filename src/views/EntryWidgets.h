#pragma once

#include "platform/ui/BusyIndicator.h"

#include <QAbstractButton>
#include <QWidget>

// The gender switch of the guest form: checked (on) is male, "男"; unchecked is female, "女".
class GenderSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit GenderSwitch(QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A microphone with sound waves: the picture of an entry under way or of its outcome.
class EntryPicture : public QWidget {
    Q_OBJECT
public:
    enum class Mood { Connecting, Failed, Password };
    explicit EntryPicture(Mood mood, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Mood m_mood;
};
