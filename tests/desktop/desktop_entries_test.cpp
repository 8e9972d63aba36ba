// The file managers' right-click entries as texts, and Thunar's actions file edited as XML.
#include "desktop/desktop_entries.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "desktop/uca_xml.h"

namespace listcraft {
namespace {

const DesktopPlaces kPlaces{"/home/ann/.local/share", "/home/ann/.config"};
const char kProgram[] = "/opt/list craft/bin/listcraft";
const char kDialog[] = "/opt/list craft/bin/listcraft-dialog";
const FileManagers kEveryManager = {FileManager::kNautilus, FileManager::kCaja,
                                    FileManager::kNemo,     FileManager::kDolphin,
                                    FileManager::kThunar,   FileManager::kPcmanfmQt};
// A pattern name is outside input: quotes, a command substitution, field codes, a backslash.
const char kHostile[] = "it's \"$(touch pwned)\" `x` %F %% \\ ; & <b>";

std::map<std::string, DesktopFile> FilesByPath(const std::vector<MenuEntry>& entries,
                                               const std::string& settingsFile = "",
                                               const FileManagers& managers = kEveryManager) {
  std::map<std::string, DesktopFile> files;
  for (const DesktopFile& f :
       DesktopFiles(kPlaces, {kProgram, settingsFile, kDialog}, entries, managers))
    files[f.path] = f;
  return files;
}

// The entries of a set-up: MenuEntries() and "Patterns…".
std::vector<MenuEntry> WithDialog(std::vector<MenuEntry> entries) {
  entries.push_back(PatternsEntry());
  return entries;
}

// The value of `key` in `group` of a desktop-style file, as written (escapes kept).
std::string KeyOf(const std::string& text, const std::string& group, const std::string& key) {
  size_t at = text.find("[" + group + "]\n");
  if (at == std::string::npos) return "(no group)";
  size_t end = text.find("\n[", at + 1);
  std::string body = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  size_t line = body.find("\n" + key + "=");
  if (line == std::string::npos) return "(no key)";
  size_t start = line + key.size() + 2;
  return body.substr(start, body.find('\n', start) - start);
}

TEST(MenuEntries, CopyNamesFirstThenTheNamedPatternsInFileOrder) {
  std::vector<SkippedName> skipped;
  std::vector<MenuEntry> entries = MenuEntries({"Zeta", "Alpha", "tab\there", "Mid"}, &skipped);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].label, "Copy names");
  EXPECT_EQ(entries[0].patternName, "");
  EXPECT_EQ(entries[1].patternName, "Zeta");
  EXPECT_EQ(entries[2].patternName, "Alpha");
  EXPECT_EQ(entries[3].patternName, "Mid");
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].name, "tab\there");
  EXPECT_EQ(skipped[0].reason, "has a control character");
}

// Names that no menu can carry, or that the settings file reads as one name, each left out
// with its own reason; the first of names equal in letter case keeps its entry.
TEST(MenuEntries, NamesTheMenusCannotCarryAreLeftOutWithTheirReason) {
  struct Case {
    std::string name;
    const char* reason;  // nullptr: it gets an entry
  } const cases[] = {
      {"Names", nullptr},
      {"", "is empty"},
      {"Caf\xE9", "is not UTF-8 text (a settings file from Windows keeps its code page)"},
      {"\xC0\xAF", "is not UTF-8 text (a settings file from Windows keeps its code page)"},
      {"\xED\xA0\x80", "is not UTF-8 text (a settings file from Windows keeps its code page)"},
      {"cut \xE2\x82", "is not UTF-8 text (a settings file from Windows keeps its code page)"},
      {"Caf\xC3\xA9 \xE2\x86\x92 \xF0\x9F\x98\x80", nullptr},
      {"NAMES", "names the same pattern as an earlier one in another letter case"},
      {"names", "names the same pattern as an earlier one in another letter case"},
      {"bell\x7f", "has a control character"},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) names.push_back(c.name);
  std::vector<SkippedName> skipped;
  std::vector<MenuEntry> entries = MenuEntries(names, &skipped);
  size_t entry = 1, skip = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.reason) {
      ASSERT_LT(entry, entries.size());
      EXPECT_EQ(entries[entry++].patternName, c.name);
    } else {
      ASSERT_LT(skip, skipped.size());
      EXPECT_EQ(skipped[skip].name, c.name);
      EXPECT_EQ(skipped[skip++].reason, c.reason);
    }
  }
  EXPECT_EQ(entry, entries.size());
  EXPECT_EQ(skip, skipped.size());
}

