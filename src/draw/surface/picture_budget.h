// What the pictures of a game may take together.  One picture is bounded by its reader
// (4096 x 4096 dots), but a few bytes of RLE data can declare that size, so a game of
// small files could still ask for gigabytes: every surface made from a picture file
// counts its dots while it is held, and a picture that would take the total past the
// limit is refused as a picture that cannot be read.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace picture_budget {

// 256 M dots (1 GiB at four bytes a dot): sixteen pictures of the largest size, or some
// eight hundred full screens, held at once.
constexpr int64_t kMaxDots = int64_t{256} << 20;

// The limit in force (kMaxDots unless a test set another).
int64_t Limit();
void SetLimit(int64_t dots);
// The dots of the pictures held now.
int64_t Held();
// Whether a picture of w x h dots may be taken now.
bool Fits(int w, int h);
// The picture of owner (the surface's back-end record) holds w x h dots from now on,
// in place of what it held before.
void Hold(const void* owner, int w, int h);
// The picture of owner is let go (nothing for an owner that holds none).
void Release(const void* owner);

// For checking a game: the pictures of the list (project paths) taken in order, all
// held at once.  The index of the first that takes the total past the limit, or -1;
// a file that cannot be read counts nothing.
int FindFirstOverLimit(const std::vector<std::string>& files);

}  // namespace picture_budget
