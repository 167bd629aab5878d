// The layer operations of the stage drawing order: one function per layer or object kind,
// each defined with the part it draws (backgrounds.cpp, blocks.cpp, screen_color.cpp,
// status.cpp, item_picture.cpp, stage_graphics.cpp, stage/chara/draw/chara_layer_ops.cpp,
// stage/shot/shot_draw.cpp, stage/effect/effect_layers.cpp, stage/message/message.cpp,
// stage/screen/screen_handlers.cpp), and the caption line here.  Everything is drawn
// onto BackBuffer.
//
// The stage drawing calls one of these per layer operation, in its fixed order; a
// recorder set by tests notes every call with the key of the object drawn.
#pragma once
#include <list>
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

// Tests: every layer operation is appended to notes (null: none).
void SetDrawRecorder(std::vector<DRAWNOTE>* notes);
// Notes one call with the recorder (every layer operation calls it first).
void NoteDrawOp(int op, int key = 0);

// Stage graphics: the shot cell sheets again after their surfaces were lost.
void RedrawCellSheets();
// Backgrounds: the shown layers of one pass (front 0 behind everything, 1 in front):
// a fill layer in its colour, a picture layer as its picture (background slot of the
// layer) repeated over the screen.  Drawing does not advance the self-scrolling layers
// (the stage drawing does, once a frame), so a pass drawn twice in a frame shows them
// at the same place.
void DrawBackLayers(const cModeStage& mode, int front);
// Backgrounds: the first layer of a pass that can be seen.  A shown picture layer whose
// picture shows every one of its dots covers the whole screen, and the layers of the pass
// before it are not drawn; 0 when no layer hides the ones before it.
int FirstSeenLayer(int pass);
// Tests: false draws every shown layer (the pixels are the same either way).
void SetHideCoveredLayers(bool enabled);
// Screen colour: the running colour change of the screen over everything (still: it
// does not advance).
void DrawScreenColor(cModeStage& mode, int still);
// Flow pictures of one pass (front 0 behind the objects, 1 in front); a finished picture
// is erased with its surface.  still: the frame is drawn while a blocking command waits
// (a timed picture counts down then only when it counts while waiting).
void DrawPictures(cModeStage& mode, int front, int still);
// Blocks: every visible cell's chip from the block-chip picture, the cells drawn
// behind the objects (front 0) or in front of them (front 1).
void DrawBlocks(const cModeStage& mode, int front);
// The hero: its picture with its character effect, then its gauges.
void DrawHeroFigure(cHero& hero, int still);
// Character drawing: the death display of a dying character (the hero's with its
// counter); 1 once it is over.
int DrawDeathDisplay(cCharaBase& chara, int still, int* heroCounter);
// Character drawing: the picture with its character effect, then its gauges.
void DrawCharaFigure(cCharaBase& chara, int still);
// Character drawing: an acting character not drawn (off screen or transparent) still
// steps its animation and its character effect; a transparent one shows its gauges.
void StepCharaHidden(cCharaBase& chara);
// Items: the item's own drawing.
void DrawItemFigure(cItem& item, int still);
// Items: the items of one layer pass, in order.  Each steps its animation (unless still);
// an item is drawn unless one drawn after it in the pass shows the same picture frame
// on the same dots (a keyed picture drawn again over itself changes nothing), so that a
// pile of like items on one place costs one picture.
void DrawItemFigures(const std::vector<cItem*>& items, int still);
// The same for the items from first to end for which shown(item, pass) holds.
void DrawItemFigures(std::list<cItem>::iterator first, std::list<cItem>::iterator end,
                     bool (*shown)(const cItem&, int), int pass, int still);
// Shots: a shot's cell from the shot sheet, a sword's picture (still: the animation
// does not advance).
void DrawShotFigure(cShot& shot, int still);
// The characters' distance areas (a debugging aid) and the hero's follow picture.
void DrawCondAreas(cModeStage& mode);
void DrawFollowPicture(cModeStage& mode);
// Effects and messages: one frame; 1 when finished.
int DrawEffect(cEffect& effect, int still);
int DrawMessage(cMessage& message, int still);
// Screen effect, status display, time limit (countTime: the warning sound may sound).
void DrawScreenEffect(cModeStage& mode, int still);
void DrawStatus(cModeStage& mode);
void DrawTimeLimit(cModeStage& mode, int countTime);
// The caption line: text in the 16-dot font, centred on x 320 at y 456.
void DrawCaption(const char* text);
// Where a caption starts: 320 - (characters x 16) / 2.
int CaptionX(const char* text);
