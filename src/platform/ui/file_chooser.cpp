/*
 * Runs a modal dialog that browses folders below the current folder and hands back one checked
 * relative path. The constructor builds the form and Fill loads the list; from then on the form's
 * commands arrive in OnCommand, which moves between folders or passes a name to Confirm. m_folder
 * is the shared state: it is relative, and empty stands for the game folder itself. Confirm writes
 * the caller's path and ends the form with 1 only after its checks have passed, while cancelling
 * or closing ends it with 0.
 */
#include "platform/ui/file_chooser.h"

#include <algorithm>
#include <cstdio>

#include "platform/fs/path.h"
#include "platform/text/sjis.h"
#include "platform/ui/form.h"
#include "platform/ui/modal.h"
#include "platform/ui/wildcard.h"
#include "platform/win/msgbox.h"

namespace plat::ui {
namespace {

// Id 2 is left out because kIdCancel in form.h has it, for the Cancel button as well as for
// Escape.
enum : int { kIdOk = 1, kIdFolder = 10, kIdList = 11, kIdNameLabel = 12, kIdName = 13, kIdFilter = 14 };

// An empty folder adds no separator, so paths directly in the game folder do not start with a
// backslash.
std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "\\" + name;
}

// Splits a code page 932 path at '\' and '/' (never at the second byte of a character).
std::vector<std::string> SplitPath(const std::string& p) {
  // Empty parts are kept: "a\b\" gives "a", "b" and "". Even an empty path gives one part, so
  // back() on the result is valid.
  std::vector<std::string> parts;
  std::string cur;
  for (size_t i = 0; i < p.size();) {
    const int n = SjisCharBytes(std::string_view(p).substr(i));
    if (n == 1 && (p[i] == '\\' || p[i] == '/')) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur.append(p, i, n);
    }
    i += n;
  }
  parts.push_back(cur);
  return parts;
}

bool HasExtension(const std::string& name) {
  const std::vector<std::string> parts = SplitPath(name);
  const std::string& last = parts.back();
  // '.' is 0x2E and second bytes of code page 932 start at 0x40, so a plain byte search cannot hit
  // half a character. A leading dot does not count: ".cfg" has no extension, "a.cfg" has one.
  const size_t dot = last.rfind('.');
  return dot != std::string::npos && dot > 0;
}

std::string Caption(bool english, const char* en, const char* ja) { return Utf8ToSjis(english ? en : ja); }

class Chooser : public FormListener {
 public:
  Chooser(const FileChooserSpec& spec, std::string& path) : m_spec(spec), m_path(path) {
    const bool normal = NormalizeRelative(spec.folder, m_folder);
    if (spec.folderOnly) {
      // Kept to its folder: a folder that is missing (or not one of the game folder)
      // lists nothing and takes nothing, instead of opening another.
      m_bUsable = normal && fs::IsDirectory(m_folder.empty() ? "." : m_folder);
    } else if (!normal || !fs::IsDirectory(m_folder.empty() ? "." : m_folder)) {
      // Empty means the game folder, so an open or save chooser with an unusable start folder
      // begins there.
      m_folder.clear();
    }
    const Rect outer{100, 70, 440, 330};
    m_form.title = spec.title;
    m_form.outer = outer;
    // The border is 3 on each side, so cw is 434: the OK button spans 254 to 338 and Cancel 342 to
    // 426, which leaves 8 dots at the right.
    const int cw = outer.w - 2 * Form::kBorder;
    m_form.Add(Kind::Static, kIdFolder, Rect{8, 6, cw - 16, 16});
    m_form.Add(Kind::List, kIdList, Rect{8, 24, cw - 16, 200});
    m_form.Add(Kind::Static, kIdNameLabel, Rect{8, 236, 80, 16},
               Caption(spec.english, "File name:", "ファイル名:"));
    m_form.Add(Kind::Edit, kIdName, Rect{88, 232, cw - 96, 22}).listBuddy = kIdList;
    m_form.Add(Kind::Static, kIdFilter, Rect{88, 258, cw - 96, 16}, spec.filterName);
    Widget& ok = m_form.Add(Kind::Button, kIdOk, Rect{cw - 180, 276, 84, 24},
                            spec.save ? Caption(spec.english, "Save", "保存") : Caption(spec.english, "Open", "開く"));
    ok.isDefault = true;
    m_form.Add(Kind::Button, kIdCancel, Rect{cw - 92, 276, 84, 24}, Caption(spec.english, "Cancel", "キャンセル"));
    if (spec.save && !path.empty()) m_form.SetText(kIdName, SplitPath(path).back());
    // SetText puts the caret at 0, so selecting the whole text has to come after it; the first
    // typed character then replaces the proposal.
    m_form.SetSel(kIdName, 0, -1);
    m_form.SetFocus(kIdName);
    // Comes after the Add calls, because SetItems and SetText do nothing for an id the form does
    // not have yet.
    Fill();
  }

