// user_data\Boot.dat: the drawing back end chosen at start-up and whether to ask again.
#pragma once
#include "foundation/record.h"

class cBootData : public cDataRecord {
 public:
  cBootData() { SetDefaults(); }
  void RegisterFields(int version) override;
  void SetDefaults();

  int32_t m_nDrawMode = 1;  // 1 Direct3D, 0 DirectDraw
  int32_t m_bNoAsk = 0;     // 1: the start-up dialog is not shown again
};

extern cBootData g_BootData;
