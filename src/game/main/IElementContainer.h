#pragma once

class QWidget;

// A scene container that places its elements itself (the game centre's panel is one). Index 0
// is the bottom of the stacking order.
class IElementContainer {
public:
    virtual ~IElementContainer() = default;

    virtual void insertElement(QWidget* element, int index) = 0;
    virtual void removeElement(QWidget* element) = 0;
    virtual void moveElement(QWidget* element, int index) = 0;
    [[nodiscard]] virtual int elementIndex(QWidget* element) const = 0; // -1 when absent
    [[nodiscard]] virtual int elementCount() const = 0;
};
