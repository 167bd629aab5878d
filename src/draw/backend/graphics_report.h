// The graphics report appended to the main log after the back end has started, and the
// video memory that surface owners ask about before they make large surfaces.
#pragma once
#include <string>

// Appends the display report to the main log: the mode and depth, with DirectDraw the
// video memory and refresh rate, with Direct3D the diagnostic part.  1, or 0 when the
// log cannot be opened.
int ReportDisplay(int bDetail);
// Appends the diagnostic part to the report text being written (lines ending in a line
// feed): the DirectX version, the texture memory and, for each display device, its
// driver, limits and capabilities (bDetail: the whole caps record and the format table).
// 0 without the Direct3D back end, else 1.
int ReportDxDiag(std::string* lpLog, int bDetail);
// Total and free video memory of DirectDraw in whole megabytes; both 0 without it.
void GetVideoMemory(int* lpTotal, int* lpFree);
