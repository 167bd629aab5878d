// Placeholder: replaced by the messages.
#include "stage/message/message.h"

void cMessage::Setup(int, const char*, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int,
                     int, int, int, int, int, int) {}

#include "stage/chara/chara_base.h"

void cCharaBase::PopupMessage(int, int16_t, int16_t) {}
