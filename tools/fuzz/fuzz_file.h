// The one scratch file a fuzz target hands its input to the readers through.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Makes a new empty file in /tmp whose name starts with `prefix` and returns its path.
inline std::string MakeFuzzFile(const char* prefix) {
  std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
  const int fd = mkstemp(tmpl.data());
  if (fd >= 0) close(fd);
  return tmpl;
}

// Replaces the file's bytes with the input; false when the file cannot be written.
inline bool PutFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  return true;
}

// With the flag -write_seeds=DIR among the arguments: writes the target's seeds into
// DIR and ends the program.
template <class F>
void WriteSeedsWhenAsked(int argc, char** argv, F write) {
  const char* flag = "-write_seeds=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
      write(argv[i] + std::strlen(flag));
      std::exit(0);
    }
  }
}
