#pragma once

// The set-up of a road through the app's screens against a whole stand-in: a fresh store and
// user folder, an in-memory secret store, a native context of the test's choice, a visitor
// with no account, the screens registered; and the stage with the hall on it once started.
#include "TestStandin.h"
#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "fixtures/Screenshot.h"
#include "fixtures/TestStage.h"
#include "native/ServiceExtension.h"
#include "platform/core/Hosts.h"
#include "platform/store/LocalStore.h"
#include "platform/store/MemorySecretStore.h"
#include "platform/store/SecretStore.h"
#include "platform/ui/PopUpManager.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"
#include "standin/Standin.h"
#include "standin/driver/Driver.h"
#include "ui/HallDirectory.h"
#include "utils/FileHelper.h"
#include "utils/HallContext.h"
#include "views/Screens.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

class StandinRoad : public ::testing::Test {
protected:
    explicit StandinRoad(ServiceExtension::ContextFactory native) {
        ViewNavigator::setDefaultTransitionMs(0);
        LocalStore::setDirectoryForTesting(dir.path());
        FileHelper::setUserDirectory(dir.path());
        SecretStore::install(std::make_unique<MemorySecretStore>());
        ServiceExtension::setContextFactory(std::move(native));
        (void)ServiceExtension::getInstance();
        chat().myInfo()._Uin = 0;
        chat().myInfo()._SessionKey = QString();
        chat().myInfo()._bVisitor = true;
        screens::registerAll();
    }
    ~StandinRoad() override {
        if (nav)
            nav->popAll();
        chat().logout();
        PopUpManager::setStage(nullptr);
        stageWidget.reset();
        HallDirectory::instance().resetForTesting();
        HallContext::dispose();
        // What the screens left for later turns (deferred deletions, a closed game's plug-in)
        // runs here, while the application still runs.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        ServiceExtension::resetForTesting();
        hosts::resetForTesting();
        FileHelper::setUserDirectory({});
        LocalStore::setDirectoryForTesting({});
    }
    static ktv_Chat& chat() { return ktv_Chat::getInstance(); }

    // The stand-in on its own loopback address, then a 980 x 640 stage with the hall.
    bool start(const char* address, bool media = true) {
        if (!startTestStandin(backend, address, media))
            return false;
        openStage({980, 640});
        return true;
    }
    // A new stage of that size with the hall on it.
    void openStage(QSize size) {
        if (nav)
            nav->popAll();
        PopUpManager::setStage(nullptr);
        stageWidget.reset();
        nav = testing_support::openStage(stageWidget, size);
        nav->pushView(ScreenId::Hall, true);
    }
    [[nodiscard]] ScreenId active() const {
        return nav->activeView() ? nav->activeView()->screenId() : ScreenId::Help;
    }
    [[nodiscard]] std::string names() const {
        return d.visibleNames().join(QLatin1Char(' ')).toStdString();
    }
    void shot(const QString& name) {
        QCoreApplication::processEvents();
        testing_support::saveScreenshot(stageWidget.get(), name);
    }

    QTemporaryDir dir;
    standin::Standin backend;
    std::unique_ptr<QWidget> stageWidget;
    ViewNavigator* nav = nullptr;
    driver::Driver d;
};
