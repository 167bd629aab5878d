// Stand-in of the shot drawing, until the shots come.
#include "stage/draw/stand_in.h"

#include "stage/shot/shot.h"

void DrawShotFigure(cShot& shot, int) { NoteDrawOp(DRAWOP_SHOT, shot.m_nKey); }

