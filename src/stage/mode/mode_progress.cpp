/*
 * Holds the live progress record and hands the music request the addresses of two of its fields.
 */
#include "stage/mode/mode_progress.h"

#include "foundation/request.h"

cProgressData g_Progress;

void BindProgressMusic() { SetMusicValueTargets(&g_Progress.m_nMusicArg, &g_Progress.m_nMusicRow); }
