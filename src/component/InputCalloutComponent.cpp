/*
 * Edits one text in a callout and publishes the result as an event. The kind, the allowed
 * characters and the starting text are only stored by their setters; open() applies them, so they
 * have to be set before it. Both editors exist from the start, and singleLine() decides which one
 * is in use: editor(), text(), open() and layoutContent() all ask it, so changing the kind while
 * the callout is open would make them disagree with what is visible.
 */
#include "component/InputCalloutComponent.h"

#include "component/CustomImageButton.h"
#include "event/InputCalloutEvent.h"
#include "skins/SkinPainter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

namespace {
// The comparison is by exact text; an unknown kind gives an empty title.
QString captionOf(const QString& kind) {
    if (kind == InputCalloutComponent::NAME)
        return QStringLiteral("修改房间名称");
    if (kind == InputCalloutComponent::DES)
        return QStringLiteral("修改房间简介");
    if (kind == InputCalloutComponent::SALUTATORY)
        return QStringLiteral("修改欢迎词");
    if (kind == InputCalloutComponent::PWD)
        return QStringLiteral("设置进房密码");
    if (kind == InputCalloutComponent::CAPTIME)
        return QStringLiteral("麦序时间（分钟，5 到 500）");
    return {};
}

QString placeholderOf(const QString& kind) {
    if (kind == InputCalloutComponent::PWD)
        return QStringLiteral("输入新密码");
    if (kind == InputCalloutComponent::CAPTIME)
        return QStringLiteral("分钟数");
    return QStringLiteral("请输入内容");
}

// arg() fills the lowest marker first, so the first call sets the corner radius and the second the
// padding.
const QString kFieldStyle = QStringLiteral(
    "background: #f7f8fc; color: #232a3d; border: 1px solid #9aa3bd; border-radius: %1px;"
    " padding: %2px;");
} // namespace

InputCalloutComponent::InputCalloutComponent(QWidget* host, double scale)
    : PanelCallout(host, scale) {
    QWidget* area = contentArea();
    m_title = new QLabel(area);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(skinpaint::font(px(15), true));
    m_title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_hint = new QLabel(area);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    m_hint->setFont(skinpaint::font(px(13)));
    m_hint->setStyleSheet(QStringLiteral("color: #d8dbe6; background: transparent;"));
    m_textArea = new QPlainTextEdit(area);
    m_textArea->setObjectName(QStringLiteral("textArea"));
    m_textArea->setFont(skinpaint::font(px(15)));
    m_textArea->setStyleSheet(kFieldStyle.arg(px(4)).arg(px(4)));
    m_line = new QLineEdit(area);
    m_line->setFont(skinpaint::font(px(16)));
    m_line->setStyleSheet(kFieldStyle.arg(px(4)).arg(px(4)));
    m_confirm = new CustomImageButton(area, scale);
    m_confirm->setText(QStringLiteral("确定"));
    m_confirm->setFontSize(15);
    m_cancel = new CustomImageButton(area, scale);
    m_cancel->setText(QStringLiteral("取消"));
    m_cancel->setFontSize(15);
    connect(m_confirm, &QAbstractButton::clicked, this, &InputCalloutComponent::confirm);
    connect(m_cancel, &QAbstractButton::clicked, this, &InputCalloutComponent::release);
}

void InputCalloutComponent::setInitText(const QString& text) {
    m_initText = text;
}

void InputCalloutComponent::setType(const QString& kind) {
    m_type = kind;
}

void InputCalloutComponent::setInputType(const QString& allowed) {
    m_allowed = allowed;
}

void InputCalloutComponent::release() {
    closeCallout();
}

bool InputCalloutComponent::singleLine() const {
    // "captime" is not single-line by itself; it becomes so through setInputType(), for example
    // with "0-9".
    return m_type == PWD || !m_allowed.isEmpty();
}

QWidget* InputCalloutComponent::editor() const {
    // The two editors are unrelated classes apart from their QWidget base, so one side needs the
    // cast for the expression to have a type.
    return singleLine() ? static_cast<QWidget*>(m_line) : m_textArea;
}

