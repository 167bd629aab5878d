// The common base of the characters on a stage: the hero steered by a player and
// every other character, placed or summoned.  It adds to the stage object the
// character's own copy of its definition, hit and skill points with their gauges,
// the web of references to targets, parent and shots, the forced speeds after an
// impact, the no-damage time, the jump and fall state and the two hit boxes.
//
// References between objects are pointers with back-reference lists: whoever points
// at a character is listed in its m_BackLinks (or m_ShotLinks), and UnlinkRefs clears
// them all before the character leaves, so no pointer outlives its object.  The
// immunity list names attackers by key, so an object made later at the same address
// never inherits an entry.
//
// The flows, overlays and the character effect join this class with the character
// flows and the character drawing; the movement steps of each kind of character
// (MoveX, MoveY, Update, Jump) come with those kinds.
#pragma once
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "data/records/chara_data.h"
#include "flow/run/flow_run.h"
#include "foundation/safe_container.h"
#include "stage/chara/draw/chara_effect.h"
#include "stage/chara/flow_groups.h"
#include "stage/chara/flow_op_marks.h"
#include "stage/draw/draw_source.h"
#include "stage/object/stage_obj.h"

class cBlockData;
class cItem;
struct DDSURFACEDATA;
class cShot;
class cCharaBase;
class cFlow;
class cCond;
class cKeyCond;
class cInput;

// "フローの変更" of an item list: the flows added at the end, a flow group replaced
// where its first flow stood, or a group removed (group 0: every flow).
enum eFlowChangeMode { FLOWCHANGE_ADD = 0, FLOWCHANGE_REPLACE = 1, FLOWCHANGE_DELETE = 2 };
struct FLOWCHANGE {
  int nMode = FLOWCHANGE_ADD;
  int8_t cGroup = 0;
  const cSafeVector<cFlow>* pFlows = nullptr;  // what an addition or a replacement adds
};

// {holder, slot}: slot 0 to 3 = the holder's target slot slot+1 points here; slot 4 =
// the holder's parent is this character.
struct CHARALINK {
  cCharaBase* pHolder = nullptr;
  int nSlot = 0;
};
// {shot, kind}: kind 0 = the shot's target is this character, 4 = its owner.
struct SHOTLINK {
  cShot* pShot = nullptr;
  int nKind = 0;
};
// An attacker that cannot hit again yet, by its key.
struct IMMUNEENTRY {
  int nAttackerKey = 0;
  int nSteps = 0;
};
// The HP or SP gauge's change animation.
struct GAUGE {
  int nFrames = 0;     // frames left, from 120
  double dChange = 0;  // delta x 50 / maximum
  double dStep = 0;    // change per frame
  int nLength = 0;     // value x 50 / maximum
};

enum eContactSide { CONTACT_LEFT = 0, CONTACT_RIGHT = 1, CONTACT_TOP = 2, CONTACT_BOTTOM = 3 };

constexpr int kTargetSlots = 4;
constexpr int kParentLinkSlot = 4;
constexpr int kFlowIdCount = 27;
constexpr int kCharaVarCount = 9;

class cCharaBase : public cStageObj {
 public:
  cCharaBase();
  ~cCharaBase() override;

  solid::cIndexSlot m_SolidSlot;  // its place in the solid index

  // Slots 5 and 8 to 13 of the stage object.
  void OnScaleY(int nNew, int nOld) override;
  void MoveCentreTo(int x, int y) override;
  void ArriveAt(int x, int y, cCmdRun& run) override;
  void SetCentreX(int x) override;
  void ArriveAtX(int x, cCmdRun& run) override;
  void SetCentreY(int y) override;
  void ArriveAtY(int y, cCmdRun& run) override;

  // Slots 14 to 21.
  virtual void CopyChara(const cCharaBase& other);
  virtual cItem* GetItem() { return nullptr; }
  virtual int AdjustX() { return 0; }
  virtual int AdjustY() { return 0; }
  virtual int MoveX() { return 0; }
  virtual int MoveY() { return 0; }
  virtual int Update(int) { return 0; }
  virtual void Jump(cCmdRun&) {}

