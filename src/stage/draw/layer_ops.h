// The least drawing of each stage layer, standing in for the layer drawing that comes
// with the stage graphics: backgrounds, blocks, characters and the rest.  Each
// function says what it stands for.  Everything is drawn onto BackBuffer.
//
// The stage drawing calls one of these per layer operation, in its fixed order; a
// recorder set by tests notes every call with the key of the object drawn.
#pragma once
#include <vector>

class cModeStage;
class cCharaBase;
class cChara;
class cHero;
class cItem;
class cShot;
class cEffect;
class cMessage;

enum eDrawOp : int {
  DRAWOP_CELL_SHEETS = 0,
  DRAWOP_BACK_LAYERS,
  DRAWOP_FRONT_LAYERS,
  DRAWOP_SCREEN_COLOR,
  DRAWOP_BACK_PICTURES,
  DRAWOP_BACK_BLOCKS,
  DRAWOP_HERO,
  DRAWOP_HERO_DEATH,
  DRAWOP_ITEM,
  DRAWOP_CHARA,
  DRAWOP_CHARA_DEATH,
  DRAWOP_CHARA_HIDDEN,
  DRAWOP_SHOT,
  DRAWOP_FRONT_BLOCKS,
  DRAWOP_COND_AREAS,
  DRAWOP_FOLLOW_PICTURE,
  DRAWOP_FRONT_PICTURES,
  DRAWOP_EFFECT,
  DRAWOP_MESSAGE,
  DRAWOP_SCREEN_EFFECT,
  DRAWOP_STATUS,
  DRAWOP_TIME_LIMIT,
  DRAWOP_CAPTION
};

struct DRAWNOTE {
  int nOp = 0;   // eDrawOp
  int nKey = 0;  // the object's key; 0 for the layers
  bool operator==(const DRAWNOTE& o) const { return nOp == o.nOp && nKey == o.nKey; }
};

// Tests: every stand-in call is appended to notes (null: none).
void SetDrawRecorder(std::vector<DRAWNOTE>* notes);
// Notes one call with the recorder (every layer operation calls it first).
void NoteDrawOp(int op, int key = 0);

// Stage graphics: the shot cell sheets again after their surfaces were lost.
void RedrawCellSheets();
// Backgrounds: the shown layers of one pass (front 0 behind everything, 1 in front):
// a fill layer in its colour, a picture layer as its picture (background slot of the
// layer) repeated over the screen.  Their scrolling comes with the backgrounds.
void DrawBackLayers(const cModeStage& mode, int front);
// Screen colour: nothing yet.
void DrawScreenColor(cModeStage& mode, int still);
// Flow pictures: nothing yet.
void DrawPictures(cModeStage& mode, int front);
// Blocks: every visible cell's chip from the block-chip picture, the cells drawn
// behind the objects (front 0) or in front of them (front 1).
void DrawBlocks(const cModeStage& mode, int front);
// The hero: its current picture frame (as DrawCharaFigure) at its screen rectangle,
// then its own drawing (the box rectangles); its gauges come with the character drawing.
void DrawHeroFigure(cHero& hero, int still);
// Character drawing: the death display of a dying character; 1 once it is over.  No
// death effects exist yet, so a character's display ends at once; the hero's (with
// its counter) ends once, reported in one call, when the counter passes the frames of
// one second, the counter standing still in still frames.  The picture stays as it was.
int DrawDeathDisplay(cCharaBase& chara, int still, int* heroCounter);
// Character drawing: the current picture frame, or a filled box when its picture is
// not loaded; gauges and effects come later.
void DrawCharaFigure(cCharaBase& chara, int still);
// Character drawing: an acting character not drawn (off screen or transparent) still
// steps its animation; its effect steps come later.
void StepCharaHidden(cCharaBase& chara);
// Items: the item's own drawing.
void DrawItemFigure(cItem& item, int still);
// Shots: nothing yet.
void DrawShotFigure(cShot& shot, int still);
// Distance areas, the hero's follow picture: nothing yet.
void DrawCondAreas(cModeStage& mode);
void DrawFollowPicture(cModeStage& mode);
// Effects and messages: one frame; 1 when finished (none exist yet).
int DrawEffect(cEffect& effect, int still);
int DrawMessage(cMessage& message, int still);
// Screen effect, status display, time limit: nothing yet.
void DrawScreenEffect(cModeStage& mode, int still);
void DrawStatus(cModeStage& mode);
void DrawTimeLimit(cModeStage& mode, int countTime);
// The caption line: text in the 16-dot font, centred on x 320 at y 456.
void DrawCaption(const char* text);
// Where a caption starts: 320 - (characters x 16) / 2.
int CaptionX(const char* text);
