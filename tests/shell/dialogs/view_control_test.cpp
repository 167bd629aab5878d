// The view binding owns its contexts, bitmaps and font: what it holds is selected into
// its contexts and released with it (leaks and double deletions show under the
// sanitizers).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "shell/dialogs/view_control.h"
#include "support/test_support.h"

namespace {

// A 2 x 2 picture of 24 bits loaded as a bitmap.
HBITMAP LoadPicture() {
  auto put32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  std::string info;
  put32(info, 40);
  put32(info, 2);
  put32(info, 2);
  info += std::string("\x01\x00\x18\x00", 4);
  for (int i = 0; i < 6; ++i) put32(info, 0);
  const std::string pixels(16, '\x7F');  // two rows of 6 bytes, padded to 8
  std::string file = "BM";
  put32(file, static_cast<uint32_t>(14 + info.size() + pixels.size()));
  put32(file, 0);
  put32(file, static_cast<uint32_t>(14 + info.size()));
  testing_support::WriteFileBytes("view.bmp", file + info + pixels);
  return static_cast<HBITMAP>(LoadImageA(nullptr, "view.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

HFONT MakeFont() { return CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, ""); }

TEST(ViewControl, HoldsItsObjectsSelectedAndReleasesThem) {
  testing_support::ScopedTempDir dir;
  HBITMAP a = LoadPicture(), b = LoadPicture(), c = LoadPicture();
  HFONT font = MakeFont();
  ASSERT_TRUE(a && b && c && font);
  {
    cViewControl view;
    EXPECT_EQ(view.m_nKind, cControl::kView);
    ASSERT_TRUE(view.Hold(nullptr, a, b, font));
    // Selected objects cannot be deleted while the binding holds them.
    EXPECT_EQ(DeleteObject(a), FALSE);
    EXPECT_EQ(DeleteObject(font), FALSE);
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(view.m_hDC[0], "AB", 2, &size));
    EXPECT_GT(size.cx, 0);
    // Holding again releases what was held; one bitmap for both contexts is deleted once.
    ASSERT_TRUE(view.Hold(nullptr, c, c, nullptr));
    EXPECT_EQ(view.m_hFont, nullptr);
    view.Release();
    view.Release();
    EXPECT_EQ(view.m_hDC[0], nullptr);
    // The destructor releases a binding holding only contexts as well.
    EXPECT_TRUE(view.Hold(nullptr, nullptr, nullptr, nullptr));
  }
}

}  // namespace
