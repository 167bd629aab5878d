/*
 * Registers the boot record's two fields and sets their starting values.
 */
#include "shell/records/boot_data.h"

cBootData g_BootData;

void cBootData::RegisterFields(int) {
  AddInt(&m_nDrawMode, 1, "drawMode");
  AddInt(&m_bNoAsk, 1, "noAsk");
}

void cBootData::SetDefaults() {
  m_nDrawMode = 1;
  m_bNoAsk = 0;
}
