// The character steered by a player.  It moves and acts through its flows like every
// character, and besides reads its player's input, drives the camera, has a
// key-controlled jump, a third box for picking up items, a contact list of touched
// items, a queue of deferred item commands, the effects of special blocks and the
// rectangles that can show its boxes on the screen.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/flow/flow_cmd.h"
#include "stage/chara/chara_base.h"

class cInput;
struct DDSURFACEDATA;

// One box-display rectangle of the hero.
struct HERORECT {
  int nType = 0;  // 0 picture box, 1 body box, 2 pick-up box, 3 shot box
  int nMode = 0;  // 0 not shown, 1 filled, 2 frame
  int nColor = 0;
  int nX = 0, nY = 0, nW = 0, nH = 0;
  int nTick = 0;
};

class cHero : public cCharaBase {
 public:
  cHero();
  ~cHero() override;
  cHero(const cHero& other);
  cHero& operator=(const cHero& other);

  void Setup(int key, cCharaData& data, double homeX, double homeY);
  void GetBoxSize(int& offX, int& offY, int& w, int& h);
  void ChangeMoveType(int moveType, bool bScale);
  void UpdateRectList();
  void ScaleBoxes(int scale) override;
  void UpdateBoxX() override;
  void UpdateBoxY() override;
  int AdjustX() override;
  int AdjustY() override;
  int MoveX() override;
  int MoveY() override;
  int Update(int bDying) override;
  void Jump(cCmdRun& run) override;
  // The key-controlled jump of one sub-step with the key state already read: bHeld
  // whether the jump key counts as held, bKeySteps whether the running flow has key
  // steps.  Jump reads them from the input and calls this.
  void JumpWithKey(cCmdRun& run, bool bHeld, bool bKeySteps);
  bool NotInContactList(int key) const;
  // The "フローの変更" commands queued while the hero acted, each now allowed to act;
  // the queue is emptied.  Runs after every flow pass, also one that ended early.
  void RunPendingFlowChanges();
  // Queues the change a "フローの変更" command asks for, with a copy of the flows it
  // adds, for RunPendingFlowChanges.  The changes queued from one command in a pass
  // share one copy while the command stays the same (its mode and group are read each
  // time).
  void QueueFlowChange(const cFlowCmd& cmd);
  void RemoveContact(int key);
  void KeepPrevBlock();
  void KeepPrevFacing();
  void Draw(DDSURFACEDATA* target, int layer);
  // The screen rectangle, with an auto-scrolling axis truncated part by part.
  void UpdateScreenRectInt();

  cInput* m_pInput = nullptr;
  int m_nJumpHold = 0;
  int m_bJumpReady = 0;
  int m_bNoJump = 0;
  double m_dBlockAccelBase = 0;
  int m_bJumpStepped = 0;
  int m_bDropDirKeys = 0, m_bDropButtons = 0;
  int m_nPrevDir = 0;
  std::list<int> m_Contacts;
  int m_nBlockEffect = 0;
  double m_dBlockFactor = 0;
  int m_nBlockSteps = 0;
  int m_nBlockWork = 0;
  int m_nHeroSteps = 0;  // +1 per Update
  HITBOX m_PickBox;
  std::vector<HERORECT> m_Rects;
  // A "フローの変更" queued while the hero acted.
  struct PENDINGFLOWCHANGE {
    int nMode = 0;
    int8_t cGroup = 0;
    std::shared_ptr<const cSafeVector<cFlow>> pFlows;  // null: none
  };
  std::vector<PENDINGFLOWCHANGE> m_PendingChanges;
  // The last foot block of the previous sub-step (KeepPrevBlock).
  cBlockData* m_pPrevFootBlock = nullptr;

 private:
  // The copies of the flows queued in this pass, by command (with the command's number).
  using FlowCopy = std::pair<uint64_t, std::shared_ptr<const cSafeVector<cFlow>>>;
  std::unordered_map<const cFlowCmd*, FlowCopy> m_QueuedFlows;

  void CopyHeroMembers(const cHero& other);
};

// The hero of player 1 (element 0 of the heroes), or null before set-up.
cHero* FirstHero();
