// The frame as the screen gets it, for the headless runner, the tools and the tests.
#pragma once
#include <cstdint>
#include <vector>

// Shows the back buffer as a frame of the game is shown (Direct3D: DDFlip; DirectDraw in
// a window: the back buffer onto the primary surface; full screen: a flip) and takes the
// frame the screen was given: 640 x 480 dots of 0xAARRGGBB, opaque, row by row (black
// where nothing was shown).  1 when the present went through and a whole frame was shown.
int DDCaptureFrame(std::vector<uint32_t>& frame);
// The frame the screen was given by the last present, taken as DDCaptureFrame takes it
// but without presenting again.  1 when a whole frame was shown.
int DDTakeShownFrame(std::vector<uint32_t>& frame);
