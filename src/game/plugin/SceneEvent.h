#pragma once

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

// A pointer event on the host's scene container: "mouseDown", "mouseUp", "mouseMove" or
// "click", at a position in the container.
struct SceneEvent {
    QString type;
    QPointF pos;
};

// Scene listeners are told apart by identity: the same handle added twice is one listener.
using SceneListenerFn = std::function<void(const SceneEvent&)>;
using SceneListener = std::shared_ptr<const SceneListenerFn>;

[[nodiscard]] inline SceneListener makeSceneListener(SceneListenerFn fn) {
    return std::make_shared<const SceneListenerFn>(std::move(fn));
}