TEST(DesktopQuoting, EachReaderGetsItsOwnEscapes) {
  struct Case {
    const char* text;
    const char* shell;
    const char* exec;
    const char* value;
    const char* xml;
  } const cases[] = {
      {"plain", "'plain'", "\"plain\"", "plain", "plain"},
      {"it's", "'it'\\''s'", "\"it's\"", "it's", "it's"},
      {"a \"b\" $c `d`", "'a \"b\" $c `d`'", "\"a \\\"b\\\" \\$c \\`d\\`\"", "a \"b\" $c `d`",
       "a \"b\" $c `d`"},
      {"50%", "'50%'", "\"50%%\"", "50%", "50%"},
      {"back\\slash", "'back\\slash'", "\"back\\\\slash\"", "back\\\\slash", "back\\slash"},
      {"<&>", "'<&>'", "\"<&>\"", "<&>", "&lt;&amp;&gt;"},
      {"tab\tline\n", "'tab\tline\n'", "\"tab\tline\n\"", "tab\\tline\\n", "tab\tline\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ShellQuote(c.text), c.shell);
    EXPECT_EQ(ExecArgument(c.text), c.exec);
    EXPECT_EQ(DesktopValue(c.text), c.value);
    EXPECT_EQ(XmlText(c.text), c.xml);
  }
}

TEST(DesktopFiles, EveryFileManagerGetsEveryEntryInItsOwnPlace) {
  std::vector<MenuEntry> entries = WithDialog(MenuEntries({"Names", "a/b", ".hidden"}, nullptr));
  std::map<std::string, DesktopFile> files = FilesByPath(entries);
  const std::string data = kPlaces.dataHome, config = kPlaces.configHome;
  struct Expected {
    std::string path;
    bool executable;
  } const expected[] = {
      {data + "/listcraft/menu/copy-00", true},
      {data + "/listcraft/menu/copy-03", true},
      {data + "/listcraft/menu/copy-04", true},
      {data + "/nautilus/scripts/Listcraft/Copy names", true},
      {data + "/nautilus/scripts/Listcraft/Names", true},
      {data + "/nautilus/scripts/Listcraft/a-b", true},
      {data + "/nautilus/scripts/Listcraft/_hidden", true},
      {data + "/nautilus/scripts/Listcraft/Patterns\u2026", true},
      {config + "/caja/scripts/Listcraft/Names", true},
      {config + "/caja/scripts/Listcraft/Patterns\u2026", true},
      {data + "/nemo/actions/listcraft-00.nemo_action", false},
      {data + "/nemo/actions/listcraft-04.nemo_action", false},
      {data + "/kio/servicemenus/listcraft.desktop", true},
      {data + "/file-manager/actions/listcraft-02.desktop", false},
      {data + "/file-manager/actions/listcraft-04.desktop", false},
      {data + "/file-manager/actions/listcraft-menu.desktop", false},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.path);
    ASSERT_EQ(files.count(e.path), 1u);
    EXPECT_EQ(files[e.path].executable, e.executable);
  }
  // Five entries: five menu scripts, Nautilus, Caja and PCManFM-Qt files, Nemo's two, one
  // service menu and PCManFM-Qt's menu.
  EXPECT_EQ(files.size(), 5u * 4 + 2 + 2);
  for (const auto& [path, file] : files) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(path.rfind(data + "/", 0) == 0 || path.rfind(config + "/", 0) == 0);
  }

  const std::string dolphin = files[data + "/kio/servicemenus/listcraft.desktop"].content;
  EXPECT_EQ(KeyOf(dolphin, "Desktop Entry", "Actions"), "copy00;copy01;copy02;copy03;copy04;");
  EXPECT_EQ(KeyOf(dolphin, "Desktop Entry", "X-KDE-Submenu"), "Listcraft");
  EXPECT_EQ(KeyOf(dolphin, "Desktop Action copy02", "Name"), "a/b");
  EXPECT_EQ(KeyOf(dolphin, "Desktop Action copy02", "Exec"),
            "\"" + data + "/listcraft/menu/copy-02\" %F");
  EXPECT_EQ(KeyOf(dolphin, "Desktop Action copy04", "Name"), "Patterns\u2026");
  const std::string menu = files[data + "/file-manager/actions/listcraft-menu.desktop"].content;
  EXPECT_EQ(KeyOf(menu, "Desktop Entry", "Type"), "Menu");
  EXPECT_EQ(KeyOf(menu, "Desktop Entry", "ItemsList"),
            "listcraft-00;listcraft-01;listcraft-02;listcraft-03;listcraft-04;");
}

