#pragma once

#include "chat/ktv_Chat.h"
#include "chat/model/SiteListInfo.h"
#include "fixtures/FakeHttpServer.h"
#include "fixtures/FakeNativeService.h"
#include "model/RoomCase.h"
#include "native/NativeContext.h"
#include "native/ServiceExtension.h"
#include "platform/core/Hosts.h"
#include "platform/ui/Stage.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"
#include "ui/HallDirectory.h"
#include "utils/HallContext.h"
#include "views/Screens.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>

#include <memory>

// The hall as the screens under test see it: a screen id they push. The real hall is built
// elsewhere; this one only paints a caption, so a screenshot after the road shows where it went.
class HallStandIn final : public View {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x1c, 0x27, 0x4a));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("大厅"));
    }
};

inline void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A stage of a given size with the navigator on it and the app's screens registered.
class ScreenRig {
public:
    // realHall: the app's own hall; otherwise a stand-in that sends no requests.
    explicit ScreenRig(QSize size = {980, 640}, bool realHall = false)
        : m_realHall(realHall) {
        ViewNavigator::setDefaultTransitionMs(0);
        stage::setSize(size);
        window.resize(size);
        nav = new ViewNavigator(&window);
        nav->setGeometry(window.rect());
        screens::registerAll();
        if (!realHall)
            ViewNavigator::registerScreen(ScreenId::Hall, [] { return new HallStandIn; });
        window.show();
    }
    ~ScreenRig() {
        nav->popAll();
        flushDeletes();
        if (m_realHall) {
            // The hall's directory requests and records go with it.
            HallDirectory::instance().resetForTesting();
            HallContext::dispose();
            ktv_Chat::getInstance().siteList().removeAll();
            ktv_Chat::getInstance().castList().removeAll();
            flushDeletes();
        }
        stage::setSize({980, 640});
    }
    ScreenRig(const ScreenRig&) = delete;
    ScreenRig& operator=(const ScreenRig&) = delete;

    template <class T>
    [[nodiscard]] T* active() const {
        return dynamic_cast<T*>(nav->activeView());
    }

    template <class T>
    T* open(ScreenId id, const QVariant& data = {}, const QVariant& context = {}) {
        T* view = dynamic_cast<T*>(nav->pushView(id, data, context));
        QCoreApplication::processEvents();
        return view;
    }

    // Only the hall is on the stack, pushed with no data.
    [[nodiscard]] bool onlyHall() const {
        View* top = nav->activeView();
        return nav->length() == 1 && top && top->screenId() == ScreenId::Hall &&
               !top->data().isValid() && !top->context().isValid();
    }

    QWidget window;
    ViewNavigator* nav = nullptr;

private:
    bool m_realHall;
};

// The native service answered by a fake while this lives.
class FakeNativeRig {
public:
    FakeNativeRig() {
        ServiceExtension::resetForTesting();
        ServiceExtension::setContextFactory([this] {
            auto c = std::make_unique<FakeNativeContext>();
            native = c.get();
            return c;
        });
        (void)ServiceExtension::getInstance();
    }
    ~FakeNativeRig() {
        ServiceExtension::resetForTesting();
        ServiceExtension::setContextFactory({});
    }
    FakeNativeRig(const FakeNativeRig&) = delete;
    FakeNativeRig& operator=(const FakeNativeRig&) = delete;

    FakeNativeContext* native = nullptr;
};

// This build's web root pointed at a fake server while this lives.
class WebRootRig {
public:
    WebRootRig() { hosts::setForTesting({server.address(), {}, {}}); }
    ~WebRootRig() { hosts::resetForTesting(); }
    WebRootRig(const WebRootRig&) = delete;
    WebRootRig& operator=(const WebRootRig&) = delete;

    FakeHttpServer server;
};

// A screen test with the web root on a fake server; the test makes the rig at the size it needs.
class WebScreenTest : public ::testing::Test {
protected:
    void TearDown() override { rig.reset(); }

    WebRootRig web;
    FakeHttpServer& server = web.server;
    std::unique_ptr<ScreenRig> rig;
};
