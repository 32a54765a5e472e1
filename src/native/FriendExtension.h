#pragma once

#include <QPointer>
#include <QString>

#include <cstdint>

class NativeContext;

// The friend calls of the native service. It works on whatever context the gateway hands it;
// without one every call does nothing.
class FriendExtension {
public:
    void setContext(NativeContext* context) { m_context = context; }

    void addFriend(const QString& friend_uin, int32_t group_id, const QString& auth_msg,
                   const QString& tag = {});
    void friendApplyAllowed(const QString& friend_uin, int32_t group_id);
    void deleteFriend(const QString& friend_uin);
    void getGroupList();
    void updateFriendNick(const QString& friend_uin, const QString& new_nick);
    void sendChatText(const QString& friend_uin, const QString& chat_text, bool isFriend);

private:
    QPointer<NativeContext> m_context;
};
