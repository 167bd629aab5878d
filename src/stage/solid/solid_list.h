// The block characters of the stage's character list, in its order: the solid tests go
// over these rather than over every character.  A character's block-character status
// is set up before it joins the list and stays as it is, so the list is told of each
// character that joins at its end or leaves it; a list changed without word (its size
// is not the one last seen) is read again.
#pragma once
#include <cstddef>
#include <vector>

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

}  // namespace solid
