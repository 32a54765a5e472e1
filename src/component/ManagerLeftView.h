#pragma once

#include "model/ChildMenuObject.h"
#include "platform/core/ObservableList.h"

#include <QWidget>

class TitledListSection;

// The room management menu: five items in one titled list section. Choosing one publishes
// ManagerItemEvent with its id and unmarks the row, so the same item can be chosen again at
// once.
class ManagerLeftView : public QWidget {
    Q_OBJECT
public:
    explicit ManagerLeftView(double scale, QWidget* parent = nullptr);

    [[nodiscard]] TitledListSection* manalist() const { return m_manalist; }
    [[nodiscard]] ObservableList<ChildMenuObject>& listMana() { return _listMana; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void manalist_changeHandler(int index);

    ObservableList<ChildMenuObject> _listMana;
    TitledListSection* m_manalist;
};
