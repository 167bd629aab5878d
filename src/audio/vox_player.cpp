// Placeholder: replaced by the Ogg channel.
#include "audio/vox_player.h"

bool cVoxPlayer::Init() { return true; }
bool cVoxPlayer::Create(int) { return true; }
bool cVoxPlayer::Play(int, const char*, int) { return true; }
void cVoxPlayer::Stop() {}
void cVoxPlayer::Release() {}
