// "system" (data\System.dat), "option" (user_data\Option.dat), "progress" (the story
// slots user_data\story\StoryNN.dat), "challenge" (user_data\challenge\Challenge.dat)
// and "window" (user_data\Window.dat, the window's place and size).  Each is dumped
// with the file's version first.
#include <cctype>

#include "data/save/option_data.h"
#include "data/save/progress_data.h"
#include "data/project/system_data.h"
#include "kinds.h"
#include "shell/records/window_data.h"

namespace {
// The length test comes first, so the fixed positions after it exist: "Story07.dat" is 11
// characters, with the digits at 5 and 6 and ".dat" from 7. Letter case is ignored.
bool IsStorySlotName(const std::string& n) {
  // Story01.dat .. Story99.dat
  if (n.size() != 11 || !RecdumpNameIs(n.substr(0, 5), "Story") || !RecdumpNameIs(n.substr(7), ".dat")) return false;
  // The casts matter for names with bytes above 0x7F: isdigit is undefined for a negative char.
  return std::isdigit(static_cast<unsigned char>(n[5])) && std::isdigit(static_cast<unsigned char>(n[6]));
}

// The name is what --kind and --default look up. The matcher sees the file name without its
// folder, and only when no --kind is given.
const RecdumpKindRegistrar regSystem({"system", [](const std::string& n) { return RecdumpNameIs(n, "System.dat"); },
                                      RecdumpDumpRoot<cSystemData>, RecdumpWriteRoot<cSystemData>});
const RecdumpKindRegistrar regOption({"option", [](const std::string& n) { return RecdumpNameIs(n, "Option.dat"); },
                                      RecdumpDumpRoot<cOptionData>, RecdumpWriteRoot<cOptionData>});
const RecdumpKindRegistrar regProgress({"progress", IsStorySlotName, RecdumpDumpRoot<cProgressData>,
                                        RecdumpWriteRoot<cProgressData>});
// The record type is the story slots' cProgressData, so this kind differs from "progress" only in
// its name and the file name it matches.
const RecdumpKindRegistrar regChallenge({"challenge",
                                         [](const std::string& n) { return RecdumpNameIs(n, "Challenge.dat"); },
                                         RecdumpDumpRoot<cProgressData>, RecdumpWriteRoot<cProgressData>});
const RecdumpKindRegistrar regWindow({"window", [](const std::string& n) { return RecdumpNameIs(n, "Window.dat"); },
                                      RecdumpDumpRoot<cWindowData>, RecdumpWriteRoot<cWindowData>});
}  // namespace
