// The one scratch file a fuzz target hands its input to the readers through.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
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
