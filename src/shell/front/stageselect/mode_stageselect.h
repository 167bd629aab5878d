// The list of challenge stages: the open ones, which are cleared and their best scores,
// the ranking panel of the highlighted one, and the start of stage play on the chosen.
#pragma once
#include <string>

#include "stage/mode/mode.h"

struct DDSURFACEDATA;

class cModeStageSelect : public cMode {
 public:
  enum eState : int { STATE_FADEIN = 0, STATE_SELECT = 1, STATE_FADEOUT = 2 };
  static constexpr int kMaxListRows = 10;

  cModeStageSelect();
  ~cModeStageSelect() override;

  void Run() override;
  void Enter() override;
  void FadeIn() override;
  void FadeOut() override;
  void Select();

  // The file name of challenge stage n (from 1): the path table's prefix, n in two
  // digits, "-1." and the stage extension.
  static void StageFileName(std::string& out, int n);
  void CountRows();
  void LoadStageInfo(int n);
  void CreateScreen();
  void DrawScreen(DDSURFACEDATA* surface);
  void Draw();

  int m_nListTop = 0;
  int m_nRowCount = 0;
  int m_nListRows = 0;

 private:
  void StartStage(int row);
  void RankingKeys();
};
