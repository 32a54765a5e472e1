#include "native/FriendExtension.h"

#include "native/NativeContext.h"
#include "platform/core/Json.h"

namespace {
void send(NativeContext* context, const char* function, const Json& record) {
    if (context)
        context->call(QString::fromLatin1(function), {json::writeText(record)});
}
} // namespace

void FriendExtension::addFriend(const QString& friend_uin, int32_t group_id,
                                const QString& auth_msg, const QString& tag) {
    Json r;
    r["cmd"] = "ADD_FRIEND";
    r["friend_uin"] = jsonText(friend_uin);
    r["group_id"] = group_id;
    r["auth_msg"] = jsonText(auth_msg);
    r["tag"] = jsonText(tag);
    send(m_context, "addFriend", r);
}

void FriendExtension::friendApplyAllowed(const QString& friend_uin, int32_t group_id) {
    Json r;
    r["cmd"] = "FRIEND_APPLY_ALLOWED";
    r["friend_uin"] = jsonText(friend_uin);
    r["group_id"] = group_id;
    send(m_context, "friendApplyAllowed", r);
}

void FriendExtension::deleteFriend(const QString& friend_uin) {
    Json r;
    r["cmd"] = "DELETE_FRIEND";
    r["friend_uin"] = jsonText(friend_uin);
    send(m_context, "deleteFriend", r);
}

void FriendExtension::getGroupList() {
    Json r;
    r["cmd"] = "GET_GROUP_LIST";
    send(m_context, "getGroupList", r);
}

void FriendExtension::updateFriendNick(const QString& friend_uin, const QString& new_nick) {
    Json r;
    r["cmd"] = "UPDATE_FRIEND_NICK";
    r["friend_uin"] = jsonText(friend_uin);
    r["new_nick"] = jsonText(new_nick);
    send(m_context, "updateFriendNick", r);
}

void FriendExtension::sendChatText(const QString& friend_uin, const QString& chat_text,
                                   bool isFriend) {
    Json r;
    r["cmd"] = "SEND_CHAT_TEXT";
    r["friend_uin"] = jsonText(friend_uin);
    r["chat_text"] = jsonText(chat_text);
    r["message_type"] = isFriend ? "friend_message" : "temp_message";
    send(m_context, "sendChatText", r);
}