  // Run-time state at set-up (before cStageObj::Setup); data may be null.
  void InitState(const cCharaData* data, double homeX, double homeY, int16_t clone);
  void SetAnimeSet(int16_t set, bool bForce);

  // Hit and skill points.  AddHP: 1 when the hit points are 0 afterwards.
  int AddHP(int delta, bool bForce, bool bGauge);
  void AddSP(int delta, bool bGauge);
  void StartHPGauge(int delta);
  void StartSPGauge(int delta);
  // A body hit by attacker: damage, hit effect, impact; 1 when the hit points reached 0.
  int TakeDamageFrom(cCharaBase& attacker);
  void RaiseHitTriggers(cCharaBase& attacker);

  // No-damage time, in sub-steps.
  void StartNoDamageTime();
  void StartNoDamageFrom(const cCharaBase& attacker);
  void StepNoDamage();
  bool IsNoDamage() const { return m_nNoDamage > 0; }
  bool IsNoDamageFrom(const cCharaBase& attacker) const;

  // 1 when the death ended the stage attempt instead of removing the character.
  int Die();
  // Lets go of every reference to and from this character.
  void UnlinkRefs();
  // Target slot 1 = the first hero, parent = parent, each with its back-link.
  void SetParent(cCharaBase* parent);

  void ClearBlockContacts();
  void SavePos();
  void RestorePos();

  // --- character flows (stage/chara/chara_flows*.cpp) ---
  // Prepares flows for play (loops unrolled, run states built, movement commands
  // prepared, command animations scheduled); the number of flows given.  Flows that
  // join during play (bInsert) and would pass the stage's bound on commands beside the
  // live ones are not taken: the out-of-memory box, the stage ends, and 0.
  int SetupFlows(cSafeVector<cFlow>& flows, bool bInsert, int pos);
  // The run state of one flow at index `index` of its list, as SetupFlows builds it
  // (the flow's commands' use times, movement and key steps; held keys for a flow that
  // joins during play); the animation schedule is built apart.
  void InitFlowRun(cFlowRun& run, cFlow& flow, int index, int serial, bool bInsert);
  // Changes of the flows, applied in order in one pass (stage/chara/chara_flow_changes.cpp):
  // the flows and run states that result, the flows stopped and the out-of-memory
  // refusals are those of applying them one by one, but each flow is moved and bound
  // once, whatever the number of changes.  The flows that join are copies of the
  // changes' own.
  void ChangeFlows(const std::vector<FLOWCHANGE>& changes);
  void RemoveFlow(int index);
  // Stops and erases the flows of a letter (0: every flow); where the first one stood,
  // -1 when the letter had none.
  int RemoveFlowGroup(int8_t group);
  // What SetupFlows(flows, true, RemoveFlowGroup(group)) does.  The letter's flows are
  // found without a pass over the others, and where they stand together and as many
  // replace them, they are replaced in place: the others are neither moved nor bound.
  int ReplaceFlowGroup(int8_t group, cSafeVector<cFlow>& flows);
  // Stops and erases the flows whose run states are marked (one mark per run state, in
  // their order), in one pass, and binds the run states once; the index of the first
  // one erased, -1 when none.
  int RemoveFlows(const std::vector<uint8_t>& marked);
  // The same for the run states at the indices given, in increasing order.
  int RemoveFlowsAt(const std::vector<int>& at);
  // Stops the flows of the run states at these indices and removes their overlays,
  // without a walk of the overlays where none of them has any.
  void StopFlowsAt(const std::vector<int>& at);
  void CopyRunStates(const std::vector<cFlowRun>& runs);
  // Re-points the run states from index `from` on at the character's own flows.
  void BindRunStates(size_t from = 0);
  // Flows of a trigger (other object, flow group).
  void StartFlowsByTrigger(int8_t trigger, cCharaBase* other, int8_t group);
  void RaiseTrigger(int8_t trigger) { StartFlowsByTrigger(trigger, nullptr, 0); }
  void ResetTriggerMarks();
  void StepFlowAnimes();
  // Each gives the number of the flow's overlays that it removed, stopped or let go on.
  int RemoveFlowAnimes(int serial);
  int EndFlowAnimes(int serial);
  int KeepFlowAnimes(int serial);
  int CurrentFrame(bool bNoStep);
  // The animations commands put over the base animation, in start order.
  std::list<FLOWOVERLAY> m_Overlays;
  // An overlay joins m_Overlays: it is counted for its flow, so that a flow without any
  // is passed over without a walk of the list.  The counts are taken again whenever the
  // list's size is not theirs (the list was changed without them).
  void NoteOverlayAdded(int serial);
  bool MayHaveOverlays(int serial);
  void NoteOverlayGone(int serial);
  std::unordered_map<int, int> m_OverlaysBySerial;
  size_t m_nOverlaysCounted = 0;