// Nemo has no submenus: the default pattern and the dialog, with the menu's name in front.
TEST(DesktopFiles, NemoHasTwoEntriesCopyNamesAndTheDialog) {
  std::vector<MenuEntry> entries = WithDialog(MenuEntries({"Names", "Sizes"}, nullptr));
  std::map<std::string, DesktopFile> files = FilesByPath(entries, "", {FileManager::kNemo});
  const std::string nemo = kPlaces.dataHome + "/nemo/actions/";
  ASSERT_EQ(files.count(nemo + "listcraft-00.nemo_action"), 1u);
  ASSERT_EQ(files.count(nemo + "listcraft-03.nemo_action"), 1u);
  EXPECT_EQ(KeyOf(files[nemo + "listcraft-00.nemo_action"].content, "Nemo Action", "Name"),
            "Listcraft: Copy names");
  EXPECT_EQ(KeyOf(files[nemo + "listcraft-03.nemo_action"].content, "Nemo Action", "Name"),
            "Listcraft\u2026");
  EXPECT_EQ(KeyOf(files[nemo + "listcraft-03.nemo_action"].content, "Nemo Action", "Exec"),
            "\"" + kPlaces.dataHome + "/listcraft/menu/copy-03\" %F");
  // Besides them only the two menu scripts they run.
  EXPECT_EQ(files.size(), 4u);
  const std::string dialog = files[kPlaces.dataHome + "/listcraft/menu/copy-03"].content;
  EXPECT_NE(dialog.find("\nprogram='/opt/list craft/bin/listcraft-dialog'\n"), std::string::npos)
      << dialog;
  EXPECT_NE(dialog.find("\nexec \"$program\" -- \"$@\"\n"), std::string::npos) << dialog;
  // Without a dialog program, Copy names alone.
  std::map<std::string, DesktopFile> alone =
      FilesByPath(MenuEntries({"Names", "Sizes"}, nullptr), "", {FileManager::kNemo});
  EXPECT_EQ(alone.size(), 2u);
  EXPECT_EQ(alone.count(nemo + "listcraft-00.nemo_action"), 1u);
}

// Each file manager gets files only when it is there; the menu scripts only for those that
// run them.
TEST(DesktopFiles, OnlyThePresentFileManagersGetFiles) {
  std::vector<MenuEntry> entries = WithDialog(MenuEntries({"Names"}, nullptr));
  const std::string data = kPlaces.dataHome, config = kPlaces.configHome;
  struct Case {
    FileManagers managers;
    std::vector<std::string> folders;  // the folders that hold the files, in path order
  } const cases[] = {
      {{}, {}},
      {{FileManager::kNautilus}, {data + "/nautilus/scripts/Listcraft"}},
      {{FileManager::kCaja, FileManager::kNautilus},
       {config + "/caja/scripts/Listcraft", data + "/nautilus/scripts/Listcraft"}},
      {{FileManager::kThunar}, {data + "/listcraft/menu"}},
      {{FileManager::kDolphin}, {data + "/kio/servicemenus", data + "/listcraft/menu"}},
      {{FileManager::kPcmanfmQt, FileManager::kNautilus},
       {data + "/file-manager/actions", data + "/listcraft/menu",
        data + "/nautilus/scripts/Listcraft"}},
  };
  for (const Case& c : cases) {
    std::set<std::string> folders;
    for (const auto& [path, file] : FilesByPath(entries, "", c.managers)) {
      folders.insert(path.substr(0, path.rfind('/')));
    }
    EXPECT_EQ(std::vector<std::string>(folders.begin(), folders.end()), c.folders);
  }
}

