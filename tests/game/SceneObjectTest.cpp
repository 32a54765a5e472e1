// The scene adapter over an element container and over a plain widget.
#include "game/main/SceneObject.h"
#include "game/main/IElementContainer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QUrl>

#include <memory>

namespace {

// An element container that keeps its elements in a list of its own.
class ListContainer : public QWidget, public IElementContainer {
public:
    // Taking e out before clamping turns a repeated insert into a move, and the index counts
    // positions in the list without e. With {b, c, a}, putting b at 2 first leaves {c, a} and then
    // appends: {c, a, b}. An index out of range lands at the nearer end.
    void insertElement(QWidget* e, int index) override {
        elements.removeAll(e);
        elements.insert(std::clamp<qsizetype>(index, 0, elements.size()), e);
    }
    void removeElement(QWidget* e) override { elements.removeAll(e); }
    // A widget that is not in the list stays out: removeAll returns 0, so nothing is inserted.
    void moveElement(QWidget* e, int index) override {
        if (elements.removeAll(e))
            insertElement(e, index);
    }
    int elementIndex(QWidget* e) const override { return static_cast<int>(elements.indexOf(e)); }
    int elementCount() const override { return static_cast<int>(elements.size()); }
    // Borrowed pointers in element order; the list never deletes a widget.
    QList<QWidget*> elements;
};

QStringList names(const QList<QWidget*>& widgets) {
    QStringList out;
    for (QWidget* w : widgets)
        out << w->objectName();
    return out;
}

// keep owns the label. The returned pointer stays valid when the vector grows, because only the
// unique_ptr moves, and it dies with keep.
QWidget* named(const QString& name, std::vector<std::unique_ptr<QWidget>>& keep) {
    keep.push_back(std::make_unique<QLabel>(name));
    keep.back()->setObjectName(name);
    return keep.back().get();
}

TEST(SceneObjectTest, PlacesElementsInAnElementContainer) {
    ListContainer container;
    std::vector<std::unique_ptr<QWidget>> keep;
    SceneObject scene(&container);
    QWidget* a = named(QStringLiteral("a"), keep);
    QWidget* b = named(QStringLiteral("b"), keep);
    QWidget* c = named(QStringLiteral("c"), keep);
    scene.addChildAt(a, 0);
    scene.addChildAt(b, 0);
    // At this point the list is {b, a}, so index 1 puts c between the two.
    scene.addChildAt(c, 1);
    EXPECT_EQ(names(container.elements), (QStringList{"b", "c", "a"}));
    scene.setChildIndex(b, 2);
    EXPECT_EQ(names(container.elements), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(scene.getChildIndex(a), 1);
    EXPECT_EQ(scene.numChildren(), 3);
    scene.removeChild(c);
    EXPECT_EQ(names(container.elements), (QStringList{"a", "b"}));

    // After destroy() the adapter reports no children and passes nothing on: the add and the
    // remove below leave the container's own list at {a, b}.
    scene.destroy();
    EXPECT_EQ(scene.numChildren(), 0);
    scene.addChildAt(c, 0);
    scene.removeChild(a);
    EXPECT_EQ(names(container.elements), (QStringList{"a", "b"}));
}

TEST(SceneObjectTest, StacksChildWidgetsOfAPlainContainer) {
    QWidget container;
    container.resize(300, 200);
    // A child the container had before the adapter came. It counts as a child too and takes part
    // in the indexes.
    auto* own = new QLabel(QStringLiteral("own"), &container);
    own->setObjectName(QStringLiteral("own"));
    // Declared after the container, so the labels are deleted first and detach themselves from it.
    // In the other order the container would delete its children and keep would delete them again.
    std::vector<std::unique_ptr<QWidget>> keep;
    SceneObject scene(&container);
    QWidget* a = named(QStringLiteral("a"), keep);
    QWidget* b = named(QStringLiteral("b"), keep);
    scene.addChildAt(a, 1);
    scene.addChildAt(b, 0);
    // Direct children come back in stacking order, bottom first, so this list shows where a child
    // was placed.
    const auto children = [&] {
        return names(container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    };
    EXPECT_EQ(children(), (QStringList{"b", "own", "a"}));
    EXPECT_EQ(scene.numChildren(), 3);
    EXPECT_EQ(scene.getChildIndex(a), 2);
    scene.setChildIndex(a, 0);
    EXPECT_EQ(children(), (QStringList{"a", "b", "own"}));
    EXPECT_EQ(scene.width(), 300);
    EXPECT_EQ(scene.height(), 200);

    scene.removeChild(b);
    // A removed child is detached and hidden, but not deleted; keep still owns it.
    EXPECT_EQ(b->parentWidget(), nullptr);
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(children(), (QStringList{"a", "own"}));

    scene.destroy();
    EXPECT_EQ(scene.numChildren(), 0);
    EXPECT_EQ(scene.getChildIndex(a), -1);
    scene.addChildAt(b, 0);
    EXPECT_EQ(b->parentWidget(), nullptr);
}

TEST(SceneObjectTest, ADeletedContainerCountsAsNone) {
    auto container = std::make_unique<QWidget>();
    new QWidget(container.get());
    SceneObject scene(container.get());
    EXPECT_EQ(scene.numChildren(), 1);
    // The container goes away while the adapter still refers to it. The calls that follow must
    // find no container instead of touching the deleted widget.
    container.reset();
    EXPECT_EQ(scene.numChildren(), 0);
    EXPECT_EQ(scene.width(), 0);
    QLabel label;
    scene.addChildAt(&label, 0);
    EXPECT_EQ(label.parentWidget(), nullptr);
    EXPECT_EQ(scene.getURL(), QString());
}

TEST(SceneObjectTest, UrlIsTheExecutableOnlyInAShownWindow) {
    QWidget window;
    auto* container = new QWidget(&window);
    SceneObject scene(container);
    EXPECT_EQ(scene.getURL(), QString());
    window.show();
    // Showing the window also shows its child container, and from then on the address is
    // available. Hiding the window takes it away again.
    EXPECT_EQ(scene.getURL(),
              QUrl::fromLocalFile(QCoreApplication::applicationFilePath()).toString());
    window.hide();
    EXPECT_EQ(scene.getURL(), QString());
}

TEST(SceneObjectTest, ListenersHearPointerEventsOnceEach) {
    QWidget container;
    container.resize(200, 100);
    SceneObject scene(&container);
    QStringList heard;
    // The listeners are kept in variables because the same object has to be given to add and to
    // remove.
    const SceneListener down = makeSceneListener(
        [&](const SceneEvent& e) { heard << e.type + QStringLiteral("@%1").arg(e.pos.x()); });
    // The fault is thrown after the event is noted. It must not escape from the simulated click,
    // and the second click below shows that the listener stays registered.
    const SceneListener click = makeSceneListener([&](const SceneEvent& e) {
        heard << e.type;
        throw std::runtime_error("listener fault");
    });
    scene.addEventListener(QStringLiteral("mouseDown"), down);
    scene.addEventListener(QStringLiteral("mouseDown"), down);
    scene.addEventListener(QStringLiteral("click"), click);
    QTest::mouseClick(&container, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(heard, (QStringList{"mouseDown@10", "click"}));
    // One removal is enough, since the second registration of the same listener added nothing.
    scene.removeEventListener(QStringLiteral("mouseDown"), down);
    heard.clear();
    QTest::mouseClick(&container, Qt::LeftButton, {}, QPoint(10, 20));
    EXPECT_EQ(heard, QStringList{"click"});
}

} // namespace
