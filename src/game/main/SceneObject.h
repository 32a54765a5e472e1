#pragma once

#include "game/plugin/SceneEvent.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class IElementContainer;

// The host's view of its scene container, which is either an element container (a widget of
// ours implementing IElementContainer) or any other widget, whose children are its child
// widgets in stacking order. Listeners hear the container's pointer events. A deleted
// container, or none after destroy(), counts as none: queries answer 0 and actions do nothing.
class SceneObject : public QObject {
    Q_OBJECT
public:
    explicit SceneObject(QWidget* container);
    ~SceneObject() override;

    void destroy();

    // The running executable's file address while the container is in a shown window, else "".
    [[nodiscard]] QString getURL() const;
    [[nodiscard]] qreal mouseX() const;
    [[nodiscard]] qreal mouseY() const;
    [[nodiscard]] qreal width() const;
    [[nodiscard]] qreal height() const;

    void addChildAt(QWidget* child, int index);
    void removeChild(QWidget* child);
    void setChildIndex(QWidget* child, int index);
    [[nodiscard]] int getChildIndex(QWidget* child) const; // -1 when not a child
    [[nodiscard]] int numChildren() const;

    void addEventListener(const QString& type, const SceneListener& listener);
    void removeEventListener(const QString& type, const SceneListener& listener);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    [[nodiscard]] IElementContainer* element() const;
    [[nodiscard]] QList<QWidget*> children() const;
    void place(QWidget* child, int index);
    void dispatch(const QString& type, const QPointF& pos);

    QPointer<QWidget> m_container;
    bool m_isElement = false;
    bool m_pressed = false;
    std::vector<std::pair<QString, std::vector<SceneListener>>> m_listeners;
};
