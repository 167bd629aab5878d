// Tests: a record of the sounds and music started, in the order they were asked for.
// Nothing is written until a test switches the record on.
#pragma once
#include <string>
#include <vector>

namespace sound_record {
void Enable(bool on);
void Add(const std::string& line);
// The lines, oldest first; the record is emptied.
std::vector<std::string> Take();
}  // namespace sound_record