// The folder scripts are named by their labels alone; the file managers sort them by name.
TEST(DesktopFiles, FolderScriptsAreNamedByTheirLabelsEachOnce) {
  std::vector<MenuEntry> entries =
      WithDialog(MenuEntries({"a/b", "A-B", "copy NAMES", "Patterns\u2026", "名前"}, nullptr));
  std::set<std::string> names;
  for (const auto& [path, file] : FilesByPath(entries, "", {FileManager::kNautilus})) {
    names.insert(path.substr(path.rfind('/') + 1));
  }
  EXPECT_EQ(names, (std::set<std::string>{"Copy names", "a-b", "A-B (2)", "copy NAMES (2)",
                                          "Patterns\u2026", "名前", "Patterns\u2026 (2)"}));
}

TEST(DesktopFiles, APatternNameStandsOnlyInShellQuotesInTheMenuScripts) {
  std::vector<MenuEntry> entries = MenuEntries({kHostile}, nullptr);
  std::map<std::string, DesktopFile> files = FilesByPath(entries);
  const std::string script = files[kPlaces.dataHome + "/listcraft/menu/copy-01"].content;
  EXPECT_NE(script.find("\nprogram='/opt/list craft/bin/listcraft'\n"), std::string::npos)
      << script;
  EXPECT_NE(script.find("\nexec \"$program\" --notify -n " + ShellQuote(kHostile) + " -- \"$@\"\n"),
            std::string::npos)
      << script;
  const std::string first = files[kPlaces.dataHome + "/listcraft/menu/copy-00"].content;
  EXPECT_NE(first.find("\nexec \"$program\" --notify -- \"$@\"\n"), std::string::npos) << first;
  for (const auto& [path, file] : files) {
    SCOPED_TRACE(path);
    // No command line that a file manager takes apart holds the name.
    for (const char* key : {"\nExec="}) {
      size_t at = file.content.find(key);
      while (at != std::string::npos) {
        size_t end = file.content.find('\n', at + 1);
        EXPECT_EQ(file.content.substr(at, end - at).find("pwned"), std::string::npos);
        at = file.content.find(key, end);
      }
    }
  }
  std::string thunar = ThunarActionsXml(kPlaces, entries);
  EXPECT_NE(thunar.find("<name>" + XmlText(kHostile) + "</name>"), std::string::npos);
  EXPECT_NE(thunar.find("<command>'" + kPlaces.dataHome + "/listcraft/menu/copy-01' %F</command>"),
            std::string::npos)
      << thunar;
}

// A set-up given a settings file of its own writes entries that read that file: every script
// that runs the program passes it on, in shell quotes like the names.
TEST(DesktopFiles, TheSettingsFileOfTheSetUpIsPassedOnByEveryScript) {
  const std::string settings = "/home/ann/my $(touch pwned) 'cfg'.ini";
  std::vector<MenuEntry> entries = WithDialog(MenuEntries({"Names"}, nullptr));
  std::map<std::string, DesktopFile> files = FilesByPath(entries, settings);
  int scripts = 0;
  for (const auto& [path, file] : files) {
    SCOPED_TRACE(path);
    if (file.content.find("exec ") == std::string::npos) continue;  // runs a menu script
    ++scripts;
    const bool copyNames =
        path.find("copy-00") != std::string::npos || path.find("/Copy names") != std::string::npos;
    const bool dialog = path.find("copy-02") != std::string::npos ||
                        path.find("/Patterns\u2026") != std::string::npos;
    EXPECT_NE(file.content.find("\nprogram='/opt/list craft/bin/listcraft" +
                                std::string(dialog ? "-dialog" : "") + "'\n"),
              std::string::npos)
        << file.content;
    const std::string passed = std::string("exec \"$program\"") + (dialog ? "" : " --notify") +
                               " --settings " + ShellQuote(settings);
    EXPECT_NE(
        file.content.find(passed + (copyNames || dialog ? "" : " -n 'Names'") + " -- \"$@\"\n"),
        std::string::npos)
        << file.content;
  }
  EXPECT_EQ(scripts, 9);  // the menu scripts, Nautilus's and Caja's, for three entries
  for (const auto& [path, file] : FilesByPath(entries)) {
    SCOPED_TRACE(path);
    EXPECT_EQ(file.content.find("--settings"), std::string::npos);
  }
}

