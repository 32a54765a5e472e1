#pragma once

#include "component/PanelCallout.h"
#include "platform/core/Json.h"
#include "platform/core/ObservableList.h"

#include <QPointer>

class CustomImageButton;
class DeleteableItemRender;
class ListModelAdapter;
class QLabel;
class QLineEdit;
class QListView;

// The list editor of the room management panel: shows one of the session's lists of user
// numbers itself (its rows follow the list), with a field to add a number and a delete button
// on every row. It changes no list: an add or a delete publishes CHANGE_EVENT with the number,
// adddel (1 add, 2 delete) and the list type, and the server's answer changes the rows.
//
// The field takes digits only, and only numbers from 1 to 4294967295 are published: a larger
// one would wrap to another user's number, and 0 is nobody.
class ListCalloutComponent : public PanelCallout {
    Q_OBJECT
public:
    static constexpr int WIDTH = 400;
    static constexpr int HEIGHT = 330;

    ListCalloutComponent(QWidget* host, double scale);
    ~ListCalloutComponent() override;

    [[nodiscard]] int type() const { return m_type; }
    void setType(int type);

    // Shows this list; hears row deletions until release().
    void setDataProvider(ObservableList<Json>* list);
    [[nodiscard]] ObservableList<Json>* dataProvider() const { return m_list; }
    void release();

    // What the add button does.
    void addEntry();

    [[nodiscard]] QListView* innerList() const { return m_innerList; }
    [[nodiscard]] QLineEdit* textInput() const { return m_textInput; }
    [[nodiscard]] CustomImageButton* addButton() const { return m_add; }
    [[nodiscard]] CustomImageButton* closeButton() const { return m_close; }
    // The row widget shown for the list's visible row.
    [[nodiscard]] DeleteableItemRender* rowAt(int row) const;

protected:
    void layoutContent() override;

private:
    void onDelete(uint32_t uin);
    void makeRows(int first, int last);
    void showEmptyState();

    int m_type = 0;
    QPointer<ObservableList<Json>> m_list;
    ListModelAdapter* m_model = nullptr;
    bool m_listening = false;
    QLabel* m_title;
    QListView* m_innerList;
    QLabel* m_empty;
    QLineEdit* m_textInput;
    CustomImageButton* m_add;
    CustomImageButton* m_close;
};
