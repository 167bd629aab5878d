/*
 * Reads a script into a list of steps and answers key and joystick queries for the current frame.
 * Parse, directly or through LoadFile, and AddStep append to the list; Current picks the step in
 * force, and KeyDown and Joystick look inside it. The frame counter and the pointer to the
 * installed script are atomic, but the list has no lock, so it should be complete before other
 * threads start asking. InstallScript keeps a bare pointer and takes no ownership.
 */
#include "platform/input/scripted.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/input/vk_codes.h"

namespace plat::input {
namespace {
std::atomic<ScriptedInput*> g_active{nullptr};

// The whole text has to be a number in lo .. hi, so "12x" fails. An overflowing number is clamped
// by strtoll and then fails the range test for the limits used here. The value is written only on
// success.
bool ParseNumber(const std::string& text, long long lo, long long hi, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 0);
  if (!end || *end || v < lo || v > hi) return false;
  value = v;
  return true;
}

// "joyN=X,Y,BUTTONS"
bool ParseJoystick(const std::string& token, std::pair<int, JoyState>& out) {
  // For "joy2=0,32768,0x3" the sign is at 4, so the slot text is the one character "2". With
  // "joy=" the slot text is empty and ParseNumber rejects it.
  const size_t eq = token.find('=');
  if (token.compare(0, 3, "joy") != 0 || eq == std::string::npos) return false;
  long long slot = 0;
  if (!ParseNumber(token.substr(3, eq - 3), 0, kMaxJoysticks - 1, slot)) return false;
  std::vector<std::string> parts;
  std::stringstream rest(token.substr(eq + 1));
  for (std::string p; std::getline(rest, p, ',');) parts.push_back(p);
  long long x = 0, y = 0, b = 0;
  if (parts.size() != 3 || !ParseNumber(parts[0], 0, 65535, x) || !ParseNumber(parts[1], 0, 65535, y) ||
      !ParseNumber(parts[2], 0, 0xFFFFFFFFll, b))
    return false;
  out.first = static_cast<int>(slot);
  out.second.present = true;
  out.second.x = static_cast<uint32_t>(x);
  out.second.y = static_cast<uint32_t>(y);
  out.second.buttons = static_cast<uint32_t>(b);
  return true;
}
}  // namespace

// Works line by line: cut the comment, read the frame number, then gather the remaining words into
// one step. The step is stored once its whole line has been accepted.
bool ScriptedInput::Parse(std::string_view text, std::string& error) {
  std::istringstream in{std::string(text)};
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    long long frame = 0;
    if (!ParseNumber(word, 0, 0x7FFFFFFF, frame)) {
      error = where + "a frame number comes first, not \"" + word + "\"";
      return false;
    }
    // Frames must rise strictly, also against steps left by an earlier Parse or AddStep, because
    // Current stops at the first later frame.
    if (!m_Steps.empty() && frame <= m_Steps.back().frame) {
      error = where + "frame " + word + " does not come after frame " + std::to_string(m_Steps.back().frame);
      return false;
    }
    Step step;
    step.frame = static_cast<int>(frame);
    while (words >> word) {
      // Adds nothing; a step without keys is what releases everything held before.
      if (word == "-") continue;
      std::pair<int, JoyState> joy;
      if (word.compare(0, 3, "joy") == 0) {
        if (!ParseJoystick(word, joy)) {
          error = where + "a joystick is written joyN=X,Y,BUTTONS, not \"" + word + "\"";
          return false;
        }
        step.joysticks.push_back(joy);
        continue;
      }
      const int vk = VkOfName(word);
      if (!vk) {
        error = where + "unknown key \"" + word + "\"";
        return false;
      }
      step.keys.set(static_cast<size_t>(vk));
    }
    m_Steps.push_back(std::move(step));
  }
  return true;
}

bool ScriptedInput::LoadFile(const std::string& osPath, std::string& error) {
  // Only a regular file: opened without waiting (a FIFO would wait for a writer for
  // ever) and looked at before anything is read (a device such as /dev/zero never ends).
  const int fd = open(osPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = osPath + " cannot be opened: " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Checks the open descriptor, not the path, so the file examined is the very one that is read.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    error = osPath + " cannot be opened: it is not a regular file";
    return false;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // The message is built before close, which may change errno.
      error = osPath + " cannot be read: " + std::strerror(errno);
      close(fd);
      return false;
    }
  }
  close(fd);
  return Parse(text, error);
}

// Codes outside 1 .. 255 are skipped, and the joysticks given are marked present whatever the
// caller set. The frame order is not checked here.
void ScriptedInput::AddStep(int frame, const std::vector<int>& keys,
                            const std::vector<std::pair<int, JoyState>>& joysticks) {
  Step step;
  step.frame = frame;
  for (int vk : keys) {
    if (vk > 0 && vk < 256) step.keys.set(static_cast<size_t>(vk));
  }
  step.joysticks = joysticks;
  for (auto& j : step.joysticks) j.second.present = true;
  m_Steps.push_back(std::move(step));
}

// Returns the last step whose frame is not past the current one: with steps at 0, 10 and 20, frame
// 15 gives the step at 10. Null before the first step. The pointer goes stale when a step is
// added, since the vector may move.
const ScriptedInput::Step* ScriptedInput::Current() const {
  const int frame = Frame();
  const Step* current = nullptr;
  for (const Step& s : m_Steps) {
    if (s.frame > frame) break;
    current = &s;
  }
  return current;
}

bool ScriptedInput::KeyDown(int vk) const {
  if (vk <= 0 || vk > 255) return false;
  const Step* s = Current();
  return s && s->keys.test(static_cast<size_t>(vk));
}

JoyState ScriptedInput::Joystick(int slot) const {
  if (const Step* s = Current()) {
    for (const auto& j : s->joysticks) {
      // If a step lists the same slot twice, the first entry wins.
      if (j.first == slot) return j.second;
    }
  }
  return JoyState{};
}

// The release store pairs with the acquire load in ActiveScript, so a thread that sees the pointer
// also sees the steps written before it was installed.
void InstallScript(ScriptedInput* script) { g_active.store(script, std::memory_order_release); }
ScriptedInput* ActiveScript() { return g_active.load(std::memory_order_acquire); }

void AdvanceActiveScript() {
  if (ScriptedInput* script = ActiveScript()) script->Advance();
}
}  // namespace plat::input
