// One command of a flow, or one entry of an item's command list: its kind, integer
// parameters, text, timing, sound and lead-in animation, and up to three optional
// sub-records (movement, shot, condition list) held by reference-counted pointers.
// The item command "フローの変更" also carries whole flows.
//
// Copies share the sub-records: a copy of a command (a character's copy of its
// definition, an unrolled loop's body, an item's list) holds the same movement, shot
// and condition-list records as its source, and copies everything else.  The
// sub-records are copy-on-write: whatever changes one goes through EditMove, EditShot
// or EditCondList, which first give the command a record of its own while another
// command still holds it, so a change never shows in another command.  Reading needs
// nothing: m_pMove, m_pShot and m_pCondList as they are.
#pragma once
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

#include "data/flow/cond.h"
#include "data/records/ed_move.h"
#include "data/records/ed_shot.h"
#include "foundation/instance_id.h"
#include "foundation/record.h"

class cFlow;

// Kind groups (member m_cGroup).
enum eCmdGroup : int { CMDGROUP_FLOW = 0, CMDGROUP_ITEM = 1 };

class cFlowCmd : public cDataRecord {
 public:
  cFlowCmd();
  cFlowCmd(const cFlowCmd& src);
  cFlowCmd(cFlowCmd&& src) noexcept;
  cFlowCmd& operator=(const cFlowCmd& src);
  cFlowCmd& operator=(cFlowCmd&& src) noexcept;
  ~cFlowCmd() override;

  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // Clears the registered members, releases the sub-records, empties the parameters
  // and the nested flows, and sets m_cSoundOnScreen to 1 (a new command).
  void SetDefault();
  // Forces the parameters to the kind's count and replaces database references that
  // do not exist; runs on load, before save, and from the owners' validation.
  void Validate();
  // Replaces palette references that do not exist (once the palettes are loaded).
  void ValidateRefs();

  // The flow command kind this command denotes (item kinds from 2 on map to
  // CmdType k + 15), or -1 for an item kind below 2 and for other groups' kinds that
  // have no flow command.
  int FlowKind() const;

  // The sub-record for a change: the command's own one, copied first when another
  // command holds it too; null when the command has none.
  cEdMove* EditMove();
  cEdShot* EditShot();
  cCondList* EditCondList();

  uint8_t m_cGroup = 0;          // eCmdGroup
  uint8_t m_cKind = 0;           // CmdType (group 0) or ItemCmdType (group 1)
  std::string m_strText;         // message text, stage path or code text
  int16_t m_sUseTime = 0;        // tenths of a second the command occupies the flow
  int16_t m_sUseTimeClone = 0;   // added once per clone number
  uint8_t m_cNoWait = 0;         // the flow goes on in the same frame
  int16_t m_sSound = 0;          // sound-table row, 0 none
  uint8_t m_cSoundOnScreen = 0;  // the sound plays only while the character is on screen
  int16_t m_sLeadAnime = 0;      // animation row played to end when the command starts

  cSafeVector<int32_t> m_Params;
  boost::shared_ptr<cEdMove> m_pMove;
  boost::shared_ptr<cEdShot> m_pShot;
  boost::shared_ptr<cCondList> m_pCondList;
  cSafeVector<cFlow> m_Flows;  // nested flows of "フローの変更"
  // Not stored: new for each command, copy and assignment (a cache of its flows keeps it).
  cInstanceId m_Instance;

 private:
  void Upgrade(int version);
  // Takes every member of other (left with this command's old ones).
  void Take(cFlowCmd& other) noexcept;
};

// Makes a new condition list in an empty holder (registered for 771, both bytes 0).
void CreateCondList(boost::shared_ptr<cCondList>& holder);

// Reads a u32 count and that many command bodies into fresh commands.
void ReadFlowCmdVector(cSafeVector<cFlowCmd>& list, cDataFile* file);
// Writes a u32 count and the command bodies.
void WriteFlowCmdVector(cSafeVector<cFlowCmd>& list, cDataFile* file);
// Assigns a vector of commands element by element (the copies share the sub-records).
void AssignFlowCmdVector(cSafeVector<cFlowCmd>& dst, const cSafeVector<cFlowCmd>& src);
