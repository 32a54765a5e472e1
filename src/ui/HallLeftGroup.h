#pragma once

#include "model/ChildMenuObject.h"
#include "platform/core/ObservableList.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QScrollArea;
class QVBoxLayout;
class TitledListSection;
class Timer;

// The hall's left pane: the favourites section, then one titled section per room category of
// the current site. It finds the site (located by the server, or the one the user picked),
// has the directory load the categories, and announces each choice with HallItemSelectEvent,
// which the room grid follows. The chat session keeps the site, the categories and the chosen
// row, so a menu built again shows the same sections and selection without a request.
class HallLeftGroup final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kFavourites = QStringLiteral("我的收藏");
    static constexpr uint32_t kFavouritesId = 999;

    explicit HallLeftGroup(QWidget* parent = nullptr);
    ~HallLeftGroup() override;

    // The start, 100 ms from now.
    void show();
    // Back to the logo, without sections.
    void release();
    // Loads the site of the domain the user picked.
    void redirectSiteInfo(const QString& domain);
    // The hall's retry: locate the site again.
    void onReloadHandle();

    // Selects row item of the section at kind, clearing every other section; announces the
    // choice unless told not to. A kind below 0 selects nothing and announces nothing.
    void castListItemSelected(int32_t kind, int32_t item, bool announce = true);

    [[nodiscard]] const std::vector<TitledListSection*>& sections() const { return m_sections; }
    [[nodiscard]] bool isLogoShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void onStartShow();
    void showRoomSite();
    void onCategoriesLoaded();
    void caselist_changeHandler(TitledListSection* section, int index);
    void addSection(const QString& title, ListNotifier* data);

    double m_scale = 1;
    std::unique_ptr<Timer> m_startTimer;
    std::shared_ptr<ObservableList<ChildMenuObject>> _listRecent;
    // The categories were asked again to mend a menu without them: re-apply the kept choice.
    bool m_restoreOnCategories = false;

    QWidget* itemLogo = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* listGroup = nullptr;
    std::vector<TitledListSection*> m_sections;
};