  // --- key sequences and character conditions (stage/chara/key_seq*.cpp) ---
  bool CheckKeyConds(cFlowRun& run);
  bool MatchKeyState(const cInput& input, const cKeyCond& step);
  bool CheckFlagCond(const cCond& cond);
  bool CheckStateCond(const cCond& cond);
  bool CheckDistanceCond(const cCond& cond);
  // Match cursors over the 19 key rows of the first hero's input: run index and the
  // frames run c had lasted at the cursor's moment.
  struct KEYCURSORS {
    const cInput* pInput = nullptr;
    int nRun[19] = {};
    int nRem[19] = {};
  };
  bool MatchKeyHistory(const std::vector<cKeyCond*>& steps, int gap);
  bool MatchKeyStep(const cKeyCond& step, const KEYCURSORS& cursors, int& duration);
  bool KeyEntryOk(const struct INPUTEDGE& entry, int rem, const cKeyCond& step, int state);
  void ShiftKeyHistory(KEYCURSORS& cursors, int a);
  void DrawCondArea(DDSURFACEDATA* target, const cCond& cond, int colourStep);

  // --- item command lists (flow/items/) ---
  // 0 ran to its end, 1 a stage clear ended it, 2 the hit points are 0 or below.
  int RunItemCmds(cSafeVector<cFlowCmd>& cmds);

  // --- movement command helpers (flow/cmds/move_helpers.cpp) ---
  void CalcCmdAngle(cCmdRun& run);
  void CalcCmdTarget(cCmdRun& run);
  int ResolveCmdDirection(int code, int useCurrentInput, int allowDiagonal);
  void DirToVelocity(double& vx, double& vy, int& facing, double speed, int code);
  void DirAngleToVelocity(double& vx, double& vy, int& facing, double speed, int code, double angle);
  // The velocity toward the target offset (tx, ty) by the record's coordinate kind;
  // with time from distance it writes the steps the travel takes to steps.
  void CalcTargetVelocity(double& vx, double& vy, int& facing, double speed, int tx, int ty, const cEdMove& rec,
                          int& steps);
  void CheckGroundTurn(cCmdRun& run, const cEdMove& rec);
  void MoveTowardByAxes(cCmdRun& run, const cEdMove& rec, const cCharaBase* target, double x, double y);
  void AvoidScreenEdge(cCmdRun& run, const cEdMove& rec);
  void ApplyCmdVelocity(double vx, double vy, int facing, cCmdRun& run, const cEdMove& rec, int force);
  // The fixed-direction status: the facing switch of the definition.
  bool IsFacingFixed() const { return m_Data.m_cFacingSwitch != 0; }

