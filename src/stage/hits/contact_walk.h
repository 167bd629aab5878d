// The walk over one group list for the contacts of one object (a shot or a character
// of another group).  A short list is walked whole, in list order.  A long one is
// filed once per pass in a grid by the boxes the pass compares, and a walk visits only
// the elements whose box the grid finds near the object's, still in list order: what
// the whole walk would have done with the others is only to test them and go on.  The
// grid holds while no box moves and the list does not change (g_nHitShapeChanges); a
// visit that changes them ends its use: that walk goes on over the rest of the list
// from where it was, as the whole walk would, and the grid is filed again once whole
// walks have cost what filing it costs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <vector>

#include "stage/hits/contact_grid.h"
#include "stage/hits/hit_shapes.h"

namespace hits {

// The list length from which a walk uses the grid, when the objects that walk it are
// a share of as many (SIZE_MAX: never; 0: always), for the tests and benchmarks that set the
// grid beside the whole walk.
constexpr size_t kIndexFrom = 48;
void SetIndexFrom(size_t count);
size_t IndexFrom();
// The share of that length the walkers must reach.
constexpr size_t kWalkersShare = 4;
// Whole walks (as many visits as the list holds) that pay for filing it again.
constexpr size_t kRefileAfterWalks = 4;
// A visit's position while the whole list is walked.
constexpr uint32_t kNoPos = UINT32_MAX;

template <class T>
class cContactIndex {
 public:
  using List = std::list<T*>;
  // A new pass: the grid is filed again when a walk pays for it.
  void Reset() {
    m_bFiled = false;
    m_bEverFiled = false;
  }
  // The element at pos (given to a visit) has left the list.
  void Forget(uint32_t pos) {
    m_Gone[pos] = 1;
    ++m_nGone;
  }
  // visit (element, position) for the elements of list in list order that may touch
  // near; walkers: how many objects walk this list in the pass.  A visit that returns
  // non-zero ends the walk with that result.
  template <class BoxOf, class Visit>
  int Walk(List& list, size_t walkers, const cDRect& near, BoxOf boxOf, Visit visit) {
    auto from = list.begin();
    if (Pays(list.size(), walkers) && Ready(list, boxOf) && m_Grid.Query(near, m_Found)) {
      bool spoiled = false;
      for (size_t k = 0; k < m_Found.size() && !spoiled; ++k) {
        const uint32_t pos = m_Found[k];
        if (m_Gone[pos]) continue;
        const auto at = m_At[pos];
        from = std::next(at);
        if (const int r = visit(**at, pos)) return r;
        spoiled = g_nHitShapeChanges != m_nChanges;
      }
      if (!spoiled) return 0;
      Spoil();
    }
    for (auto it = from; it != list.end();) {
      T& t = **it++;
      if (const int r = visit(t, kNoPos)) return r;
    }
    return 0;
  }

 private:
  static bool Pays(size_t length, size_t walkers) {
    const size_t from = IndexFrom();
    return length >= from && walkers >= from / kWalkersShare;
  }
  void Spoil() {
    m_bFiled = false;
    m_nWalked = 0;
  }
  // The grid is filed and holds (filed again when it went stale and whole walks paid).
  template <class BoxOf>
  bool Ready(List& list, BoxOf boxOf) {
    if (m_bFiled && (g_nHitShapeChanges != m_nChanges || list.size() + m_nGone != m_At.size())) Spoil();
    if (m_bFiled) return true;
    if (m_bEverFiled && m_nWalked < kRefileAfterWalks * list.size()) {
      m_nWalked += list.size();
      return false;
    }
    m_At.clear();
    m_Boxes.clear();
    for (auto it = list.begin(); it != list.end(); ++it) {
      m_At.push_back(it);
      m_Boxes.push_back(boxOf(**it));
    }
    m_Grid.Build(m_Boxes);
    m_Gone.assign(m_At.size(), 0);
    m_nGone = 0;
    m_nChanges = g_nHitShapeChanges;
    m_bFiled = m_bEverFiled = true;
    return true;
  }

  cContactGrid m_Grid;
  std::vector<typename List::iterator> m_At;  // by position
  std::vector<cDRect> m_Boxes;
  std::vector<uint8_t> m_Gone;
  std::vector<uint32_t> m_Found;
  size_t m_nGone = 0;
  size_t m_nWalked = 0;  // visits of whole walks since the grid went stale
  uint64_t m_nChanges = 0;
  bool m_bFiled = false, m_bEverFiled = false;
};

}  // namespace hits