  bool Run() { return RunModal(m_form, *this) == 1; }

  void OnCommand(int id, int code) override {
    if (id == kIdCancel) {
      m_form.End(0);
    } else if (id == kIdOk && code == kClicked) {
      const std::string name = m_form.Text(kIdName);
      // A typed name goes before the list row; with the field empty, OK opens the current row if
      // it is a folder and otherwise does nothing.
      if (!name.empty()) {
        Confirm(name);
      } else if (const Entry* e = CurrentEntry(); e && e->folder) {
        Enter(*e);
      }
    } else if (id == kIdList) {
      const Entry* e = CurrentEntry();
      if (code == kListBack) {
        Up();
      } else if (e && code == kListSelect && !e->folder) {
        m_form.SetText(kIdName, e->name);
        m_form.SetSel(kIdName, 0, -1);
      } else if (e && code == kListOpen) {
        if (e->folder)
          Enter(*e);
        else
          Confirm(e->name);
      }
    }
  }
  void OnClose() override { m_form.End(0); }

 private:
  struct Entry {
    std::string name;
    bool folder = false;
  };

  const Entry* CurrentEntry() const {
    const int i = m_form.Current(kIdList);
    return i >= 0 && i < static_cast<int>(m_entries.size()) ? &m_entries[i] : nullptr;
  }