  // Movement rules shared by every character (jumps, falls, landing, impacts).
  double JumpSpeed(double h) const;
  double JumpSpeedForHbl(int8_t h) const;
  int JumpTime(double v) const;
  int JumpFrames(int8_t h) const;
  void PlaceAtCellX(int col);
  void PlaceAtCellY(int row);
  void PlaceAtCell(int col, int row);
  void SetCellBox(bool bBottom, int w, int h);
  void Fall();
  bool IsOnBlock();
  void LandOnBlock();
  void HitCeiling();
  void LeaveCarrier(bool bPressed);
  void ApplyImpact(int8_t power, double dx, double dy);
  void ApplyImpactFrom(const cCharaBase& attacker);
  void ApplyForcedSpeedY();
  void DecayForcedSpeedX();
  void DecayForcedSpeedY();

  // The giant status as the scale (1 = normal size).
  int Scale() const { return m_Data.m_cScale; }

  cSafeVector<cCharaBase*> m_Targets;  // target slots 1 to 4
  cCharaBase* m_pParent = nullptr;
  cSafeVector<CHARALINK> m_BackLinks;
  // A long list lets a link go in place (its holder null) and closes up once half of it
  // is let go; m_nBackLinkAt is where each of this character's own links stands in the
  // list of the character it points at (target slots 1 to 4, then the parent), so that
  // it is found without a search.
  int m_nDeadBackLinks = 0;
  int m_nBackLinkAt[kTargetSlots + 1] = {-1, -1, -1, -1, -1};
  cSafeVector<SHOTLINK> m_ShotLinks;
  int m_bCreditParent = 0;
  int8_t m_nParentGroup = 0;
  cCharaData m_Data;
  int m_nRunSerial = 0;
  cSafeVector<uint8_t> m_IdRunning;
  cSafeVector<uint8_t> m_IdEnded;
  cSafeVector<uint8_t> m_IdStarted;
  int m_bAnyIdEnded = 0;
  int m_bRemovalPending = 0;
  double m_dHomeX = 0, m_dHomeY = 0;
  int m_bAnimeChosen = 0;
  double m_dForcedX = 0, m_dForcedY = 0;
  int m_bKnockedBack = 0;
  double m_dLastForcedY = 0;
  int m_bHeld = 0;
  int m_bFalling = 0;
  int m_bJumpStarted = 0, m_bJumping = 0;
  int m_bCeilingHit = 0;
  int m_nAirSteps = 0;
  cBlockData* m_pFootBlock = nullptr;
  int m_bHoldScreenX = 0, m_bHoldScreenY = 0, m_nHoldScreenX = 0, m_nHoldScreenY = 0;
  int m_bRemoved = 0;
  int m_Contact[4] = {0, 0, 0, 0};  // eContactSide
  int m_bPressed = 0;
  int m_bOnChara = 0;
  double m_SavedBox[4] = {0, 0, 0, 0};  // x, y, right, bottom
  int m_nHP = 0;
  GAUGE m_HPGauge;
  int m_nSP = 0;
  GAUGE m_SPGauge;
  cSafeVector<int> m_Vars;
  int m_nNoDamage = 0;
  std::list<IMMUNEENTRY> m_Immune;
  int m_bVanished = 0;
  // Taken off the stage while a walk over the character lists was under way (or while
  // the game waited in a modal wait): its references are unlinked, it takes no part
  // in play and is not drawn; the lists keep it until the last walk has ended
  // (cModeStage::EraseOffStage).
  int m_bOffStage = 0;
  int m_nSightPx = 0;
  HITBOX m_BodyBox;
  HITBOX m_ShotBox;
  // Block collision: the block last landed on or touched with the feet, and the side
  // a wall last pushed from (0 from the left, 1 from the right).
  cBlockData* m_pLastFootBlock = nullptr;
  int m_nWallSide = 0;
  // Solid characters: the carrier's key (-1 none) and its box.
  int m_nCarrierKey = -1;
  cDRect m_CarrierBox;
  // Character flows: one run state per flow of m_Data, in the same order.
  std::vector<cFlowRun> m_FlowRuns;
  // Counts the changes of the flows and run states (each set-up and each binding), so
  // that what is kept about them by index knows when it no longer holds.
  unsigned m_nFlowLayout = 0;
  cFlowOpMarks m_FlowOpMarks;
  cFlowGroupIndex m_FlowGroups;
  // Item command lists: arrangements queued by "アレンジ" (the hero's list).
  std::list<std::vector<int32_t>> m_Arranges;
  // --- the play step and summoned blocks ---
  // Sub-steps in which a squeeze does not kill: 2 after a change of move type or a
  // block summoned over the character; each flow pass counts it down.
  int m_nMoveTypeWait = 0;

