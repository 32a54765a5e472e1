#pragma once

#include "model/GamePlugin.h"

#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QPropertyAnimation;

// The tile of one game in the game centre's list. It finds out by itself whether its game is
// installed and current, shows the name with that state, has the native service install a
// missing or outdated game (showing the progress under the name), and asks the game centre to
// open an installed one (GamePluginClickEvent). A tap always acts on the state found by the
// check that the tap itself starts. Native progress is heard only while the tile is shown.
class FnGameItemRenderer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QPointF imageOffset READ imageOffset WRITE setImageOffset)
public:
    static constexpr int STATUS_TO_STEUP = 0;
    static constexpr int STATUS_TO_ENTER_GAME = 1;
    // Design units.
    static constexpr int ITEM_WIDTH = 100;
    static constexpr int ITEM_HEIGHT = 120;
    static constexpr int GAME_IMAGE_HEIGHT = 80;

    static inline const QString NOT_INSTALLED = QStringLiteral("(未安装)");
    static inline const QString HAS_UPDATE = QStringLiteral("(有更新)");
    static inline const QString INSTALLED = QStringLiteral("(已安装)");
    static inline const QString NO_STORAGE = QStringLiteral("无法sd读取");
    static inline const QString SETUP_FAILED = QStringLiteral("安装程序打开失败");
    static inline const QString OPENED = QStringLiteral("打开成功");

    explicit FnGameItemRenderer(QWidget* parent = nullptr, double scale = -1);
    ~FnGameItemRenderer() override;

    void setData(GamePluginPtr game);
    [[nodiscard]] const GamePluginPtr& data() const { return m_game; }

    [[nodiscard]] int currentStatus() const { return m_currentStatus; }
    [[nodiscard]] QString gameName() const { return m_gameName; }
    [[nodiscard]] QString tips() const { return m_tips; }
    [[nodiscard]] bool newTipVisible() const { return m_newTip; }
    [[nodiscard]] bool isPressed() const { return m_pressed; }
    // The icon's place in design units; (10, 0) at rest.
    [[nodiscard]] QPointF imageOffset() const { return m_imageOffset; }
    void setImageOffset(const QPointF& p);
    [[nodiscard]] QPropertyAnimation* tween() const { return m_tween; }

    // What a tap does: check, then install or open.
    void tap();
    // Shown pressed without a tap (for a still picture of the state).
    void setPressedLook(bool pressed);

    [[nodiscard]] QSize sizeHint() const override;

Q_SIGNALS:
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void check(std::function<void()> then);
    void descriptorRead(const GamePluginPtr& game, quint64 generation);
    void install();
    void requestOpen();
    void showError(const QString& text);
    void setTips(const QString& text);
    void setGameName(const QString& text);
    void startTween(const QPointF& from, int ms);
    void listenNative(bool on);
    [[nodiscard]] static bool storageReady();
    [[nodiscard]] QPointF restOffset() const;

    double m_scale;
    GamePluginPtr m_game;
    quint64 m_generation = 0; // counts setData calls: a late icon or read of an old game is dropped
    int m_currentStatus = -1;
    std::function<void()> m_callbackFn;
    QString m_gameName;
    QString m_tips;
    bool m_newTip = false; // the new-game mark
    bool m_pressed = false;
    QPixmap m_icon;
    QPointF m_imageOffset;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_tipsLabel = nullptr;
    QPropertyAnimation* m_tween = nullptr;
    QMetaObject::Connection m_hopDone;
    std::unique_ptr<QObject> m_nativeOwner;
};
