#pragma once

#include <QString>

#include <cstdint>
#include <memory>

class ChatLineGraphic;
class ChatItemRender;

// One row of the chat line list: the composed line and its measures.
struct ListItem {
    QString username;
    int32_t id = 0;
    // The line's text form, for tests and debugging.
    QString content;
    // The graphic the line was composed into; cleared when the row is dropped.
    std::shared_ptr<ChatLineGraphic> spriteVisualElement;
    // The list's width when the line was composed, in whole pixels.
    int32_t width = 0;
    // The composed height in whole pixels; follows a picture that arrives later.
    int32_t height = 0;
    ChatItemRender* render = nullptr;
};
