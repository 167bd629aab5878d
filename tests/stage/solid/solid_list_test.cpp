// The list of block characters that the solid tests go over stays the block characters
// of the character list, in its order, as characters join its end, leave it from
// anywhere (told or not), and as the list is emptied.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "stage/solid/solid_list.h"
#include "stage/solid/solid_support.h"

namespace {

std::vector<cCharaBase*> BlockCharasOfTheList() {
  std::vector<cCharaBase*> v;
  for (cCharaBase* c : g_Charas)
    if (c->m_Data.m_cBlockChara != 0) v.push_back(c);
  return v;
}

std::vector<cCharaBase*> Walked() {
  std::vector<cCharaBase*> v;
  for (cCharaBase* c : solid::BlockCharasNow()) v.push_back(c);
  return v;
}

TEST(SolidList, HoldsTheBlockCharactersOfTheCharacterListInItsOrder) {
  solidtest::SolidWorld w;
  std::vector<solidtest::PlainChara*> made;
  for (int i = 0; i < 12; ++i) {
    made.push_back(&w.Add(32.0 * i, 0, 32, 32, i % 3 != 1));
    solid::NoteCharaJoined(made.back());
    ASSERT_EQ(Walked(), BlockCharasOfTheList()) << "join " << i;
  }
  // Leaving from the front, the middle and the end, told.
  for (int at : {0, 4, 9}) {
    auto it = std::next(g_Charas.begin(), at);
    solid::NoteCharaLeaving(*it);
    g_Charas.erase(it);
    ASSERT_EQ(Walked(), BlockCharasOfTheList()) << "leave " << at;
  }
  // A summon put at the end and taken back at once.
  cCharaBase* back = &w.Solid(500, 0);
  solid::NoteCharaJoined(back);
  ASSERT_EQ(Walked(), BlockCharasOfTheList());
  solid::NoteCharaLeaving(back);
  g_Charas.pop_back();
  ASSERT_EQ(Walked(), BlockCharasOfTheList());
  // Changed without word: a character taken out, one put in.
  g_Charas.remove(made[2]);
  ASSERT_EQ(Walked(), BlockCharasOfTheList());
  g_Charas.push_back(made[2]);
  ASSERT_EQ(Walked(), BlockCharasOfTheList());
  g_Charas.clear();
  solid::NoteCharasCleared();
  EXPECT_TRUE(Walked().empty());
}

}  // namespace
