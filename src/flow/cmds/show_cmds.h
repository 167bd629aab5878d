// The effect, picture, colour, background, sound, music and code commands, and what
// they share: where a thing of a given size is placed on the stage, and the wait of a
// blocking command in the pause loop.
#pragma once

class cCharaBase;
class cFlowCmd;

// The top-left corner (stage dots) of a width x height thing placed by position kind:
// 0 the view's centre, 1 the character's picture centre, 2 the first hero's, 3 a view
// point (blocks + dots), 4 a stage block counted without the margin.  Other kinds
// are taken as kind 0.
void CalcDisplayPos(double& x, double& y, int width, int height, cCharaBase& chara, int kind, int blockX, int blockY,
                    int offX, int offY);

// A blocking command waits in the pause loop: kind 2 (a waiting effect) or 3 (a
// waiting picture) with the button to wait for (0 none) and the frame count.  The game
// thread stays here until the wait ends.
void WaitInPauseLoop(int kind, int button, int frames);
// Tests and the pause loop's owner plug in the wait; null restores the stand-in (which
// returns at once).
using PauseLoopWait = void (*)(int kind, int button, int frames);
void SetPauseLoopWait(PauseLoopWait wait);
