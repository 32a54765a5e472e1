#pragma once

#include "component/PanelCallout.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class CustomImageButton;

// The text editor of the room management panel. It edits one text of a kind ("name", "des",
// "salutatory", "pwd", "captime"): free texts in a multi-line area, the password in a
// single-line field that hides what is typed, a text limited by setInputType in a single-line
// field that takes only those characters. Confirming a non-empty entry publishes DATA_CHANGE
// on InputCalloutEvent::dispatcher(); confirm and cancel both close it.
class InputCalloutComponent : public PanelCallout {
    Q_OBJECT
public:
    static inline const QString NAME = QStringLiteral("name");
    static inline const QString DES = QStringLiteral("des");
    static inline const QString SALUTATORY = QStringLiteral("salutatory");
    static inline const QString PWD = QStringLiteral("pwd");
    static inline const QString CAPTIME = QStringLiteral("captime");

    InputCalloutComponent(QWidget* host, double scale);

    void setInitText(const QString& text);
    void setType(const QString& kind);
    [[nodiscard]] const QString& type() const { return m_type; }
    // A character class such as "0-9"; empty allows any character.
    void setInputType(const QString& allowed);
    void release();

    // What the user has typed so far.
    [[nodiscard]] QString text() const;
    // The field that takes the typing for the current kind.
    [[nodiscard]] QWidget* editor() const;

    [[nodiscard]] QPlainTextEdit* textArea() const { return m_textArea; }
    [[nodiscard]] QLineEdit* lineField() const { return m_line; }
    [[nodiscard]] CustomImageButton* confirmButton() const { return m_confirm; }
    [[nodiscard]] CustomImageButton* cancelButton() const { return m_cancel; }

    // Shows the right field for the kind, then opens at the anchor.
    void open(QWidget* anchor);

protected:
    void layoutContent() override;

private:
    void confirm();
    [[nodiscard]] bool singleLine() const;

    QString m_type;
    QString m_allowed;
    QString m_initText;
    QLabel* m_title;
    QLabel* m_hint;
    QPlainTextEdit* m_textArea;
    QLineEdit* m_line;
    CustomImageButton* m_confirm;
    CustomImageButton* m_cancel;
};
