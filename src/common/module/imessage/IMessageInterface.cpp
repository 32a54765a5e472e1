/*
 * Emits the interface's virtual destructor here, once for the program.
 */
#include "common/module/imessage/IMessageInterface.h"

IMessageInterface::~IMessageInterface() = default;
