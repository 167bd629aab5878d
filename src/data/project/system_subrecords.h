// The small records that make up the lists of the settings record (data\System.dat):
// a head-up display item, the ranking setup of one game kind, one key of the
// System.ini key table and one menu entry.  Inside the settings file each element is
// its record body (field block, string block, then the record's own lists).
#pragma once
#include <cstdint>
#include <string>

#include "foundation/record.h"

// One item of the head-up display: 0 game score, 1 stage score, 2 hit-point gauge,
// 3 special-point gauge, 4 lives.
class cSystemGauge : public cDataRecord {
 public:
  cSystemGauge() { Clear(); }
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;

  int32_t m_bShown = 0;        // the item is drawn
  int32_t m_bIcon = 0;         // draw its 16 x 16 symbol instead of the label
  std::string m_strLabel;      // label drawn before the value when there is no symbol
  int32_t m_nWidth = 0;        // width reserved for the value, in 16-dot characters
  int32_t m_bShowNumbers = 0;  // the two gauges also show their numbers (files from 204)
  int32_t m_nLowLine = 0;      // warning line of the two gauges (files from 587)
  int32_t m_bLowPercent = 0;   // the warning line is a percentage of the maximum
};

// The ranking setup of one game kind: whether it has a ranking, and one enable flag
// per ranking genre.
class cRankingSetting : public cDataRecord {
 public:
  cRankingSetting();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  int32_t m_bUsed = 0;
  cSafeVector<uint8_t> m_Genres;  // five flags in a new record
};

// One key of the System.ini key table: its name and default.
class cSystemIniKey : public cDataRecord {
 public:
  enum { kInt = 0, kString = 1 };
  cSystemIniKey() { Clear(); }
  void RegisterFields(int version) override;

  void SetInt(const char* name, int value);
  void SetString(const char* name, const char* text);

  int32_t m_nKind = 0;     // 0 integer key, 1 string key
  std::string m_strName;   // key name as written in System.ini
  int32_t m_nValue = 0;    // default of an integer key
  std::string m_strValue;  // default of a string key
};

// One menu entry: whether it is offered and its caption.  A new entry is shown with
// an empty caption.
class cCmd : public cDataRecord {
 public:
  cCmd();
  explicit cCmd(const char* caption, int shown = 1);
  void RegisterFields(int version) override;

  int32_t m_bShown = 1;
  std::string m_strCaption;
};
