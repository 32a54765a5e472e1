/*
 * Resets by assigning a fresh object, so every field returns to its initialiser.
 */
#include "chat/model/ServerAddrInfo.h"

void ServerAddrInfo::release() {
    *this = ServerAddrInfo();
}
