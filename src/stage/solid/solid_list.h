// The block characters of the stage's character list, in its order: the solid tests go
// over these rather than over every character, and over those near the box they ask
// about when there are many (solid_index.h).  A character's block-character status
// is set up before it joins the list and stays as it is, so the list is told of each
// character that joins at its end or leaves it; a list changed without word (its size
// is not the one last seen) is read again.
#pragma once
#include <cstddef>
#include <vector>

#include "stage/object/stage_obj.h"

class cCharaBase;

namespace solid {

// Block characters that are removed or inactive stay in it while they stay in the list.
const std::vector<cCharaBase*>& BlockCharas();
// c has just joined the end of the character list.
void NoteCharaJoined(cCharaBase* c);
// c is about to leave the character list.
void NoteCharaLeaving(const cCharaBase* c);
// The character list has just been emptied.
void NoteCharasCleared();

// Goes over BlockCharas() by index, as far as it reaches at each step: a character that
// joins while the walk goes on (a flow that a test started summoned it) is visited, as
// a walk of the character list itself visits it.
class cBlockCharaWalk {
 public:
  struct cEnd {};
  class cAt {
   public:
    cCharaBase* operator*() const { return BlockCharas()[m_nIndex]; }
    cAt& operator++() {
      ++m_nIndex;
      return *this;
    }
    bool operator!=(cEnd) const { return m_nIndex < BlockCharas().size(); }

   private:
    size_t m_nIndex = 0;
  };
  cAt begin() const { return cAt(); }
  cEnd end() const { return cEnd(); }
};
inline cBlockCharaWalk BlockCharasNow() { return cBlockCharaWalk(); }

// Goes over the block characters, in the list's order, of which a box may overlap box
// (closed): the ones near it, or, when the index declines, the whole list as
// BlockCharasNow() does.  Every one whose box overlaps box is visited; the caller
// tests the overlap itself.  Walks of this kind nest.
class cBlockCharasNear {
 public:
  explicit cBlockCharasNear(const cDRect& box);
  ~cBlockCharasNear();
  cBlockCharasNear(const cBlockCharasNear&) = delete;
  cBlockCharasNear& operator=(const cBlockCharasNear&) = delete;

  class cAt {
   public:
    explicit cAt(const std::vector<cCharaBase*>* near) : m_pNear(near) {}
    cCharaBase* operator*() const { return m_pNear ? (*m_pNear)[m_nIndex] : BlockCharas()[m_nIndex]; }
    cAt& operator++() {
      ++m_nIndex;
      return *this;
    }
    bool operator!=(cBlockCharaWalk::cEnd) const {
      return m_nIndex < (m_pNear ? m_pNear->size() : BlockCharas().size());
    }

   private:
    const std::vector<cCharaBase*>* m_pNear;
    size_t m_nIndex = 0;
  };
  cAt begin() const { return cAt(m_pNear); }
  cBlockCharaWalk::cEnd end() const { return {}; }
  // The index gave the characters (not the whole list).
  bool Indexed() const { return m_pNear != nullptr; }

 private:
  const std::vector<cCharaBase*>* m_pNear = nullptr;  // null: the whole list
};
inline cBlockCharasNear BlockCharasNear(const cDRect& box) { return cBlockCharasNear(box); }

// Whether test holds for some block character, of which only those whose boxes overlap
// box (closed) need be asked: test must fail for the others.  The order of the asking
// is not set, and a test may be asked again; tests must not change the characters.
bool AnyBlockCharaOn(const cDRect& box, bool (*test)(void*, cCharaBase&), void* context);
template <class F>
bool AnyBlockCharaOn(const cDRect& box, F test) {
  return AnyBlockCharaOn(box, [](void* f, cCharaBase& c) { return (*static_cast<F*>(f))(c); }, &test);
}

}  // namespace solid
