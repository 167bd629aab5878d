// The renderers of the character effects, one per kind: each draws the character's
// current frame (from its draw record) through its effect onto the destination and
// then, unless the frame is paused (or when draw is 0, a step without drawing),
// advances the effect.  1 when the effect is over.
#pragma once
#include "data/tables/chara_effect_table.h"

class cCharaBase;
struct DDSURFACEDATA;
struct DRAWSOURCE;

using CharaEffectRenderer = int (*)(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);

int DrawCharaEffect0(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectBurst(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectSplitH(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectSplitV(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectWaveH(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectWaveV(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectBlink(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectRotateA(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectRotateB(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectRotateDepth(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectCircle(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectZoom(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectLens(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectColour(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectAlpha(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectMosaic(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);
int DrawEffectBlur(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw);

// By kind (0 to 16).
extern const CharaEffectRenderer CharaEffectDrawTable[kCharaEffectKindCount];
