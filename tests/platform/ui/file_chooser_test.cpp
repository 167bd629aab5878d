// The file choosers over a game folder, driven by scripted keys (headless).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/file_chooser.h"
#include "platform/ui/modal.h"
#include "platform/win/msgbox.h"
#include "support/test_support.h"

namespace {
using namespace plat::ui;
namespace fs = std::filesystem;

class FileChooserTest : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories("data/stgz/sub");
    fs::create_directories("user_data/rplz");
    for (const char* f : {"data/stgz/a.stgz_771", "data/stgz/B.rplz_771", "data/stgz/c.txt", "user_data/rplz/x_00.rplz_771"})
      testing_support::WriteFileBytes(f, "x");
    open.title = "Load";
    open.folder = "data\\stgz\\";
    open.patterns = "*.stgz_*;*.rplz_*";
    save.save = true;
    save.title = "Save";
    save.folder = "user_data\\rplz";
    save.patterns = "*.rplz_771";
    save.defExt = "rplz_771";
  }
  void TearDown() override {
    SetDialogScripts({});
    plat::SetMessageBoxScript(nullptr);
  }
  // The chosen path, or "-" when the chooser was cancelled.
  std::string Choose(const FileChooserSpec& spec, const std::string& script, std::string path = "") {
    SetDialogScripts({script});
    return ChooseFile(spec, path) ? path : "-";
  }
  testing_support::ScopedTempDir dir;
  FileChooserSpec open, save;
};

TEST_F(FileChooserTest, OpenTakesATypedNameOrARowOfTheList) {
  struct {
    const char* script;
    const char* path;
  } cases[] = {
      {"text:a.stgz_771 RETURN", "data\\stgz\\a.stgz_771"},
      {"text:../stgz/b.rplz_771 RETURN", "data\\stgz\\b.rplz_771"},  // any case, either separator
      {"text:sub RETURN text:../a.stgz_771 RETURN", "data\\stgz\\a.stgz_771"},
      // The list: "..", "[sub]", "a.stgz_771", "B.rplz_771" (c.txt is filtered out).
      {"SHIFT+TAB DOWN DOWN RETURN", "data\\stgz\\a.stgz_771"},
      // Down in the name box goes into the list: its first press already selects a row.
      {"DOWN DOWN DOWN RETURN", "data\\stgz\\a.stgz_771"},
      {"SHIFT+TAB DOWN DOWN DOWN TAB RETURN", "data\\stgz\\B.rplz_771"},
      {"SHIFT+TAB RETURN DOWN DOWN RETURN DOWN DOWN RETURN", "data\\stgz\\a.stgz_771"},  // up to data, back in
      {"ESCAPE", "-"},
      {"close", "-"},
      {"", "-"},
      {"text:c.txt.stgz_1 RETURN", "-"},        // missing: asked again, then closed
      {"text:../../../x RETURN", "-"},          // outside the game folder
  };
  for (const auto& c : cases) EXPECT_EQ(Choose(open, c.script), c.path) << c.script;
}

TEST_F(FileChooserTest, SaveProposesAddsTheExtensionAndAsksBeforeOverwriting) {
  EXPECT_EQ(Choose(save, "RETURN", "x_01.rplz_771"), "user_data\\rplz\\x_01.rplz_771");
  EXPECT_EQ(Choose(save, "text:mine RETURN", "x_01.rplz_771"), "user_data\\rplz\\mine.rplz_771");
  for (int answer : {IDNO, IDYES}) {
    int asked = 0;
    plat::SetMessageBoxScript([&](const plat::MessageBoxRecord&) {
      ++asked;
      return answer;
    });
    EXPECT_EQ(Choose(save, "RETURN close", "x_00.rplz_771"), answer == IDYES ? "user_data\\rplz\\x_00.rplz_771" : "-");
    EXPECT_EQ(asked, 1);
  }
}

// A name whose path would not fit the room for it is refused with a box, and the
// chooser stays open for another name: 15 bytes of folder, the name, 9 of extension.
TEST_F(FileChooserTest, ANameWhosePathHasNoRoomIsRefusedAndTheChooserStaysOpen) {
  save.pathRoom = 260;
  int boxes = 0;
  plat::SetMessageBoxScript([&](const plat::MessageBoxRecord&) {
    ++boxes;
    return IDOK;
  });
  const struct {
    size_t length;
    bool fits;
  } cases[] = {{235, true}, {236, false}, {240, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    boxes = 0;
    const std::string name(c.length, 'n');
    const std::string path = "user_data\\rplz\\" + name + ".rplz_771";
    EXPECT_EQ(Choose(save, "text:" + name + " RETURN HOME SHIFT+END text:mine RETURN"),
              c.fits ? path : "user_data\\rplz\\mine.rplz_771");
    EXPECT_EQ(boxes, c.fits ? 0 : 1);
  }
}

TEST_F(FileChooserTest, AChooserKeptToItsFolderTakesPlainNamesOfThatFolderOnly) {
  fs::create_directories("user_data/rplz/sub");
  testing_support::WriteFileBytes("System.ini", "keep");
  save.folderOnly = true;
  FileChooserSpec load = save;
  load.save = false;
  plat::SetMessageBoxScript([](const plat::MessageBoxRecord&) { return IDYES; });
  struct {
    const FileChooserSpec* spec;
    const char* script;
    const char* path;
  } cases[] = {
      {&save, "text:..\\..\\System.ini RETURN", "-"},  // a way out, overwrite answered yes
      {&save, "text:sub\\x RETURN", "-"},                 // a folder part
      {&save, "text:sub RETURN", "-"},                      // a folder is not entered
      {&save, "text:../rplz/mine RETURN", "-"},             // even one that leads back
      {&save, "text:mine RETURN", "user_data\\rplz\\mine.rplz_771"},
      // The list holds the folder's files only: no way up, no folders; Backspace stays.
      {&load, "SHIFT+TAB BACK RETURN", "user_data\\rplz\\x_00.rplz_771"},
      {&load, "text:..\\..\\data\\stgz\\a.stgz_771 RETURN", "-"},
      {&load, "text:x_00.rplz_771 RETURN", "user_data\\rplz\\x_00.rplz_771"},
  };
  for (const auto& c : cases) EXPECT_EQ(Choose(*c.spec, c.script, "x_01.rplz_771"), c.path) << c.script;
  EXPECT_EQ(testing_support::ReadFileBytes("System.ini"), "keep");
  // A folder that is missing lists and takes nothing.
  fs::remove_all("user_data/rplz");
  EXPECT_EQ(Choose(save, "text:mine RETURN"), "-");
  EXPECT_EQ(Choose(save, "text:..\\..\\System.ini RETURN"), "-");
  EXPECT_EQ(testing_support::ReadFileBytes("System.ini"), "keep");
}

TEST_F(FileChooserTest, PathsStayInsideTheGameFolder) {
  std::string out;
  EXPECT_TRUE(NormalizeRelative("data\\stgz\\", out));
  EXPECT_EQ(out, "data\\stgz");
  EXPECT_TRUE(NormalizeRelative("./a/../b//c", out));
  EXPECT_EQ(out, "b\\c");
  EXPECT_FALSE(NormalizeRelative("..\\x", out));
  EXPECT_FALSE(NormalizeRelative("\\etc\\passwd", out));
  EXPECT_TRUE(NormalizeRelative("\x83\x5C\\x", out));  // "ソ" ends in 0x5C: not a separator
  EXPECT_EQ(out, "\x83\x5C\\x");
}

}  // namespace
