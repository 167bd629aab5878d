#include "box_filter.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {
pid_t s_filter = -1;
int s_original = -1;  // the real stderr, given back when the filter stops

// A box line is "[message box] CAPTION: TEXT -> ANSWER"; TEXT may hold line feeds, so
// the lines up to the one that ends with the answer belong to it.
const char kBoxStart[] = "[message box] ";

bool EndsWithAnswer(const std::string& line) {
  const size_t arrow = line.rfind(" -> ");
  if (arrow == std::string::npos) return false;
  size_t at = arrow + 4;
  if (at < line.size() && line[at] == '-') ++at;
  if (at == line.size()) return false;
  for (; at < line.size(); ++at) {
    if (line[at] < '0' || line[at] > '9') return false;
  }
  return true;
}

void WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

[[noreturn]] void RunFilter(int in, int out) {
  std::string pending;
  bool inBox = false;
  auto line = [&](const std::string& l, bool ended) {
    if (!inBox && l.compare(0, sizeof(kBoxStart) - 1, kBoxStart) == 0) inBox = true;
    if (inBox) {
      std::string body = l;
      if (!body.empty() && body.back() == '\n') body.pop_back();
      if (EndsWithAnswer(body) || !ended) inBox = false;
      return;
    }
    WriteAll(out, l);
  };
  char buf[4096];
  for (;;) {
    const ssize_t n = read(in, buf, sizeof buf);
    if (n <= 0) break;
    pending.append(buf, static_cast<size_t>(n));
    size_t start = 0;
    for (size_t nl; (nl = pending.find('\n', start)) != std::string::npos; start = nl + 1)
      line(pending.substr(start, nl + 1 - start), true);
    pending.erase(0, start);
  }
  if (!pending.empty()) line(pending, false);
  _exit(0);
}
}  // namespace

void StartBoxLineFilter() {
  int fds[2];
  if (pipe(fds) != 0) return;
  const int original = dup(STDERR_FILENO);
  if (original < 0) {
    close(fds[0]);
    close(fds[1]);
    return;
  }
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    close(original);
    return;
  }
  if (pid == 0) {
    close(fds[1]);
    RunFilter(fds[0], original);
  }
  close(fds[0]);
  dup2(fds[1], STDERR_FILENO);
  close(fds[1]);
  s_filter = pid;
  s_original = original;
}

void StopBoxLineFilter() {
  if (s_filter < 0) return;
  std::fflush(stderr);
  // The filter sees the end of its input once no copy of the pipe's write end is open.
  dup2(s_original, STDERR_FILENO);
  close(s_original);
  s_original = -1;
  int status = 0;
  waitpid(s_filter, &status, 0);
  s_filter = -1;
}
