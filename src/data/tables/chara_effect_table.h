// Character and screen effect tables, CharaEffect.dat and ScrEffect.dat: each row
// picks a kind and gives it five integer parameters.  Also the kinds' captions,
// speed notes and parameter descriptions (name, range, default).
#pragma once
#include <cstdint>
#include <string>

#include "data/tables/effect_param_info.h"
#include "foundation/record.h"

// The kinds of a character effect (0: none, row 0 after loading).
enum CharaEffectKind {
  kCharaEffectNone = 0,
  kCharaEffectBurst = 1,
  kCharaEffectSplitH = 2,
  kCharaEffectSplitV = 3,
  kCharaEffectWaveH = 4,
  kCharaEffectWaveV = 5,
  kCharaEffectBlink = 6,
  kCharaEffectRotateA = 7,
  kCharaEffectRotateB = 8,
  kCharaEffectRotateDepth = 9,
  kCharaEffectCircle = 10,
  kCharaEffectZoom = 11,
  kCharaEffectLens = 12,
  kCharaEffectColour = 13,
  kCharaEffectAlpha = 14,
  kCharaEffectMosaic = 15,
  kCharaEffectBlur = 16,
  kCharaEffectKindCount = 17
};

// The kinds of a screen effect (0: none).
enum ScrEffectKind {
  kScrEffectNone = 0,
  kScrEffectMove = 1,
  kScrEffectShakeX = 2,
  kScrEffectShakeY = 3,
  kScrEffectSplitX = 4,
  kScrEffectSplitY = 5,
  kScrEffectWaveX = 6,
  kScrEffectWaveY = 7,
  kScrEffectBlink = 8,
  kScrEffectRotate = 9,
  kScrEffectCircle = 10,
  kScrEffectZoom = 11,
  kScrEffectLens = 12,
  kScrEffectMosaic = 13,
  kScrEffectKindCount = 14
};

constexpr int kEffectParamCount = 5;

// The registration both row classes share: a name, the kind and five parameters.
class cEffectKindRow : public cDataRecord {
 public:
  cEffectKindRow();
  void RegisterFields(int version) override;

  std::string m_strName;
  int32_t m_nKind = 1;
  int32_t m_nParam[kEffectParamCount] = {0, 0, 0, 0, 0};  // parameters 1 to 5
};

// A row of CharaEffect.dat.
class cCharaEffectData : public cEffectKindRow {
 public:
  void Load(cDataFile* file) override;
};

// A row of ScrEffect.dat.
class cScrEffectData : public cEffectKindRow {
 public:
  void Load(cDataFile* file) override;
};

// Row = kind (row 0 empty), column = parameter 1 to 5.
extern const cEffectParamInfo CharaEffectParamTable[kCharaEffectKindCount][kEffectParamCount];
extern const cEffectParamInfo ScrEffectParamTable[kScrEffectKindCount][kEffectParamCount];

// Captions and speed notes by kind - 1, each list ended by an empty text.
extern const char* const CharaEffectKindNames[kCharaEffectKindCount];
extern const char* const ScrEffectKindNames[kScrEffectKindCount];
extern const char* const CharaEffectSpeedNotes[kCharaEffectKindCount];
extern const char* const ScrEffectSpeedNotes[kScrEffectKindCount];

// A stored parameter is used as stored, except where a renderer divides or takes a
// remainder by it: there it is first brought into the range of its description.
// param is 0 to 4 (parameter 1 to 5).  A kind outside the table or a parameter the
// kind does not use gives the value unchanged.
int ClampCharaEffectParam(int kind, int param, int value);
int ClampScrEffectParam(int kind, int param, int value);
