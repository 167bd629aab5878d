// Loading a stage file for play: the newest numbered file of a stage, its trailer
// test, the reading into the play stage record g_PlayStage on the loader thread thLoad
// while the calling thread keeps serving its messages, the refusal of a stage without
// a hero, and the copy of the stage's settings part.
//
// Callers are the game thread (stage select, world map, next sub-stage) and the main
// thread (a stage given at start-up or through the open-file request); all of them
// pass g_StageSettings as the copy target.
#pragma once
#include "data/project/stage_data.h"

// 1 when the stage is loaded and playable, 0 otherwise.  With resolve set, path names
// any file of the stage (its extension is replaced by "stgz" and the highest
// "_NNN" that exists is taken; none: 0 without a message); with resolve 0 path is the
// exact file.  The file's path relative to the current folder is kept in the play
// stage record.  A damaged file (version 174 and later), a file that cannot be read and
// a stage without a hero are reported; the first and the last also ask the main window
// to close.  After any failure once the file was found, g_PlayStage holds again what
// it held before the call.
//
// A WM_QUIT taken from the calling thread's queue during the load stops the load
// (result 0, g_PlayStage as before); the quit is posted again once the loader has
// stopped, so that the calling thread's message loop still ends.
int LoadStageFile(const char* path, int resolve, cStageData* copy);

// The loader thread's procedure: reads g_PlayStage.m_strPath into g_PlayStage and sets
// its read flag when the whole file was read.  Returns that flag.
unsigned LoadStageThreadProc(void* arg);

// 0 (after reporting it and asking the main window to close) when a stage file of
// version 174 or later does not end with the trailer; 1 otherwise, also for a file
// that cannot be opened (its load then fails with its own message).
int CheckStageTrailer(const char* path);
