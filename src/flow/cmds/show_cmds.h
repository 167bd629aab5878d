// The effect, picture, colour, background, sound, music and code commands, and what
// they share: where a thing of a given size is placed on the stage.
#pragma once

class cCharaBase;
class cFlowCmd;

// The top-left corner (stage dots) of a width x height thing placed by position kind:
// 0 the view's centre, 1 the character's picture centre, 2 the first hero's, 3 a view
// point (blocks + dots), 4 a stage block counted without the margin.  Other kinds
// are taken as kind 0.
void CalcDisplayPos(double& x, double& y, int width, int height, cCharaBase& chara, int kind, int blockX, int blockY,
                    int offX, int offY);
