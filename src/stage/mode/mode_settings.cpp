/*
 * Reads the settings record afresh on each call; nothing is cached here.
 */
#include "stage/mode/mode_settings.h"

#include "data/project/system_data.h"

int RetryMenuOn() { return g_SystemData.m_bRetryMenu; }

int PauseHidesStage() { return g_SystemData.m_bPauseBackOnly; }

const char* SettingsText(int n) {
  // With 27 texts, n = 26 is the last one found; 27 or -1 gives "".
  if (n < 0 || n >= static_cast<int>(g_SystemData.m_Texts.size())) return "";
  return g_SystemData.m_Texts[static_cast<size_t>(n)].c_str();
}
