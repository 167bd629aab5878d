// One step of a flow's key-input sequence: for each of 19 keys whether it must be
// pressed, released or does not matter, how long a press must have lasted, and how
// the keys of the step combine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/record.h"

// State asked of one key.
enum KeyState : int {
  KEYSTATE_ANY = 0,      // "--" does not matter
  KEYSTATE_PRESSED = 1,  // "押"
  KEYSTATE_RELEASED = 2  // "離"
};

// How the tested keys of a step combine; any other value never matches.
enum KeyCombine : int {
  KEYCOMBINE_ALL = 0,  // "全てのキーが真なら成立"
  KEYCOMBINE_ANY = 1,  // "1つ以上のキーが真なら成立"
  KEYCOMBINE_ONE = 2   // "1つだけキーが真なら成立"
};

// Positions in the key-state vector.  With facing-relative steps and a character
// facing left, left and right and the diagonal pairs are exchanged.
enum eKeyPos : int {
  KEYPOS_NO_DIR = 0,
  KEYPOS_LEFT = 1,
  KEYPOS_RIGHT = 2,
  KEYPOS_UP = 3,
  KEYPOS_DOWN = 4,
  KEYPOS_UP_LEFT = 5,
  KEYPOS_DOWN_LEFT = 6,
  KEYPOS_UP_RIGHT = 7,
  KEYPOS_DOWN_RIGHT = 8,
  KEYPOS_ANY_DIR = 9,
  KEYPOS_NO_BUTTON = 10,
  KEYPOS_BUTTON1 = 11,  // .. 18 button 8
  KEYPOS_COUNT = 19
};

// The position a key is read from for a character facing left in a facing-relative
// step (the position itself for keys that are not exchanged).
int MirroredKeyPos(int pos);

class cKeyCond : public cDataRecord {
 public:
  cKeyCond() { SetKeyCount(); }
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // Clears the registered members and makes the key-state vector exactly 19 bytes.
  void SetKeyCount();
  // Assigns a vector of key conditions element by element.
  static void AssignVector(cSafeVector<cKeyCond>& dst, const cSafeVector<cKeyCond>& src);

  uint8_t m_cFacingRel = 0;     // directions stored as for a character facing right
  int16_t m_sMinPress = 0;      // pressed keys: the run lasted at least this many frames
  int16_t m_sMaxPress = 0;      // pressed keys: the run lasted at most this many frames
  uint8_t m_cAnyPress = 0;      // a press of any length (1 frame or more) matches
  uint8_t m_cCombine = 0;       // KeyCombine
  cSafeVector<uint8_t> m_Keys;  // KeyState per eKeyPos; as many as the file holds
};

// What a step's match depends on.  A step that tests no key as pressed or released
// matches wherever the input history stands, with a duration of 0 (all its tested keys,
// if any, fail: KEYSTEP_ALWAYS for combine "all" of no tested key), or nowhere.
enum KeyStepKind : int { KEYSTEP_TESTS_KEYS = 0, KEYSTEP_ALWAYS = 1, KEYSTEP_NEVER = 2 };
KeyStepKind KeyStepKindOf(const cKeyCond& step);

// The steps a match of the sequence has to visit, oldest first, into out; the last step
// is always the sequence's own.  A sequence holding a step that never matches can never
// match: its visit is that step and the last.  Of every run of steps that match anywhere,
// only the newest keptRun are visited: each moves the history cursors back by 0 frames,
// which moves a cursor only past runs of no frames, so the cursors stand still after as
// many such steps as a history holds runs (keptRun).  The visit then matches exactly
// when the whole sequence does, at a cost bounded by the steps that test keys.
void GatherKeySteps(cSafeVector<cKeyCond>& steps, size_t keptRun, std::vector<cKeyCond*>& out);

// Reads a u32 count and that many key-condition bodies into fresh key conditions.
void ReadKeyCondVector(cSafeVector<cKeyCond>& list, cDataFile* file);