const char kUserUca[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!-- my actions -->\n"
    "<actions>\n"
    "<action>\n"
    "\t<icon>utilities-terminal</icon>\n"
    "\t<name>Open Terminal Here</name>\n"
    "\t<unique-id>1700000000000000-1</unique-id>\n"
    "\t<command>exo-open --working-directory %f --launch TerminalEmulator</command>\n"
    "\t<description>Example &amp; more</description>\n"
    "\t<patterns>*</patterns>\n"
    "\t<startup-notify/>\n"
    "\t<directories/>\n"
    "</action>\n"
    "  <action><name><![CDATA[a <b>]]></name><unique-id> mine-2 </unique-id></action>\n"
    "</actions>\n";

// The removal trusts a manifest line only for a path of an entry's form whose file it
// recognises: every file and action that a set-up writes, the "Patterns…" entry and names cut
// to NAME_MAX among them, passes both checks, and a user's file beside them fails one.
TEST(EntryRecognition, EverythingTheSetUpWritesIsItsOwnAndNothingElse) {
  const std::string longName(90 * 3, 'x');
  const std::vector<MenuEntry> entries =
      WithDialog(MenuEntries({"Names", "a/b", ".hidden", longName}, nullptr));
  const std::map<std::string, DesktopFile> files = FilesByPath(entries);
  for (const auto& [path, file] : files) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(IsEntryPath(kPlaces, path));
    EXPECT_TRUE(IsEntryContent(kPlaces, file.content));
    EXPECT_TRUE(IsMadeFolder(kPlaces, path.substr(0, path.rfind('/'))));
  }
  const std::string xml = NewUcaFile(ThunarActionsXml(kPlaces, entries));
  const UcaDocument document = ParseUca(xml);
  ASSERT_TRUE(document.ok) << document.error;
  ASSERT_EQ(document.actions.size(), entries.size());
  for (const UcaDocument::Action& action : document.actions) {
    SCOPED_TRACE(action.uniqueId);
    EXPECT_TRUE(IsListcraftAction(action.uniqueId, action.command));
  }

  const std::string data = kPlaces.dataHome, config = kPlaces.configHome;
  const std::string notOurs[] = {
      "/home/ann/victim",
      data + "/listcraft/menu/../../../victim",
      data + "/listcraft/menu/copy-",
      data + "/listcraft/menu/copy-01x",
      data + "/listcraft/installed",
      data + "/nautilus/scripts/My script",          // beside the submenu, not in it
      data + "/nautilus/scripts/Listcraft/.hidden",  // a temporary's form
      data + "/nautilus/scripts/Listcraft/sub/Names",
      config + "/caja/scripts/Listcraft/",
      data + "/nemo/actions/mine.nemo_action",
      data + "/nemo/actions/listcraft-.nemo_action",
      data + "/kio/servicemenus/other.desktop",
      data + "/file-manager/actions/listcraft-x.desktop",
      data + "/nautilus/scripts/Listcraft/new\nline",
  };
  for (const std::string& path : notOurs) EXPECT_FALSE(IsEntryPath(kPlaces, path)) << path;
  EXPECT_FALSE(IsMadeFolder(kPlaces, "/home/ann"));
  EXPECT_FALSE(IsMadeFolder(kPlaces, data + "/nautilus/scripts/Listcraft/x"));
  for (const char* content : {"#!/bin/sh\necho mine\n", "[Nemo Action]\nName=mine\n",
                              "#!/bin/sh\n\n# Listcraft: later\n", ""}) {
    EXPECT_FALSE(IsEntryContent(kPlaces, content)) << content;
  }
  EXPECT_FALSE(IsListcraftAction("listcraft-05", "echo mine"));
  EXPECT_FALSE(IsListcraftAction("1600000000000000-1", "'" + data + "/listcraft/menu/copy-00' %F"));
}