  // Rebuilds the list for m_folder: "..", then folders, then matching files. Row i of the list
  // must be m_entries[i], since CurrentEntry looks the entry up by row number.
  void Fill() {
    m_entries.clear();
    if (!m_folder.empty() && !m_spec.folderOnly) m_entries.push_back(Entry{"..", true});
    std::vector<std::string> names;
    if (m_bUsable) names = fs::ListFolder(m_folder.empty() ? "." : m_folder);
    // Compares copies with A to Z lowered, so "b.txt" sorts between "A.txt" and "C.txt" while the
    // listed names keep their case.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      std::string la = a, lb = b;
      for (char& c : la) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      for (char& c : lb) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
      return la < lb;
    });
    // Files wait here so that all folders come before them; both groups keep the sorted order.
    std::vector<Entry> files;
    for (const std::string& n : names) {
      if (fs::IsDirectory(Join(m_folder, n))) {
        if (!m_spec.folderOnly) m_entries.push_back(Entry{n, true});
      } else if (MatchesAnyPattern(n, m_spec.patterns))
        files.push_back(Entry{n, false});
    }
    m_entries.insert(m_entries.end(), files.begin(), files.end());
    std::vector<std::string> rows;
    // The brackets are only in the row text; the entry keeps the bare name that Join needs.
    for (const Entry& e : m_entries) rows.push_back(e.folder ? "[" + e.name + "]" : e.name);
    m_form.SetItems(kIdList, rows, 0);
    m_form.SetText(kIdFolder, Caption(m_spec.english, "Folder: ", "場所: ") +
                                  (m_folder.empty() ? std::string(".") : m_folder));
  }

  // e lies in m_entries, which Fill clears, so its name must be used before Fill is called.
  void Enter(const Entry& e) {
    if (e.name == "..") {
      Up();
      return;
    }
    m_folder = Join(m_folder, e.name);
    Fill();
  }

  void Up() {
    if (m_folder.empty() || m_spec.folderOnly) return;
    const std::vector<std::string> parts = SplitPath(m_folder);
    std::string up;
    // Leaves out the last part: "a\b\c" becomes "a\b", and "a" becomes empty, the game folder.
    for (size_t i = 0; i + 1 < parts.size(); ++i) up = Join(up, parts[i]);
    m_folder = up;
    Fill();
  }

  void Message(const std::string& sjisText, UINT type, int* answer = nullptr) {
    const int a = MessageBox(nullptr, sjisText.c_str(), m_spec.title.c_str(), type);
    if (answer) *answer = a;
  }

  // Each refusal shows a box and returns without End, so the chooser stays open. The extension is
  // added before the length and existence checks, because those must see the final path.
  void Confirm(std::string name) {
    if (m_spec.folderOnly && !TakesInFolder(name)) {
      Message(name + Caption(m_spec.english, "\nOnly a file of this folder can be chosen.",
                             "\nこのフォルダのファイルしか選べません。"),
              MB_OK | MB_ICONWARNING);
      return;
    }
    std::string full;
    // Joining before normalising lets a typed ".." work from the open folder: "..\b" typed in "a"
    // becomes "b".
    if (!NormalizeRelative(Join(m_folder, name), full) || full.empty()) {
      Message(name + Caption(m_spec.english, "\nThe path is outside the game folder.", "\nゲームフォルダの外は選べません。"),
              MB_OK | MB_ICONWARNING);
      return;
    }
    if (fs::IsDirectory(full)) {
      m_folder = full;
      // If the name stayed, the next confirm would look for it again inside the folder just
      // opened.
      m_form.SetText(kIdName, "");
      Fill();
      return;
    }
    // Only the last part counts for the extension: with defExt "txt", "v1.2\a" becomes
    // "v1.2\a.txt".
    if (m_spec.save && !HasExtension(full) && !m_spec.defExt.empty()) full += "." + m_spec.defExt;
    // The terminating NUL needs a byte too: with a room of 260, a path of 259 bytes fits and one
    // of 260 is refused.
    if (m_spec.pathRoom > 0 && full.size() >= static_cast<size_t>(m_spec.pathRoom)) {
      Message(name + Caption(m_spec.english, "\nThe name is too long.", "\nファイル名が長すぎます。"),
              MB_OK | MB_ICONWARNING);
      return;
    }
    if (m_spec.save) {
      const std::vector<std::string> parts = SplitPath(full);
      std::string parent;
      for (size_t i = 0; i + 1 < parts.size(); ++i) parent = Join(parent, parts[i]);
      // An empty parent is the game folder itself and needs no check.
      if (!parent.empty() && !fs::IsDirectory(parent)) {
        Message(parent + Caption(m_spec.english, "\nThe folder does not exist.", "\nフォルダが見つかりません。"),
                MB_OK | MB_ICONWARNING);
        return;
      }
      if (fs::Exists(full)) {
        int answer = 0;
        Message(full + Caption(m_spec.english, " already exists.\nDo you want to replace it?",
                               " は既に存在します。\n上書きしますか？"),
                MB_YESNO | MB_ICONWARNING, &answer);
        if (answer != IDYES) return;
      }
    } else if (!fs::IsRegularFile(full)) {
      Message(full + Caption(m_spec.english, "\nFile not found.", "\nファイルが見つかりません。"),
              MB_OK | MB_ICONWARNING);
      return;
    }
    // The only write to the caller's path, so a cancelled chooser leaves the proposal as it was.
    m_path = full;
    m_form.End(1);
  }

  // A chooser kept to its folder takes a plain file name of that folder only.
  bool TakesInFolder(const std::string& name) const {
    // "sub\a.txt" splits into two parts and is refused. "." and ".." are single parts, but
    // normalising would turn them into a folder, so they are named here.
    if (!m_bUsable || SplitPath(name).size() != 1 || name == "." || name == "..") return false;
    // Confirm would open a folder given by name, which a chooser kept to its folder must not do.
    return !fs::IsDirectory(Join(m_folder, name));
  }

  // Both are references, so the caller's spec and path must outlive the chooser; ChooseFile keeps
  // it as a local.
  const FileChooserSpec& m_spec;
  std::string& m_path;
  bool m_bUsable = true;  // the folder can be listed and chosen in
  std::string m_folder;
  std::vector<Entry> m_entries;
  Form m_form;
};

}  // namespace

// Works on the text alone, without asking whether the parts exist: "a\.\b\..\c\" gives "a\c". out
// is cleared before projectPath is read, so the two must not be the same string.
bool NormalizeRelative(const std::string& projectPath, std::string& out) {
  out.clear();
  if (fs::IsAbsolute(projectPath)) {
    // A path into the game folder may be given whole.
    const std::string root = fs::CurrentFolder();
    if (root.empty() || projectPath.size() < root.size() ||
        !fs::EqualNoCase(std::string_view(projectPath).substr(0, root.size()), root))
      return false;
    // The match has to end at a separator: with the root "C:\game", "C:\game2\x" has the same
    // beginning but is another folder.
    if (projectPath.size() > root.size() && projectPath[root.size()] != '\\' && projectPath[root.size()] != '/')
      return false;
    return NormalizeRelative(projectPath.substr(root.size()), out);
  }
  std::vector<std::string> kept;
  for (const std::string& part : SplitPath(projectPath)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Nothing is left to go up from: "a\..\..\b" fails at the second "..", with out still empty.
      if (kept.empty()) return false;
      kept.pop_back();
      continue;
    }
    kept.push_back(part);
  }
  for (const std::string& k : kept) out = Join(out, k);
  return true;
}

bool ChooseFile(const FileChooserSpec& spec, std::string& path) {
  Chooser chooser(spec, path);
  return chooser.Run();
}

}  // namespace plat::ui
