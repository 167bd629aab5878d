// The tables that name files of the project: Bmp_CharaExc.dat (character bitmaps),
// SwordType.dat (sword pictures and the steps of a swing), Picture.dat, Sound.dat and
// Bgm.dat.  Every row carries an extra number that files older than 153 lack or hold
// unused: it is set to 0 after loading such a file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/record.h"

// A row of Bmp_CharaExc.dat.
class cBmpCharaExcData : public cDataRecord {
 public:
  cBmpCharaExcData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  // The giant size as a cell multiple for drawing: the stored size brought into 1 to
  // 16 (the stored value is kept and written back as it is).
  int UsableGiantSize() const;

  std::string m_strName;
  int32_t m_nExtra = 0;
  std::string m_strFile;     // the character's own BMP file
  int32_t m_bGiant = 0;      // 0: 32 x 32 cells, 16 to a row; else cells of giant size x 32 dots
  int32_t m_nGiantSize = 2;  // in 32-dot units
};

// One step of a sword swing.  A newly constructed step is the reading template:
// mirror x 1, duration 0 (a new sword row's step has duration 1).
class cSwordFrame : public cDataRecord {
 public:
  cSwordFrame();
  void RegisterFields(int version) override;

  int32_t m_nOffsetX = 0;  // dots, times the sword's size factor
  int32_t m_nOffsetY = 0;
  int32_t m_bMirrorX = 1;  // while the owner faces right, offset x is subtracted
  int32_t m_bMirrorY = 0;
  int32_t m_nPlace = 0;  // SwordDirNames: 0 front, 1 behind, 2 above, 3 below
  int32_t m_nSrcX = 0;   // the step's picture in the sword picture file
  int32_t m_nSrcY = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  int32_t m_nDuration = 0;  // tenths of a second
};

using cSwordFrameList = cSafeVector<cSwordFrame>;

// Reads a step list with template steps (mirror x 1, duration 0).
void ReadSwordFrameVector(cSwordFrameList& list, cDataFile* file);

// A row of SwordType.dat.
class cSwordTypeData : public cDataRecord {
 public:
  cSwordTypeData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;
  // Clears the row and makes its steps exactly one step of duration 1.
  void SetDefault();

  std::string m_strName;
  int32_t m_nExtra = 0;
  std::string m_strFileA;  // used while the owner faces left
  std::string m_strFileB;  // used while the owner faces right
  cSwordFrameList m_Frames;
};

// The registration shared by the Picture, Sound and Bgm rows: name, extra number, file.
class cFileRowData : public cDataRecord {
 public:
  cFileRowData();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;

  std::string m_strName;
  int32_t m_nExtra = 0;
  std::string m_strFile;  // picture: BMP; sound: RIFF wave; music: MIDI or Ogg
};

class cPictureData : public cFileRowData {};
class cSoundData : public cFileRowData {};
class cBgmData : public cFileRowData {};

// "前", "後", "上", "下" and an empty end.
extern const char* const SwordDirNames[5];

// The number of system sounds at the start of the run-time sound list.
constexpr int kSystemSoundCount = 17;

// The file names of the run-time sound list: entries 0 to 16 are the system sounds,
// entry k + 16 is the file of Sound row k (k from 1; row 0 stands for no sound).  The
// list holds the Sound row count + 16 entries, and never fewer than the 17 system
// sounds.
std::vector<std::string> BuildSoundFileList(const std::vector<std::string>& systemSounds,
                                            const cSafeVector<cSoundData>& rows);
