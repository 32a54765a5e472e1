#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class CustomCalloutButton;
class CustomImageButton;
class QLabel;
class QListWidget;
class ktv_Chat;

// The camera settings panel: lists the device's cameras and writes the user's choice into the
// session's device record, which the tiles read when they start publishing. Built anew at each
// opening from that record; it tells no tile of a change. Its back control asks the room screen
// to close it ("op_close" with PANEL_SET); it never removes itself.
class SetDeviceView : public QWidget {
    Q_OBJECT
public:
    static constexpr int TITLE_X = 30;
    static constexpr int LABEL_HEIGHT = 20;
    static constexpr int SELECT_HEIGHT = 30;
    static constexpr int CALLOUT_HEIGHT = 30;

    struct CameraItem {
        QString label;  // the camera's name
        quint32 id = 0; // its index in the platform's list
    };

    // scaleUI <= 0 takes the screen's factor.
    explicit SetDeviceView(QWidget* parent = nullptr, ktv_Chat* chat = nullptr,
                           double scaleUI = -1);
    ~SetDeviceView() override;

    // The user chose the camera at `index` of the list.
    void deviceList_changeHandler(int index);
    void backClickHandle();

    [[nodiscard]] const std::vector<CameraItem>& cameraList() const { return _cameraList; }
    [[nodiscard]] quint32 selectIndex() const { return _selectIndex; }
    [[nodiscard]] const std::optional<QString>& camName() const { return _camName; }

    // The parts, for tests and screenshots.
    [[nodiscard]] QWidget* actionBar() const { return m_actionBar; }
    [[nodiscard]] CustomImageButton* backButton() const { return m_back; }
    [[nodiscard]] CustomCalloutButton* deviceSet() const { return m_deviceSet; }
    [[nodiscard]] QListWidget* fontColorList() const { return m_fontColorList; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void completeHandle();
    void showChoice();
    void layoutCard();
    [[nodiscard]] int scaled(int design) const;
    [[nodiscard]] QRect cardRect() const;

    ktv_Chat& _chatInstance;
    double _scaleUI;
    std::vector<CameraItem> _cameraList;
    quint32 _selectIndex = 0;
    std::optional<QString> _camName;

    QWidget* m_card = nullptr;
    QWidget* m_actionBar = nullptr;
    CustomImageButton* m_back = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_label = nullptr;
    CustomCalloutButton* m_deviceSet = nullptr;
    QListWidget* m_fontColorList = nullptr;
    QLabel* m_hint = nullptr;
    bool m_shownOnce = false;
};