TEST(UcaXml, TheUsersActionsStayByteForByteThroughAddAndRemove) {
  UcaDocument document = ParseUca(kUserUca);
  ASSERT_TRUE(document.ok) << document.error;
  ASSERT_EQ(document.actions.size(), 2u);
  EXPECT_EQ(document.actions[0].uniqueId, "1700000000000000-1");
  EXPECT_EQ(document.actions[1].uniqueId, "mine-2");

  std::vector<MenuEntry> entries = MenuEntries({"Names"}, nullptr);
  std::string added = ThunarActionsXml(kPlaces, entries);
  std::set<std::string> ours = {ThunarActionId(0), ThunarActionId(1)};
  std::string withOurs = EditUca(kUserUca, document, ours, added);
  std::string userPart(kUserUca);
  userPart.erase(userPart.rfind("\n</actions>"));
  EXPECT_EQ(withOurs.rfind(userPart, 0), 0u) << withOurs;  // everything before is kept
  UcaDocument edited = ParseUca(withOurs);
  ASSERT_TRUE(edited.ok) << edited.error;
  ASSERT_EQ(edited.actions.size(), 4u);
  EXPECT_EQ(edited.actions[2].uniqueId, "listcraft-00");

  // Again: the same file; without ours: the user's file exactly.
  EXPECT_EQ(EditUca(withOurs, edited, ours, added), withOurs);
  EXPECT_EQ(EditUca(withOurs, edited, ours, ""), kUserUca);
}

TEST(UcaXml, ANewFileAndAnEmptyRootTakeTheActions) {
  std::string added = ThunarActionsXml(kPlaces, MenuEntries({}, nullptr));
  std::string fresh = NewUcaFile(added);
  UcaDocument document = ParseUca(fresh);
  ASSERT_TRUE(document.ok) << document.error;
  ASSERT_EQ(document.actions.size(), 1u);
  UcaDocument rest = ParseUca(EditUca(fresh, document, {ThunarActionId(0)}, ""));
  ASSERT_TRUE(rest.ok);
  EXPECT_TRUE(UcaHasNoActions(rest));

  const std::string empty = "<?xml version=\"1.0\"?>\n<actions/>\n";
  UcaDocument emptyDocument = ParseUca(empty);
  ASSERT_TRUE(emptyDocument.ok) << emptyDocument.error;
  UcaDocument filled = ParseUca(EditUca(empty, emptyDocument, std::set<std::string>{}, added));
  ASSERT_TRUE(filled.ok) << filled.error;
  EXPECT_EQ(filled.actions.size(), 1u);
}

TEST(UcaXml, AMalformedFileIsRefusedWithTheLineOfTheFault) {
  struct Case {
    const char* text;
    const char* reason;  // a part of the message
  } const cases[] = {
      {"", "no root element"},
      {"<actions>\n<action>\n</actions>\n", "line 3: </actions> closes <action>"},
      {"<actions>\n<action><name>a &nope; b</name></action>\n</actions>",
       "line 2: an unknown reference"},
      {"<actions>\n<action><name>a & b</name></action>\n</actions>", "line 2"},
      {"<actions></actions><actions/>", "a second root element"},
      {"<menu></menu>", "the root element is <menu>"},
      {"text<actions/>", "text outside the root element"},
      {"<actions>\n<action a=1/></actions>", "without quotes"},
      {"<actions><action a='1' a='2'/></actions>", "twice"},
      {"<actions><!-- a -- b --></actions>", "comment"},
      {"<actions>\n<action>", "is not closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    UcaDocument document = ParseUca(c.text);
    EXPECT_FALSE(document.ok);
    EXPECT_NE(document.error.find(c.reason), std::string::npos) << document.error;
  }
}

}  // namespace
}  // namespace listcraft
