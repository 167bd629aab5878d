// The System.ini reader: defaults from the key table, the line rules and the ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/project/system_data.h"
#include "shell/ini/system_ini.h"

namespace {

// Feeds short texts to the System.ini reader and checks both its result and the settings block it
// fills. SetIniDefaults must run first, since the reader changes only the keys it recognises and
// the rest keep their defaults. Key names and defaults come from the rows of the project's key
// table. A result of 1 means that reading ended in order, and 0 that the file ran out or could not
// be opened.
struct IniRun {
  int result;
  SYSTEMINIDATA block;
};

IniRun Read(const std::string& text, const cSystemData& settings = cSystemData()) {
  IniRun run{};
  SetIniDefaults(run.block, settings.m_IniKeys);
  // A temporary file is opened in binary mode, so carriage returns and zero bytes reach the reader
  // unchanged.
  FILE* f = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), f);
  std::rewind(f);
  run.result = ReadSystemIni(f, run.block, settings.m_IniKeys);
  std::fclose(f);
  return run;
}

TEST(SystemIni, DefaultsComeFromTheKeyTableByRow) {
  cSystemData settings;
  // Row 9 is set to 1, yet English must stay 0 below.
  settings.m_IniKeys.At(9).m_nValue = 1;  // English is never taken from the table
  settings.m_IniKeys.At(8).m_strValue = "data\\stgz\\a.stgz";
  SYSTEMINIDATA b{};
  SetIniDefaults(b, settings.m_IniKeys);
  EXPECT_EQ(b.Direct3D, 2);
  EXPECT_EQ(b.WindowMode, 0);
  EXPECT_EQ(b.Bpp, 0);
  EXPECT_EQ(b.VSync, 2);
  EXPECT_EQ(b.D3D_FontCache, 0);
  EXPECT_EQ(b.DD_FontCache, 1);
  EXPECT_EQ(b.DD_VideoStretch, 0);
  EXPECT_EQ(b.ShowFps, 1);
  EXPECT_EQ(b.English, 0);
  EXPECT_STREQ(b.FreeStage, "data\\stgz\\a.stgz");
}

TEST(SystemIni, ProjectKeyNamesAreMatched) {
  cSystemData settings;
  // Row 2 is the colour depth. Once it is renamed, Bpp is an unknown key and its 16 is ignored,
  // while Depth sets 32.
  settings.m_IniKeys.At(2).m_strName = "Depth";
  const IniRun run = Read("Bpp=16\nDepth=32\nExit\n", settings);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.block.Bpp, 32);
}

TEST(SystemIni, LinesTable) {
  struct Case {
    // A std::string with a given length is needed for the cases with zero bytes, which a plain C
    // string would cut short.
    std::string text;
    int result;
    int direct3d, windowMode, bpp, showFps, english;
  };
  // A line counts once its line end is read: Exit without one gives 0, and a last Bpp=8 without
  // one is not stored. Keys are case-sensitive and take no blank before the equals sign, while a
  // value ends at a blank or a second equals sign, so Bpp=16=32 gives 16. Carriage returns are
  // dropped even inside a word, and a zero byte in place of a line ends the reading with 1.
  const Case cases[] = {
      {"Direct3D=0\nWindowMode=1\nExit\n", 1, 0, 1, 0, 1, 0},
      {"Bpp = 32\nExit\n", 1, 2, 0, 0, 1, 0},
      {"Bpp=32\nExit\n", 1, 2, 0, 32, 1, 0},
      {"Bpp=32\nExit", 0, 2, 0, 32, 1, 0},
      {"WindowMode=1\r\nExit\r\n", 1, 2, 1, 0, 1, 0},
      {"ShowFps=2 // comment\nExit\n", 1, 2, 0, 0, 2, 0},
      {"ShowFps=2 a=b\nExit\n", 1, 2, 0, 0, 2, 0},
      {"direct3d=1\nExit\n", 1, 2, 0, 0, 1, 0},
      {"Bpp=16=32\nExit\n", 1, 2, 0, 16, 1, 0},
      {"Bpp=x\nExit\n", 1, 2, 0, 0, 1, 0},
      {"Bpp=-8\nEnglish=1\nExit\n", 1, 2, 0, -8, 1, 1},
      {"Ex\rit\nBpp=8\n", 1, 2, 0, 0, 1, 0},
      {"Exit \nBpp=8\n", 1, 2, 0, 0, 1, 0},
      {std::string("Bpp=8\0\0Bpp=16\n", 15), 1, 2, 0, 8, 1, 0},
      {std::string("\0", 1), 1, 2, 0, 0, 1, 0},
      {"", 0, 2, 0, 0, 1, 0},
      {"Bpp=8", 0, 2, 0, 0, 1, 0},
      {"Unknown=3\nExit\n", 1, 2, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const IniRun run = Read(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.block.Direct3D, c.direct3d);
    EXPECT_EQ(run.block.WindowMode, c.windowMode);
    EXPECT_EQ(run.block.Bpp, c.bpp);
    EXPECT_EQ(run.block.ShowFps, c.showFps);
    EXPECT_EQ(run.block.English, c.english);
  }
}

TEST(SystemIni, FreeStageTakesTwoTo259Characters) {
  const std::string long259(259, 'p');
  const std::string long260(260, 'q');
  struct Case {
    std::string value;
    std::string expected;
  };
  // One character is too short and 260 are too many; such a value is dropped whole and not cut,
  // since half a path would name another file. 259 characters and the closing zero make 260. A
  // path with a blank ends at the blank.
  const Case cases[] = {
      {"a", ""},
      {"ab", "ab"},
      {long259, long259},
      {long260, ""},
      {"data\\stgz\\my stage.stgz", "data\\stgz\\my"},
  };
  for (const Case& c : cases) {
    const IniRun run = Read("FreeStage=" + c.value + "\nExit\n");
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(std::string(run.block.FreeStage), c.expected) << c.value.size();
  }
}

TEST(SystemIni, PassLimitAndOverlongLines) {
  std::string lines;
  // Reading stops after 10000 passes and counts that as an orderly end: 9999 lines still meet the
  // end of the file and give 0, one more gives 1 without any Exit.
  for (int i = 0; i < 9999; ++i) lines += "A=1\n";
  EXPECT_EQ(Read(lines).result, 0);
  EXPECT_EQ(Read(lines + "A=1\n").result, 1);
  // A key or value far past the buffers is cut, not written past them.
  const IniRun run = Read(std::string(5000, 'K') + "=" + std::string(5000, '7') + "\nBpp=16\nExit\n");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.block.Bpp, 16);
}

TEST(SystemIni, MissingFileFails) {
  cSystemData settings;
  SYSTEMINIDATA b{};
  SetIniDefaults(b, settings.m_IniKeys);
  EXPECT_EQ(ReadSystemIni("no_such_dir/System.ini", b, settings.m_IniKeys), 0);
  // The defaults set beforehand survive the failure, so the block can still be used.
  EXPECT_EQ(b.Direct3D, 2);
}

}  // namespace
