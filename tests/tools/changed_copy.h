// Changes to a copy of the sample made as an author's editing tool makes them: a table
// cut to its first rows, a stage loaded, changed and saved again.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/stage_data.h"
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

}  // namespace tool_test
