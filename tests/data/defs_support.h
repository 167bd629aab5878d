// Helpers for the definition, stage and palette tests: fresh data globals for every
// test, and the inheritance check shared by the three definition classes.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/project/common_palette.h"
#include "data/flow/flow_refs.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "foundation/globals.h"

namespace defstest {

// Every test starts with a new common palette and play stage, no outside tables and
// normal play (not started by the editing tool); all of it is put back afterwards.
class DataGlobals : public ::testing::Test {
 protected:
  void SetUp() override {
    m_palette = g_CommonPalette;
    m_play = g_PlayStage;
    m_settings = g_StageSettings;
    m_system = g_SystemData;
    m_refs = SetFlowRefs(nullptr);
    m_editTool = g_bEditToolStart;
    g_CommonPalette = cCommonPalette();
    g_PlayStage = cStageData();
    g_StageSettings = cStageData();
    g_bEditToolStart = 0;
  }
  void TearDown() override {
    g_CommonPalette = m_palette;
    g_PlayStage = m_play;
    g_StageSettings = m_settings;
    g_SystemData = m_system;
    SetFlowRefs(m_refs);
    g_bEditToolStart = m_editTool;
  }

 private:
  cCommonPalette m_palette;
  cStageData m_play;
  cStageData m_settings;
  cSystemData m_system;
  cFlowRefs* m_refs = nullptr;
  int m_editTool = 0;
};

// The bytes of registered numeric field i of a record (registered for 771).
inline std::string FieldBytes(cDataRecord& r, size_t i) {
  r.Register(g_nDataVersion);
  const DATAFIELD& f = r.Fields()[i];
  return std::string(static_cast<const char*>(f.member), static_cast<size_t>(f.count) * f.size);
}

// Gives every registered member except the base reference a value of its own: field i
// is filled with byte (seed + i), the name is "name<seed>".
inline void FillDistinct(cDataRecord& r, int seed) {
  r.Register(g_nDataVersion);
  for (size_t i = 0; i < r.Fields().size(); ++i) {
    const DATAFIELD& f = r.Fields()[i];
    const std::string name = f.name;
    if (name == "m_cBaseSource" || name == "m_sBaseIndex") continue;
    std::memset(f.member, seed + static_cast<int>(i), static_cast<size_t>(f.count) * f.size);
  }
  for (const DATASTRING& s : r.Strings()) *s.member = "name" + std::to_string(seed);
}

// One property group: the members it copies.  Lists are named like members.
struct Group {
  int group;
  std::set<std::string> members;
};

// For each group: a definition whose only flag is that group's takes exactly the
// group's members from its base (entry 1 of the common palette list) and keeps every
// other member.  listSize gives the size of a named list member of a definition.
template <class T>
void CheckInheritTable(cSafeVector<T>& commonList, const std::vector<Group>& groups, int groupCount,
                       const std::vector<std::string>& listNames,
                       const std::function<size_t(const T&, const std::string&)>& listSize,
                       const std::function<void(T&, int)>& fillLists) {
  ASSERT_EQ(static_cast<int>(groups.size()), groupCount);
  commonList.resize(2);
  T& base = commonList[1];
  FillDistinct(base, 1);
  fillLists(base, 2);
  for (const Group& g : groups) {
    SCOPED_TRACE("group " + std::to_string(g.group));
    T own;
    FillDistinct(own, 101);
    fillLists(own, 1);
    own.m_cBaseSource = PALETTE_COMMON;
    own.m_sBaseIndex = 1;
    own.m_InheritFlags.assign(static_cast<size_t>(groupCount), 0);
    own.m_InheritFlags[static_cast<size_t>(g.group)] = 1;
    T before = own;
    own.Inherit();
    own.Register(g_nDataVersion);
    for (size_t i = 0; i < own.Fields().size(); ++i) {
      const std::string name = own.Fields()[i].name;
      const std::string& expected = g.members.count(name) ? FieldBytes(base, i) : FieldBytes(before, i);
      EXPECT_EQ(FieldBytes(own, i), expected) << name;
    }
    EXPECT_EQ(own.m_strName, g.members.count("m_strName") ? base.m_strName : before.m_strName);
    for (const std::string& list : listNames) {
      EXPECT_EQ(listSize(own, list), g.members.count(list) ? listSize(base, list) : listSize(before, list)) << list;
    }
    EXPECT_EQ(own.m_wX, before.m_wX);
    EXPECT_EQ(own.m_wY, before.m_wY);
    EXPECT_EQ(std::vector<uint8_t>(own.m_InheritFlags.begin(), own.m_InheritFlags.end()),
              std::vector<uint8_t>(before.m_InheritFlags.begin(), before.m_InheritFlags.end()));
  }
}

}  // namespace defstest
