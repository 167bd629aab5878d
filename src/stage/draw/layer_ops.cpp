#include "stage/draw/stand_in.h"

#include <algorithm>

#include "data/project/stage_data.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/font/font.h"
#include "draw/surface/surface.h"
#include "foundation/text.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/game.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/draw/stage_surfaces.h"
#include "stage/grid/stage_grid.h"
#include "stage/mode/mode_hooks.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"

namespace {

std::vector<DRAWNOTE>* g_pNotes = nullptr;

}  // namespace

void NoteDrawOp(int op, int key) {
  if (g_pNotes) g_pNotes->push_back({op, key});
}

void SetDrawRecorder(std::vector<DRAWNOTE>* notes) { g_pNotes = notes; }

int CaptionX(const char* text) { return 320 - CountChars(text) * 16 / 2; }

void DrawCaption(const char* text) {
  NoteDrawOp(DRAWOP_CAPTION);
  g_Fonts[1].DrawText(&BackBuffer, CaptionX(text), 456, text);
}
