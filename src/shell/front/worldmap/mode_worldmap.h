// The world map: a walker on a grid of cells, the stage links of the events on them,
// the lives, the name and best result of the stage under the walker, the ranking panel,
// the question before a stage, and the way into the save menu.
#pragma once
#include "foundation/cursor.h"
#include "stage/mode/mode.h"

class cWorldEvent;
class cWorldStageLink;

class cModeWorldMap : public cMode {
 public:
  enum eState : int { STATE_FADEIN = 0, STATE_MOVE = 1, STATE_ENTER = 2, STATE_FADEOUT = 3 };

  cModeWorldMap();
  ~cModeWorldMap() override;

  void Run() override;
  void Enter() override;
  void FadeIn() override;
  void FadeOut() override;
  void MoveCursor();
  void EnterStage();

  static cWorldStageLink* FindActiveLink(cWorldEvent* event);
  static int IsLinkCleared(const cWorldStageLink* link);
  static int NeedsConfirm(const cWorldStageLink* link);
  // The index into the map's cell grid of (x, y), x clamped into the grid, y limited
  // to its last row (a negative y gives x).
  static int WorldCellIndex(int x, int y);

  void StepCursor();
  void CenterView();
  void LoadLinkInfo();
  void PrepareStageEntry();
  void CreateRankingPanel();
  void DrawRankingPanel();
  void Draw(bool withInfo);
  void DrawMapSurface();

  int m_nViewX = 0, m_nViewY = 0;
  cWorldEvent* m_pEvent = nullptr;
  cWorldStageLink* m_pLink = nullptr;
  int m_nFacing = 0;  // 0 down, 1 up, 2 left, 3 right
  CURSORLEVEL m_PrevCursor{};
  CURSORLEVEL m_InfoCell{};
  int m_nBest = 0;

 private:
  void ReadCell();
  void FadeOutTo(int next);
  void RankingKeys();
  void LeaveQuestion();
  bool LoadLinkStage();

  bool m_bQuestionLoaded = false;  // the question's stage file was loaded
  bool m_bArrivalFailed = false;   // the arrival's stage file could not be loaded
  bool m_bDamaged = false;         // the map was refused on entry; the close is awaited
};
