// Screenshots of the headless runner as PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels of 0xAARRGGBB (width to a row) to an OS path; false
// with a message on failure.
bool WritePng(const std::string& osPath, const std::vector<uint32_t>& argb, int width, int height,
              std::string& error);
