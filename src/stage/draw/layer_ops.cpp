/*
 * Appends drawing calls to a caller's list while one is set, and draws the caption line, which
 * notes itself first.
 */
#include "stage/draw/layer_ops.h"

#include "draw/font/font.h"
#include "foundation/text.h"
#include "shell/globals/shell_globals.h"

namespace {

// Not owned: the list must stay alive until another or null is set.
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
