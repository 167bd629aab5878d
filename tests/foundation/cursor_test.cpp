/*
 * Checks a menu cursor: Move steps through a grid that wraps, MoveList through a list that scrolls
 * and stops at its ends, and Push and Pop handle a stack of menu levels. Moves act on the top
 * level and write the pixel position along with the column and row, so the tests compare both.
 */
#include "foundation/cursor.h"

#include <gtest/gtest.h>

namespace {
struct Pos {
  int column, row, x, y;
  bool operator==(const Pos&) const = default;
};
Pos At(cCursor& c) { return Pos{c.Current().nColumn, c.Current().nRow, c.Current().nX, c.Current().nY}; }
// Sets no pixel position; the next Move or MoveList computes it.
void Place(cCursor& c, int column, int row) {
  c.Current().nColumn = column;
  c.Current().nRow = row;
}
std::ostream& operator<<(std::ostream& os, const Pos& p) {
  return os << "(" << p.column << "," << p.row << " @" << p.x << "," << p.y << ")";
}
}  // namespace

TEST(CursorTest, GridMovesWrapAtTheEdges) {
  struct Case {
    int column, row, key, columns, rows;
    Pos expected;
  };
  // The position is 100 + 80 x column and 50 + 20 x row, so the wrap from column 0 to 3 gives x =
  // 340. With no rows, Up leaves row -1 and y = 50 - 20 = 30.
  const Case cases[] = {
      {0, 0, kCursorLeft, 4, 5, {3, 0, 100 + 80 * 3, 50}},
      {0, 4, kCursorDown, 4, 5, {0, 0, 100, 50}},
      {3, 0, kCursorRight, 4, 5, {0, 0, 100, 50}},
      {0, 0, kCursorUp, 4, 5, {0, 4, 100, 50 + 20 * 4}},
      {0, 0, kCursorRight, 4, 5, {1, 0, 180, 50}},
      {1, 1, kCursorLeft | kCursorRight, 4, 5, {0, 1, 100, 70}},     // left wins
      {1, 1, kCursorRight | kCursorDown, 4, 5, {2, 2, 260, 90}},     // diagonal
      {0, 2, kCursorLeft, 1, 5, {0, 2, 100, 90}},                    // one column
      {2, 7, 0, 4, 5, {2, 0, 260, 50}},                              // wraps without a key
      {0, 0, kCursorUp, 4, 0, {0, -1, 100, 30}},                     // an empty menu
  };
  for (const Case& c : cases) {
    cCursor cur;
    Place(cur, c.column, c.row);
    cur.Move(c.key, 100, 50, 80, 20, c.columns, c.rows);
    EXPECT_EQ(At(cur), c.expected) << c.column << "," << c.row << " key " << c.key;
  }
  cCursor cur;
  Place(cur, 2, 2);
  // A negative column count stops the move before anything is written; otherwise y would become 2.
  cur.Move(kCursorLeft, 0, 0, 1, 1, -1, 5);
  EXPECT_EQ(At(cur), (Pos{2, 2, 0, 0}));
}

TEST(CursorTest, ListsScrollAndPage) {
  struct Case {
    int index, top, key, count, visible;
    int paging;
    int expectedIndex, expectedTop;
  };
  // A page moves index and top by visible - 1, here 3: index 1 with top 0 goes to 4 and 3. Both
  // are then held in range, so top 5 stops at 10 - 4 = 6 instead of 8, and index 8 stops at 9.
  const Case cases[] = {
      {3, 0, kCursorDown, 10, 4, 0, 4, 1},
      {0, 0, kCursorUp, 10, 4, 0, 0, 0},
      {9, 6, kCursorDown, 10, 4, 0, 9, 6},
      {4, 4, kCursorUp, 10, 4, 0, 3, 3},
      {8, 6, kCursorRight, 10, 4, 1, 9, 6},
      {1, 0, kCursorRight, 10, 4, 1, 4, 3},
      {5, 3, kCursorLeft, 10, 4, 1, 2, 0},
      {3, 0, kCursorLeft, 10, 4, 1, 0, 0},
      {5, 5, kCursorRight, 10, 4, 1, 8, 6},  // top is held at count - visible
      {1, 0, kCursorRight, 10, 4, 0, 1, 0},  // no paging
      {0, 0, kCursorDown, 0, 4, 1, 0, 0},
      {0, 0, kCursorRight, 0, 4, 1, 0, 0},
      {0, 0, kCursorDown, 3, 5, 0, 1, 0},
  };
  for (const Case& c : cases) {
    cCursor cur;
    Place(cur, 0, c.index);
    int top = c.top;
    cur.MoveList(c.key, 1, top, 100, 16, 40, c.visible, c.count, c.paging);
    EXPECT_EQ(cur.Current().nRow, c.expectedIndex) << c.index << "/" << c.top << " key " << c.key;
    EXPECT_EQ(top, c.expectedTop) << c.index << "/" << c.top << " key " << c.key;
    // The position follows the visible line, not the index: index 4 with top 1 lies at 100 + 16 x
    // 3 = 148.
    EXPECT_EQ(cur.Current().nY, 100 + 16 * (c.expectedIndex - c.expectedTop));
    EXPECT_EQ(cur.Current().nX, 40);
  }
  // A horizontal list moves the column and places x along it.
  cCursor cur;
  int top = 0;
  cur.MoveList(kCursorDown, 0, top, 10, 30, 200, 3, 5, 0);
  EXPECT_EQ(At(cur), (Pos{1, 0, 40, 200}));
}

TEST(CursorTest, LevelsPushAndPop) {
  cCursor cur;
  EXPECT_EQ(cur.Parent(), nullptr);
  cur.Pop(2);  // one level: nothing happens
  EXPECT_EQ(cur.Depth(), 1);
  Place(cur, 1, 2);
  cur.Move(0, 10, 10, 5, 5, 4, 4);

  cur.Push(1);  // a copy of the level below
  EXPECT_EQ(At(cur), (Pos{1, 2, 15, 20}));
  ASSERT_NE(cur.Parent(), nullptr);
  EXPECT_EQ(cur.Parent()->nRow, 2);
  cur.Pop(1);  // mode 1 keeps the lower level's own values
  EXPECT_EQ(At(cur), (Pos{1, 2, 15, 20}));

  cur.Push(0);
  EXPECT_EQ(At(cur), (Pos{0, 0, 0, 0}));
  cur.Move(kCursorRight | kCursorDown, 0, 0, 10, 10, 3, 3);
  cur.Push(0);  // a third level
  EXPECT_EQ(cur.Parent()->nColumn, 1);
  cur.Pop(0);
  EXPECT_EQ(At(cur), (Pos{0, 0, 0, 0})) << "mode 0 clears the level below";
  cur.Move(kCursorRight | kCursorDown, 0, 0, 10, 10, 3, 3);
  // The lowest level held 1,2 at 15,20 and now gets the 1,1 at 10,10 of the level being removed.
  cur.Pop(2);  // the lower level takes the sub-menu's values
  EXPECT_EQ(At(cur), (Pos{1, 1, 10, 10}));
  EXPECT_EQ(cur.Parent(), nullptr);

  cur.Push(0);
  cur.Push(0);
  // From three levels, one call returns to a single cleared one.
  cur.Reset();
  EXPECT_EQ(cur.Depth(), 1);
  EXPECT_EQ(At(cur), (Pos{0, 0, 0, 0}));
}
