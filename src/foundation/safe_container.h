// Checked container access.
//
// A bad index is a fatal error of the data or of the program: it is written to the
// trace and main logs, the main window is asked to close, and the access still yields
// an element (element 0, or a fallback element) so the frame in progress goes on
// without touching memory outside the container.
#pragma once
#include <cstddef>
#include <list>
#include <vector>

// Reports a bad index: "err V[%d] ( %d , %d )" (kind 'V') or "err L[...]" (kind 'L')
// with the index, the element count and the element size; traces it, logs it and
// posts WM_CLOSE to the main window.  Code that checks an index in place calls this.
void ReportBadIndex(char kind, int index, int count, int elementSize);

// The fallback element of a type: value-initialised at its first use and shared by
// every later bad access of that type (what a caller writes into it stays).
template <class T>
T& FallbackElement() {
  static T fallback{};
  return fallback;
}

template <class T>
class cSafeVector : public std::vector<T> {
 public:
  using std::vector<T>::vector;

  T& At(int index) {
    if (index >= 0 && static_cast<size_t>(index) < this->size()) return (*this)[static_cast<size_t>(index)];
    ReportBadIndex('V', index, static_cast<int>(this->size()), static_cast<int>(sizeof(T)));
    if (this->empty()) return FallbackElement<T>();
    return this->front();
  }
  const T& At(int index) const { return const_cast<cSafeVector*>(this)->At(index); }

  // Sets every element to value (int and byte vectors).
  void Fill(const T& value) {
    for (int i = 0; i < static_cast<int>(this->size()); ++i) At(i) = value;
  }
};

template <class T>
class cSafeList : public std::list<T> {
 public:
  using std::list<T>::list;

  T& At(int index) {
    if (index >= 0 && static_cast<size_t>(index) < this->size()) {
      auto it = this->begin();
      for (int i = 0; i < index; ++i) ++it;
      return *it;
    }
    ReportBadIndex('L', index, static_cast<int>(this->size()), static_cast<int>(sizeof(T)));
    return FallbackElement<T>();
  }
  const T& At(int index) const { return const_cast<cSafeList*>(this)->At(index); }
};