  // --- character effects, character drawing, messages ---
  // Adds a message of kind 2 (an icon popup: text, a, b as DrawIcon's kind, number and
  // pose) lasting 30 frames, anchored at this character, to the stage's messages.
  void PopupMessage(int text, int16_t a, int16_t b);
  // The picture column where the animation frames start (column base, flying,
  // block-character and invincible offsets); out gets the invincibility tint when the
  // Direct3D back end draws it, else no tint.
  int PictureIndex(DRAWSOURCE& out) const;
  // The per-frame drawing of a living character: its current frame through its
  // character effect, then its mark.  A hidden or transparent one only steps its effect.
  void Draw(DDSURFACEDATA* dst, int paused);
  // The death display of a removed character, its picture where it was; 1 once it is
  // over.  The hero side counts its frames in deathCount (the character's own counter
  // when null).
  int DrawPlain(DDSURFACEDATA* dst, int paused, int* deathCount = nullptr);
  // Runs the character effect one frame without drawing.
  void StepEffectHidden(int paused);
  // The current frame at (0, 0) of a work surface in its screen size: stretched from
  // the stretch source when scaled, else copied from the DirectDraw-memory twin; with
  // the tint when set.
  void BlitEffect(DDSURFACEDATA* work, const DRAWSOURCE& src);
  // The frame copied from the plain source, opaque, with the tint when set.
  void BlitEffectFrame(DDSURFACEDATA* work, const DRAWSOURCE& src);
  // The small gauges above the picture while a change of the points shows.
  void DrawHPGauge(DDSURFACEDATA* dst);
  void DrawSPGauge(DDSURFACEDATA* dst);
  void DrawGauge(DDSURFACEDATA* dst, GAUGE& gauge, int which);
  // The running character effect.
  cCharaEffect m_Effect;
  // Hidden for this frame: not drawn, its effect only stepped.
  int m_bHidden = 0;
  // Frames of a hero-side death display without a death effect, when the caller keeps
  // no counter of its own.
  int m_nDeathCount = 0;

  // --- shots and swords, group hits ---
  // A hit by a shot or sword: damage, hit effect, impact; 1 when the hit points
  // reached 0.
  int TakeDamageFromShot(cShot& shot);
  void RaiseShotHitTriggers(cShot& shot);
  // The shot's impact along its speed (a sword: along its facing).
  void ApplyImpactDir(const cShot& shot);

  // --- stage end and item pick-up ---

 protected:
  cCharaBase(const cCharaBase&) = default;
  cCharaBase& operator=(const cCharaBase&) = default;
};

// The first hero, then the first character of the character list, whose key is key.
cCharaBase* FindCharaByKey(int key);
inline bool SameLink(const CHARALINK& a, const CHARALINK& b) { return a.pHolder == b.pHolder && a.nSlot == b.nSlot; }
// Lists link, which is not listed yet, in to's back-links, and takes it out of from's.
void ListBackLink(cCharaBase& to, const CHARALINK& link);
void UnlistBackLink(cCharaBase& from, const CHARALINK& link);
// Whether link is in to's back-links (without a search of a long list).
bool IsBackLinkListed(const cCharaBase& to, const CHARALINK& link);

// Half blocks to dots, and a stop status to a deceleration per sub-step.
inline int HblToPixels(int8_t h) { return h * 16; }
double StopToDecel(int16_t stop);
bool IsBoxInRect(const cStageObj& obj, double left, double top, double right, double bottom);
