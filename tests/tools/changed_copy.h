// Changes to a copy of the sample made as an author's editing tool makes them: a table
// cut to its first rows, a stage loaded, changed and saved again, a line of System.ini
// replaced, a picture written over.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "support/test_support.h"
#include "tools/game_folder.h"

namespace tool_test {

template <class T>
void CutTable(const std::string& game, const char* path, size_t rows) {
  ASSERT_TRUE(InGameFolder(game, [&] {
    cSafeVector<T> table;
    ASSERT_TRUE(LoadTableFile(table, path));
    ASSERT_GT(table.size(), rows);
    table.resize(rows);
    ASSERT_TRUE(SaveTableFile(table, path));
  }));
}

inline void ChangeStage(const std::string& game, const char* file, const std::function<void(cStageData&)>& change) {
  ASSERT_TRUE(InGameFolder(game, [&] {
    ASSERT_TRUE(g_CommonPalette.LoadFile("data\\CommonPalette.cpltz"));
    ASSERT_TRUE(g_PlayStage.LoadFile(file));
    change(g_PlayStage);
    // Saved as an editor saves it, without the game's tables to correct it.
    cFlowRefs* refs = SetFlowRefs(nullptr);
    ASSERT_TRUE(g_PlayStage.SaveFile(file));
    SetFlowRefs(refs);
  }));
}

// The stage file of the copy without its hero.
inline void RemoveHero(const std::string& game, const char* file) {
  ChangeStage(game, file, [](cStageData& s) {
    const int hero = s.FindHero();
    ASSERT_GE(hero, 0);
    s.m_Charas.erase(s.m_Charas.begin() + hero);
  });
}

// System.ini of the copy with one line replaced (or, with `from` empty, a line put first).
inline void EditIni(const std::string& game, const std::string& from, const std::string& to) {
  const std::string path = game + "/System.ini";
  std::string ini = testing_support::ReadFileBytes(path);
  if (from.empty()) {
    ini.insert(0, to);
  } else {
    const size_t at = ini.find(from);
    ASSERT_NE(at, std::string::npos) << ini;
    ini.replace(at, from.size(), to);
  }
  testing_support::WriteFileBytes(path, ini);
}

// A 24-bit BMP of width x height black dots.
inline void WriteBmp(const std::string& path, int32_t width, int32_t height) {
  const uint32_t row = (static_cast<uint32_t>(width) * 3 + 3) & ~3u, data = row * static_cast<uint32_t>(height);
  std::string b;
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  b += "BM";
  put(54 + data, 4), put(0, 4), put(54, 4);
  put(40, 4), put(static_cast<uint32_t>(width), 4), put(static_cast<uint32_t>(height), 4), put(1, 2), put(24, 2);
  put(0, 4), put(data, 4), put(0, 4), put(0, 4), put(0, 4), put(0, 4);
  b.append(data, '\0');
  testing_support::WriteFileBytes(path, b);
}

}  // namespace tool_test
