// Arbitrary bytes as a chat line: parsed as a segment array, built as a chat line and as a
// server system message, turned into paragraphs and composed at a fixed width into a line
// document, offscreen. GIF elements are made without loading: nothing here touches the network.
#include "component/ChatLineDocument.h"
#include "component/GIFVisualElement.h"
#include "model/ChatSegment.h"
#include "utils/ChatMsgConvertUtil.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string_view>

namespace {
QApplication* g_app = nullptr;
size_t compose(const ChatParagraph& paragraph);
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_app = new QApplication(*argc, *argv);
    ChatMsgConvertUtil::setGifFactory([](const QString& url) {
        auto gif = std::make_shared<GIFVisualElement>();
        gif->setUrl(url);
        gif->resize(30, 30);
        return gif;
    });
    // Text layout sets up Qt's per-thread state; the application must go before that state
    // does at exit, so it is deleted by a handler registered after it (handlers run in reverse).
    (void)compose(ChatMsgConvertUtil::getPE(ChatMsgConvertUtil::getWaring("x")));
    std::atexit([] {
        delete g_app;
        g_app = nullptr;
    });
    return 0;
}

namespace {

size_t compose(const ChatParagraph& paragraph) {
    ChatLineDocument doc(paragraph, 400);
    QImage canvas(400, std::max(1, doc.height()), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    doc.paint(p);
    return static_cast<size_t>(doc.height()) + static_cast<size_t>(paragraph.content().size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parsed =
        json::parse(std::string_view(reinterpret_cast<const char*>(data), size), 64);
    if (!parsed)
        return 0;
    const auto message = chatmessage::fromJson(*parsed);
    if (!message)
        return 0;
    size_t sink = 0;
    if (const auto line = ChatMsgConvertUtil::getChat(message, "A", "B", "", "", true))
        sink += compose(ChatMsgConvertUtil::getPE(*line));
    ChatMessage system = *message;
    if (ChatMsgConvertUtil::getSystemMessage(system))
        sink += compose(ChatMsgConvertUtil::getPE(system));
    sink += json::write(chatmessage::toJson(*message)).size();
    static volatile size_t keep = 0;
    keep = keep + sink;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
