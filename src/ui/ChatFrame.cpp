/*
 * Turns room events into printed chat lines. start() subscribes to the session and to the two
 * message dispatchers; their handlers read the event, build a line through ChatMsgConvertUtil and
 * hand it to InsertObj, which appends it to the list. Gifts take a detour: they wait in giftQueue
 * and a repeating timer prints them one at a time. release() undoes the subscriptions and leaves
 * m_released set, after which printing does nothing.
 */
#include "ui/ChatFrame.h"

#include "chat/ktv_Chat.h"
#include "chat/ktv_ChatEvent.h"
#include "chat/model/MyInfo.h"
#include "component/ChatList.h"
#include "component/GIFVisualElement.h"
#include "event/ChatMsgEvent.h"
#include "event/SystemMsgEvent.h"
#include "model/GiftObject.h"
#include "native/NativeContext.h"
#include "native/ServiceExtension.h"
#include "platform/core/Time.h"
#include "ui/SendChatLayout.h"
#include "utils/ScreenScale.h"
#include "utils/ChatMsgConvertUtil.h"

#include <QPainter>
#include <QSvgRenderer>

#include <limits>

namespace {

// Renders the die once per frame; the shared pointer lets each dice line use the same image
// without drawing it again.
std::shared_ptr<const QImage> drawDie() {
    QSvgRenderer svg(QStringLiteral(":/room/dice.svg"));
    auto image = std::make_shared<QImage>(18, 18, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it must be cleared before the SVG is drawn over
    // it.
    image->fill(Qt::transparent);
    QPainter p(image.get());
    svg.render(&p, QRectF(0, 0, 18, 18));
    return image;
}


// The "msg" record of {"cmd": cmd, "msg": {...}}.
const Json* nested(const Json& record, std::string_view cmd) {
    // The result points into record, so it is valid only while the event that owns record is
    // alive. A wrong cmd or a msg that is not an object gives null.
    if (!record.is_object() || toText(record, "cmd") != QLatin1String(cmd.data(), cmd.size()))
        return nullptr;
    const Json& msg = json::field(record, "msg");
    return msg.is_object() ? &msg : nullptr;
}

} // namespace

// A scale of zero or less means the current screen scale, and a null chat means the shared
// session.
ChatFrame::ChatFrame(QWidget* parent, double scaleUI, ktv_Chat* chat)
    : QWidget(parent)
    , m_chat(chat ? chat : &ktv_Chat::getInstance())
    , m_scale(scaleUI > 0 ? scaleUI : screenscale::current())
    , m_dice(drawDie()) {
    // Both children must exist before start(), which prints its first line into the list.
    TRcvChatText = new ChatList(this);
    sendChatLayout = new SendChatLayout(this, m_scale, m_chat);
    start();
}

ChatFrame::~ChatFrame() {
    // The child widgets are still alive here, since QWidget deletes them only after this body, so
    // release() can still call them.
    release();
}

void ChatFrame::start() {
    giftQueue.clear();
    giftTimer = Time::source().createTimer(this);
    giftTimer->setSingleShot(false);
    connect(giftTimer.get(), &Timer::timeout, this, &ChatFrame::onGiftTimer);
    giftTimer->start(GIFT_SPAN);
    auto on = [this](const QString& type, void (ChatFrame::*handler)(const ktv_ChatEvent&)) {
        // Registering this as the owner is what lets release() drop all of these handlers with one
        // removeOwner call per dispatcher.
        m_chat->listen<ktv_ChatEvent>(type, this,
                                      [this, handler](ktv_ChatEvent& e) { (this->*handler)(e); });
    };
    on(ktv_ChatEvent::CHATTEXT, &ChatFrame::OnRcvChatText);
    on(ktv_ChatEvent::PRIVATESYSTEMMESSAGE, &ChatFrame::OnRcvSystemMessage);
    on(ktv_ChatEvent::DICE, &ChatFrame::OnRcvDice);
    on(ktv_ChatEvent::MODCMD, &ChatFrame::OnRcvModeCmd);
    // These lines go straight to InsertObj, so they appear in the list but not in m_notices, which
    // only InsertWaring fills.
    SystemMsgEvent::systemMsgDispatcher().listen<SystemMsgEvent>(
        SystemMsgEvent::SYSTEMMSG_EVENT, this,
        [this](SystemMsgEvent& e) { InsertObj(ChatMsgConvertUtil::getWaring(e._msg)); });
    ChatMsgEvent::chatMsgDispatcher().listen<ChatMsgEvent>(
        ChatMsgEvent::CHATMSG_EVENT, this, [this](ChatMsgEvent& e) {
            InsertChat(e._textObject, e._fromName, e._toName, e._des_stampurl, e._src_stampurl,
                       e._bSecret);
        });
    InsertObj(ChatMsgConvertUtil::getWaring(QStringLiteral("进入房间成功")));
}

void ChatFrame::release() {
    // Runs once, whether called explicitly first or by the destructor alone.
    if (m_released)
        return;
    m_released = true;
    // Listeners go before the children are released, so that no event reaches a handler whose list
    // is already shut down.
    m_chat->removeOwner(this);
    SystemMsgEvent::systemMsgDispatcher().removeOwner(this);
    ChatMsgEvent::chatMsgDispatcher().removeOwner(this);
    TRcvChatText->release();
    sendChatLayout->release();
    if (giftTimer)
        giftTimer->stop();
    giftQueue.clear();
}

bool ChatFrame::isGiftTimerActive() const {
    return giftTimer && giftTimer->isActive();
}

// ---- printing -------------------------------------------------------------------------------

void ChatFrame::InsertObj(const ChatMessage& line) {
    if (m_released)
        return;
    TRcvChatText->addListItem(ChatMsgConvertUtil::getPE(line));
}

void ChatFrame::InsertWaring(const QString& text, const QString& link1, const QString& target1,
                             const QString& middle, const QString& link2, const QString& target2,
                             const QString& closing) {
    if (m_released)
        return;
    const ChatMessage line =
        ChatMsgConvertUtil::getWaring(text, link1, target1, middle, link2, target2, closing);
    QString readable;
    // The recorded notice is the line's plain text; segments without text, which hold no value,
    // add nothing.
    for (const ChatSegment& s : line)
        readable += s.text.value_or(QString());
    m_notices << readable;
    InsertObj(line);
}

void ChatFrame::InsertDice(const QString& text, std::shared_ptr<const QImage> dice) {
    InsertObj(ChatMsgConvertUtil::getDiceMsg(text, std::move(dice)));
}

void ChatFrame::InsertChat(const std::optional<ChatMessage>& segments, const QString& fromName,
                           const QString& toName, const QString& desStampUrl,
                           const QString& srcStampUrl, bool bSecret) {
    // The converter may give no line, and then nothing is printed.
    if (const auto line = ChatMsgConvertUtil::getChat(segments, fromName, toName, desStampUrl,
                                                      srcStampUrl, bSecret))
        InsertObj(*line);
}

void ChatFrame::InsertGift(const GiftChatInfo& info) {
    if (m_released)
        return;
    // The line shows currentCount rather than count, so onGiftTimer must set it before calling
    // here.
    auto icon = ChatMsgConvertUtil::makeGif(info.giftIcon, 50, 40);
    icon->resize(50, 40);
    InsertObj(ChatMsgConvertUtil::getGift(info.fromNick, info.toNick, info.currentCount,
                                          info.giftName, std::move(icon)));
}

// ---- session events -------------------------------------------------------------------------

void ChatFrame::OnRcvChatText(const ktv_ChatEvent& e) {
    const Json& p = e.param;
    if (!p.is_object())
        return;
    const uint32_t own = m_chat->myInfo()._Uin;
    if (toU32(p, "srcuin") == own)
        return; // the own line was printed when it was sent
    const uint32_t des = toU32(p, "desuin");
    // Receiver 0 is the whole room and the user's own number reads as "you"; only other receivers
    // are shown by the nickname in the event.
    const QString toName = des == 0     ? QStringLiteral("所有人")
                           : des == own ? QStringLiteral("你")
                                        : toText(p, "desnick");
    InsertChat(chatmessage::fromJson(json::field(p, "textObj")), toText(p, "srcnick"), toName,
               toText(p, "des_stampurl"), toText(p, "src_stampurl"), toBool(p, "bSecret"));
}

void ChatFrame::OnRcvSystemMessage(const ktv_ChatEvent& e) {
    auto arr = chatmessage::fromJson(json::field(e.param, "arr"));
    if (!arr || arr->empty())
        return;
    // The converter's result only decides whether to print; the line printed is arr.
    if (ChatMsgConvertUtil::getSystemMessage(*arr))
        InsertObj(*arr);
}

void ChatFrame::OnRcvDice(const ktv_ChatEvent& e) {
    const Json& p = e.param;
    if (!p.is_object())
        return;
    const Json& pf = json::field(p, "pf");
    // An empty string, false or 0 in pf selects the dice-throwing wording; other values, such as
    // true or 1, select the phone-shaking one.
    const bool roll = (pf.is_string() && pf.get_ref<const std::string&>().empty()) ||
                      (pf.is_boolean() && !pf.get<bool>()) ||
                      (pf.is_number() && toReal(pf) == 0);
    const bool mine = toU32(p, "src_uin") == m_chat->myInfo()._Uin;
    const QString who = mine ? QStringLiteral("你") : toText(p, "src_nick");
    const QString what = roll ? QStringLiteral("掷骰子，掷出了") : QStringLiteral("摇动手机，摇出了");
    InsertDice(QStringLiteral("【") + who + QStringLiteral("】") + what + toText(p, "num") +
                   QStringLiteral("点"),
               m_dice);
}

// Unwraps two envelopes to reach the gift:
// {"cmd":"CMD_MOD","msg":{"cmd":"CMD_GIFT","msg":{"cmd":"SEND_GIFT",...}}}. If either layer does
// not match, relay becomes json::missing() and the check below ends the call.
void ChatFrame::OnRcvModeCmd(const ktv_ChatEvent& e) {
    const Json* gift = nested(e.param, "CMD_MOD");
    gift = gift ? nested(*gift, "CMD_GIFT") : nullptr;
    const Json& relay = gift ? *gift : json::missing();
    if (!relay.is_object() || toText(relay, "cmd") != QLatin1String("SEND_GIFT"))
        return;
    const Json& kind = json::field(relay, "gifttype");
    if (!kind.is_number() && !kind.is_string())
        return;
    const double kindValue = toReal(kind);
    // Type 1 is looked up in giftList and type 2 in unitList; any other value is ignored.
    ObservableList<GiftObject>* list = kindValue == 1   ? &m_chat->giftList()
                                       : kindValue == 2 ? &m_chat->unitList()
                                                        : nullptr;
    if (!list)
        return;
    const QString giftcmd = toText(relay, "giftcmd");
    const auto match =
        list->findSource([&](const GiftObject& g) { return g._Cmd.get() == giftcmd; });
    // The icon paths and the price come from the local list, not from the event, so a gift that is
    // not listed there cannot be shown.
    if (!match)
        return;
    GiftChatInfo info(giftcmd, static_cast<int32_t>(kindValue), toI32(relay, "num"),
                      toText(relay, "giftname"), toText(relay, "src_nick"),
                      toText(relay, "des_nick"), match->_CmdPath, match->_PropsIco);
    // Only gifts sent by this user are reported. This comes before queueing, so a gift later
    // dropped from a full queue has still been reported.
    if (toU32(relay, "src_uin") == m_chat->myInfo()._Uin)
        checkGiftFlow(info, relay, match->_PropsMoney);
    // Tested after the service call, so that a frame released by then does not queue the gift or
    // restart its timer.
    if (m_released)
        return;
    giftQueue.push_back(std::move(info));
    // Over the limit the oldest waiting gifts are discarded and their lines are lost if not yet
    // printed.
    while (int(giftQueue.size()) > MAX_GIFT_QUEUE)
        giftQueue.pop_front();
    // onGiftTimer stops the timer once the queue is empty, so a new gift has to start it again.
    if (!giftTimer->isActive())
        giftTimer->start(GIFT_SPAN);
}

void ChatFrame::checkGiftFlow(const GiftChatInfo& info, const Json& relay, uint32_t price) {
    const QString to = QString::number(toU32(relay, "des_uin"));
    // Type 2 is reported as one item at the list price, whatever its count. Other types report
    // count and total: price 500 and count 3 give 1500.
    if (info.gifttype == 2) {
        ServiceExtension::getInstance().checkGiftFlow(to, info.giftName, 1, price);
        return;
    }
    // A count below 1 was never given, and an amount beyond 32 bits would arrive wrapped.
    if (info.count < 1)
        return;
    // Both factors are widened before multiplying, so the product is exact: 3000000000 times 2 is
    // 6000000000, which exceeds the 32-bit limit and is not reported.
    const uint64_t amount = uint64_t(price) * uint64_t(info.count);
    if (amount > std::numeric_limits<uint32_t>::max())
        return;
    ServiceExtension::getInstance().checkGiftFlow(to, info.giftName, uint32_t(info.count),
                                                  uint32_t(amount));
}

void ChatFrame::onGiftTimer() {
    if (m_released)
        return;
    if (giftQueue.empty()) {
        giftTimer->stop();
        return;
    }
    GiftChatInfo& first = giftQueue.front();
    // A gift takes two ticks. With count 5 and a lower currentCount, the first tick raises
    // currentCount to 5 and prints the line; the next finds them equal and removes the gift, so
    // the following one waits another tick.
    if (first.currentCount < first.count) {
        first.currentCount = first.count;
        InsertGift(first);
    } else {
        giftQueue.pop_front();
    }
}

// ---- arrangement ----------------------------------------------------------------------------

void ChatFrame::resizeEvent(QResizeEvent*) {
    const int input = static_cast<int>(INPUT_HEIGHT * m_scale);
    const int top = static_cast<int>(TABBAR_HEIGHT * m_scale);
    const int x = static_cast<int>(TITLE_X * m_scale);
    // The list gets what the tab bar and input bar leave over; the clamps stop a very small frame
    // from giving it a negative size.
    TRcvChatText->setGeometry(x, top, std::max(0, width() - 2 * x),
                              std::max(0, height() - input - top));
    sendChatLayout->setGeometry(0, height() - input, width(), input);
}

void ChatFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0xFB, 0xFC, 0xFD));
}
