/*
 * Plays one Ogg stream at a time from a pool: Init takes the factory and opens the mixer, Create
 * fills the pool, Play stops the current stream before starting another, and Release undoes it
 * all.
 */
#include "audio/vox_player.h"

#include <string>

#include "foundation/log.h"
#include "platform/snd/mixer.h"

namespace {
plat::snd::cVox* NewVox() { return new plat::snd::cVox; }

VoxFactory g_factory = NewVox;
}  // namespace

VoxFactory RealVoxFactory() { return NewVox; }
void SetVoxFactoryForTests(VoxFactory factory) { g_factory = factory; }

cVoxPlayer::~cVoxPlayer() { Release(); }

bool cVoxPlayer::Init() {
  // Releasing first closes the mixer opened by an earlier Init, so opens and closes stay paired.
  Release();
  m_pCreateVox = g_factory;
  if (!m_pCreateVox) {
    ErrorBox("oggの初期化に失敗！");
    return false;
  }
  MixerOpen();
  return true;
}

bool cVoxPlayer::Create(int n) {
  Stop();
  m_Vox.clear();
  m_nCount = n > 0 ? n : 0;
  if (!m_pCreateVox) return false;
  m_Vox.resize(static_cast<size_t>(m_nCount));
  for (auto& vox : m_Vox) {
    vox.reset(m_pCreateVox());
    if (!vox) {
      OutOfMemory();
      return false;
    }
  }
  return true;
}

bool cVoxPlayer::Play(int n, const char* path, int loop) {
  if (!path || !*path) return false;
  Stop();
  // A bad index fails only after the current stream has been stopped.
  if (n < 0 || n >= static_cast<int>(m_Vox.size()) || !m_Vox[static_cast<size_t>(n)]) return false;
  plat::snd::cVox& vox = *m_Vox[static_cast<size_t>(n)];
  vox.Close();
  std::string why;
  if (!vox.Open(path, why)) {
    TraceF("%s読み込み失敗！", path);
    m_nPlaying = -1;
    return false;
  }
  vox.SetLoop(loop == 1 ? plat::snd::kVoxLoopEndless : 0);
  vox.Play();
  m_nPlaying = n;
  return true;
}

void cVoxPlayer::Stop() {
  if (m_nPlaying >= 0 && m_nPlaying < static_cast<int>(m_Vox.size()) && m_Vox[static_cast<size_t>(m_nPlaying)])
    m_Vox[static_cast<size_t>(m_nPlaying)]->Stop();
  m_nPlaying = -1;
}

void cVoxPlayer::Release() {
  m_nPlaying = -1;
  m_Vox.clear();
  m_nCount = 0;
  // A set factory marks the mixer as opened by Init, so a second Release closes nothing. The
  // streams are destroyed before this point.
  if (m_pCreateVox) MixerClose();
  m_pCreateVox = nullptr;
}
