// The display of the distance-condition areas of the characters on the screen (a
// debugging aid of test play), and the span of one area.
#pragma once

class cCharaBase;
class cCond;
struct DDSURFACEDATA;

// Draws the areas of every distance condition of the characters on the screen.
void DrawCondAreas(DDSURFACEDATA* target);

// The distance of a distance condition in dots.
int CondDistance(const cCond& cond);
// A picture's span on one axis (its centre +- half the size) extended by back toward
// smaller and by front toward larger coordinates; a side not extended ends at the
// centre unless bothSides is set with no extension at all.
void ExtendSpan(int& lo, int& hi, int pos, int size, int back, int front, int bothSides);
// The extended screen span of an area kind 0 to 5 of self; false for the circle.
bool CondAreaSpan(const cCharaBase& self, const cCond& cond, int& lo, int& hi);