QString InputCalloutComponent::text() const {
    return singleLine() ? m_line->text() : m_textArea->toPlainText();
}

void InputCalloutComponent::open(QWidget* anchor) {
    m_title->setText(captionOf(m_type));
    // Only the password has a hint. For the other kinds the text is empty, and layoutContent()
    // hides the label by that.
    m_hint->setText(m_type == PWD ? QStringLiteral("保存后，其他用户进入房间时需要输入这个密码。"
                                                   "要取消密码，请关闭“进房密码”开关。")
                                  : QString());
    const bool line = singleLine();
    m_textArea->setVisible(!line);
    m_line->setVisible(line);
    // The same field serves every single-line kind, so the mode is set both ways; otherwise a
    // number typed after a password would stay hidden.
    m_line->setEchoMode(m_type == PWD ? QLineEdit::Password : QLineEdit::Normal);
    // setValidator() does not delete the one it replaces, so without this each opening would leave
    // another validator under m_line.
    delete m_line->validator();
    // The characters go into the brackets as they are: "0-9" becomes [0-9]*, which accepts "120"
    // and refuses "12a". A "]" or a leading "^" would keep its regular expression meaning.
    if (!m_allowed.isEmpty())
        m_line->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[%1]*").arg(m_allowed)), m_line));
    else
        m_line->setValidator(nullptr);
    m_line->setPlaceholderText(placeholderOf(m_type));
    m_textArea->setPlaceholderText(placeholderOf(m_type));
    // The unused field is emptied so that no text, such as an earlier password, stays in it.
    if (line) {
        m_line->setText(m_initText);
        m_textArea->clear();
    } else {
        m_textArea->setPlainText(m_initText);
        m_line->clear();
    }
    openAt(anchor);
    // Focus is asked for after opening, since a widget that is not yet visible cannot take it.
    editor()->setFocus();
}

void InputCalloutComponent::confirm() {
    const QString value = text();
    // The text is not trimmed, so a single space counts as an entry. An empty one closes the
    // callout without an event.
    if (!value.isEmpty()) {
        InputCalloutEvent e(InputCalloutEvent::DATA_CHANGE, m_type, value);
        // Listeners run before release(), while the callout is still open.
        InputCalloutEvent::dispatcher().dispatchEvent(e);
    }
    release();
}

void InputCalloutComponent::layoutContent() {
    const QRect r = contentArea()->rect().adjusted(px(14), px(10), -px(14), -px(12));
    const int titleH = px(24);
    const int buttonH = px(36);
    m_title->setGeometry(r.left(), r.top(), r.width(), titleH);
    const int fieldTop = r.top() + titleH + px(8);
    // With px(n) = n and a 300x200 area, r runs from (14, 10) to (285, 187), and the field has the
    // space from 42 to 141.
    const int fieldBottom = r.bottom() - buttonH - px(10);
    if (singleLine()) {
        // The cap keeps the line from reaching into the buttons when the callout is low. In the
        // example it is 38 high and the hint gets 51 below it, from 90 on.
        const int lineH = std::min(px(38), fieldBottom - fieldTop);
        m_line->setGeometry(r.left(), fieldTop, r.width(), lineH);
        const int hintTop = fieldTop + lineH + px(10);
        m_hint->setGeometry(r.left(), hintTop, r.width(), std::max(0, fieldBottom - hintTop));
        m_hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_hint->setVisible(!m_hint->text().isEmpty());
    } else {
        m_hint->hide();
        m_textArea->setGeometry(r.left(), fieldTop, r.width(), fieldBottom - fieldTop);
    }
    const int buttonW = px(96);
    // QRect's right() and bottom() are the last pixel inside, hence the + 1: the example puts this
    // button at x = 285 - 96 + 1 = 190, y = 152, and the confirm button at x = 82.
    m_cancel->setGeometry(r.right() - buttonW + 1, r.bottom() - buttonH + 1, buttonW, buttonH);
    m_confirm->setGeometry(m_cancel->x() - px(12) - buttonW, m_cancel->y(), buttonW, buttonH);
}
