/*
 * Asks the web API for the user's emotion set and hands the collected entries to the inner panel,
 * which fills this whole widget. The constructor starts the request through completeHandle(); the
 * answer's "phiz" array then goes through UpdateEmotion() into _emotionArray and on to the inner
 * panel. release() ends a running request before it takes the inner panel's pages down.
 */
#include "ui/EmotionPanel.h"

#include "chat/ktv_Chat.h"
#include "chat/model/MyInfo.h"
#include "chat/model/ServerAddrInfo.h"
#include "utils/ScreenScale.h"
#include "utils/WebApiRequest.h"

#include <QUrl>

// m_scale is declared before m_inner, so the resolved factor is ready when the inner panel is
// built with it.
EmotionPanel::EmotionPanel(QWidget* parent, double scaleUI, ktv_Chat* chat)
    : QWidget(parent)
    , m_scale(scaleUI > 0 ? scaleUI : screenscale::current())
    , m_chat(chat ? chat : &ktv_Chat::getInstance())
    , m_inner(new EmotionInnerPanel(this, m_scale)) {
    setObjectName(QStringLiteral("emotionPanel"));
    completeHandle();
}

EmotionPanel::~EmotionPanel() = default;

QSize EmotionPanel::preferredSize(double scaleUI) {
    // With a pitch of 60 and a pad of 10 this gives 310 by 270: 5 * 60 + 10 across, 4 * 60 + 10 +
    // 20 down.
    const EmotionGeometry g = EmotionGeometry::forScale(scaleUI);
    return {EmotionGeometry::COULMN * g.pitch + g.pad,
            EmotionGeometry::ROW * g.pitch + g.pad + EmotionGeometry::PAGER_HEIGHT};
}

QSize EmotionPanel::sizeHint() const {
    return preferredSize(m_scale);
}

void EmotionPanel::resizeEvent(QResizeEvent*) {
    m_inner->setGeometry(rect());
}

QUrl EmotionPanel::requestAddress(const QString& emotionAddr, uint32_t uin) {
    const Json record{{"Tag", "getPhiz"}, {"Uin", uin}, {"Type", "gif"}};
    return QUrl(emotionAddr + QStringLiteral("?parameter=") + json::writeText(record));
}

void EmotionPanel::completeHandle() {
    // The stored address also marks that a request was made, so it stays set after a failure.
    if (!_emotionAddr.isEmpty() || m_request)
        return;
    const auto& entry = m_chat->serverAddrInfo()._emotionObject;
    if (!entry)
        return;
    _emotionAddr = entry->addr;
    const auto uin = static_cast<uint32_t>(m_chat->myInfo()._Uin);
    m_request = new WebApiRequest(this);
    m_request->post(requestAddress(_emotionAddr, uin), [this](const WebApiRequest::Result& r) {
        // The request is done with, whatever it brought; it is never made again.
        if (m_request)
            m_request->deleteLater();
        // Cleared at once, since the QPointer itself turns null only when the deferred deletion
        // runs.
        m_request = nullptr;
        if (!r.completed())
            return;
        const Json& phiz = json::field(r.answer, "phiz");
        if (phiz.is_array())
            UpdateEmotion(phiz);
    });
}

void EmotionPanel::UpdateEmotion(const Json& phiz) {
    if (!phiz.is_array())
        return;
    for (const Json& set : phiz) {
        const Json& images = json::field(set, "images");
        if (!images.is_object())
            continue;
        for (auto it = images.begin(); it != images.end(); ++it) {
            // This leaves only the inner loop, but the size stays at the limit, so later sets stop
            // at their first entry too.
            if (int(_emotionArray.size()) >= MAX_EMOTION)
                break;
            _emotionArray.push_back({QString::fromStdString(it.key()), toText(it.value())});
        }
    }
    m_inner->setImageArray(_emotionArray);
}

void EmotionPanel::release() {
    if (m_request) {
        m_request->end();
        m_request->deleteLater();
    }
    m_request = nullptr;
    if (m_inner)
        m_inner->release();
}
