/*
 * Builds the chat input settings by assigning each constructor argument to the observable field of
 * the same name.
 */
#include "chat/model/ChatFormatInfo.h"

ChatFormatInfo::ChatFormatInfo(uint32_t fontSize, uint32_t selectUser, const QString& selectNick,
                               const QString& fontColor, bool privteChat) {
    _fontSize = fontSize;
    _selectUser = selectUser;
    _selectNick = selectNick;
    _fontColor = fontColor;
    _privteChat = privteChat;
}
