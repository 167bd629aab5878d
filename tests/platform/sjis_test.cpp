#include "platform/text/sjis.h"

#include <gtest/gtest.h>

// This suite is compiled with UTF-8 literals.
TEST(SjisTest, DecodesCodePage932NotPlainShiftJis) {
  EXPECT_EQ("\\", plat::SjisToUtf8("\x5C"));            // a backslash, not a yen sign
  EXPECT_EQ("~", plat::SjisToUtf8("\x7E"));
  EXPECT_EQ("～", plat::SjisToUtf8("\x81\x60"));         // U+FF5E
  EXPECT_EQ("－", plat::SjisToUtf8("\x81\x7C"));         // U+FF0D
  EXPECT_EQ("ソ表", plat::SjisToUtf8("\x83\x5C\x95\x5C"));
  EXPECT_EQ("ｱ", plat::SjisToUtf8("\xB1"));             // half-width kana
  EXPECT_EQ("①", plat::SjisToUtf8("\x87\x40"));         // NEC extension
}

TEST(SjisTest, RoundTripsAndReplacesBadBytes) {
  const std::string text = "エラー: data\\ソ\\表示.bmp ～";
  EXPECT_EQ(text, plat::SjisToUtf8(plat::Utf8ToSjis(text)));
  EXPECT_EQ("a\xEF\xBF\xBD" "0", plat::SjisToUtf8("a\x81" "0"));  // 0x30 is no trail byte
  EXPECT_EQ("a\xEF\xBF\xBD", plat::SjisToUtf8("a\x81"));  // truncated double-byte character
  EXPECT_EQ("?", plat::Utf8ToSjis("😀"));                // no code page 932 form
}

TEST(SjisTest, DecodeOneCharacter) {
  int len = 0;
  EXPECT_EQ(U'A', plat::DecodeSjisChar("AB", len));
  EXPECT_EQ(1, len);
  EXPECT_EQ(U'～', plat::DecodeSjisChar("\x81\x60z", len));
  EXPECT_EQ(2, len);
  EXPECT_EQ(U'－', plat::DecodeSjisChar("\x81\x7C", len));
  EXPECT_EQ(U'ｱ', plat::DecodeSjisChar("\xB1", len));
  EXPECT_EQ(1, len);
  EXPECT_EQ(0xFFFDu, static_cast<uint32_t>(plat::DecodeSjisChar("\x81", len)));
  EXPECT_EQ(1, len);
}
