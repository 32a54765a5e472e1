#pragma once

#include "platform/core/Observable.h"

#include <QString>

#include <cstdint>

// The chat input settings of the room: font size, chat target, colour and the private flag.
class ChatFormatInfo : public ObservableRecord {
public:
    explicit ChatFormatInfo(uint32_t fontSize = 13, uint32_t selectUser = 0,
                            const QString& selectNick = QStringLiteral("所有人"),
                            const QString& fontColor = QStringLiteral("0x000000"),
                            bool privteChat = false);

    Prop<uint32_t> _fontSize{this, "_fontSize"};
    // The chat target's user number; 0 = everyone.
    Prop<uint32_t> _selectUser{this, "_selectUser"};
    Prop<QString> _selectNick{this, "_selectNick"};
    // "0x" and six hexadecimal digits.
    Prop<QString> _fontColor{this, "_fontColor"};
    Prop<bool> _privteChat{this, "_privteChat"};
};
