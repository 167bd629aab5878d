// The outside tables the records are checked against in the running program: the
// database g_Database, the palettes g_CommonPalette and PaletteStage() (the stage being
// read, else g_PlayStage), and the settings record g_SystemData.  Start-up installs it
// (InstallLoadChecks) once the database is read, before the settings record, the world
// map, the palette and any stage are loaded.
#pragma once
#include "data/flow/flow_refs.h"

class cGameRefs : public cFlowRefs {
 public:
  int TableRows(eRefTable table) override;
  void SwordStepTimes(int row, std::vector<int32_t>& times) override;
  int PaletteCount(eCmdPalette palette, eRefDefKind kind) override;
  bool KeepTestFlows() override;
};

extern cGameRefs g_GameRefs;
