// The per-user set-up, removal, version merge and directory chain: on the fakes with Windows
// paths (every platform), and on a real temporary tree with the host's own calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake/fake_services.h"
#include "settings/pattern_table.h"
#include "settings/settings_file.h"
#include "settings/user_setup.h"
#include "settings_test_support.h"

namespace listcraft {
namespace {

using namespace testing_support;

constexpr char kAppData[] = "C:\\Users\\ann\\AppData\\Roaming";
constexpr char kSendTo[] = "C:\\Users\\ann\\SendTo";
constexpr char kModuleFolder[] = "C:\\Program Files\\Listcraft";
constexpr char kUserFile[] = "C:\\Users\\ann\\AppData\\Roaming\\Morvalin\\Lstcraft\\Lstcraft.ini";
constexpr char kSendToEntry[] = "C:\\Users\\ann\\SendTo\\Copy Names to clip.Listcraft";

const char kUpdate[] =
    "[General]\r\nVersion=3\r\n"
    "[Patterns]\r\n2Alpha=a\r\n3Beta=b\r\nGamma=g\r\n4=nameless\r\n";

class UserSetupTest : public ::testing::Test {
 protected:
  UserSetupTest() {
    for (const char* dir : {"C:", "C:\\Users", "C:\\Users\\ann", "C:\\Users\\ann\\AppData",
                            kAppData, kSendTo, "C:\\Program Files", kModuleFolder}) {
      files_.AddDirectory(dir);
    }
    folders_.specialFolders[kFolderAppData] = kAppData;
    folders_.specialFolders[kFolderSendTo] = kSendTo;
    folders_.modulePath = std::string(kModuleFolder) + "\\LSTCRAFT.dll";
    AddFile(std::string(kModuleFolder) + "\\sample.ini",
            "[General]\r\nVersion=1\r\n[Patterns]\r\nFull paths=%f\\r\\n\r\n");
    AddFile(std::string(kModuleFolder) + "\\newpatterns.ini", kUpdate);
    ComputeSettingsPath(folders_, nullptr, kStringSettingsFile, settingsPath_,
                        sizeof settingsPath_);
  }

  void AddFile(const std::string& path, const std::string& content) {
    files_.AddFile(path).content = content;
  }
  std::string Content(const std::string& path) const {
    const FakeFileSystem::Node* node = files_.Find(path);
    return node ? node->content : "(missing)";
  }
  SetupOutcome RunSetup() { return RunUserSetup(fake_.services, settingsPath_); }
  void Merge(const std::string& user) {
    AddFile(kUserFile, user);
    MergeNewPatterns(fake_.services, kUserFile,
                     (std::string(kModuleFolder) + "\\newpatterns.ini").c_str());
  }

  FakeServices fake_;
  FakeFileSystem& files_ = fake_.files;
  FakeModuleFolders& folders_ = fake_.folders;
  FakeProfile& profile_ = fake_.profile;
  char settingsPath_[kMaxPath];
};

TEST_F(UserSetupTest, FirstSetUpCreatesTheEntryFoldersAndTheSampleCopy) {
  SetupOutcome outcome = RunSetup();
  EXPECT_EQ(outcome.sendTo, SetupOutcome::Step::kCreated);
  EXPECT_EQ(outcome.sendToEntry, kSendToEntry);
  ASSERT_TRUE(files_.Exists(kSendToEntry));
  EXPECT_EQ(Content(kSendToEntry), "");
  EXPECT_EQ(files_.madeDirectories,
            (std::vector<std::string>{"C:\\Users", "C:\\Users\\ann", "C:\\Users\\ann\\AppData",
                                      kAppData, std::string(kAppData) + "\\Morvalin",
                                      std::string(kAppData) + "\\Morvalin\\Lstcraft"}));
  EXPECT_EQ(outcome.settings, SetupOutcome::Step::kCreated);
  EXPECT_EQ(outcome.settingsFile, kUserFile);
  // The sample's patterns and the update's newer ones, at the update's version.
  EXPECT_EQ(Content(kUserFile),
            "[General]\r\nVersion=3\r\n[Patterns]\r\nFull paths=%f\\r\\n\r\n"
            "Alpha=a\r\nBeta=b\r\n");  // "Gamma" is version 0, not newer than the sample's 1
}

TEST_F(UserSetupTest, SecondSetUpMergesOnlyWhenTheVersionsDiffer) {
  RunSetup();
  AddFile(kSendToEntry, "changed by the user");
  std::string first = Content(kUserFile);
  SetupOutcome second = RunSetup();
  EXPECT_EQ(second.sendTo, SetupOutcome::Step::kExisted);
  EXPECT_EQ(Content(kSendToEntry), "changed by the user");
  EXPECT_EQ(second.settings, SetupOutcome::Step::kExisted);
  EXPECT_EQ(Content(kUserFile), first);

  AddFile(std::string(kModuleFolder) + "\\newpatterns.ini",
          std::string(kUpdate).replace(std::string(kUpdate).find("Version=3"), 9, "Version=4") +
              "4Delta=d\r\n");
  SetupOutcome third = RunSetup();
  EXPECT_EQ(third.settings, SetupOutcome::Step::kMerged);
  std::string merged = Content(kUserFile);
  EXPECT_EQ(merged,
            "[General]\r\nVersion=4\r\n[Patterns]\r\nFull paths=%f\\r\\n\r\n"
            "Alpha=a\r\nBeta=b\r\nDelta=d\r\n");
  EXPECT_EQ(RunSetup().settings, SetupOutcome::Step::kExisted);
  EXPECT_EQ(Content(kUserFile), merged);
}

TEST_F(UserSetupTest, TheSettingsFileIsTheSettingsPathAsNamed) {
  const std::string named = std::string(kAppData) + "\\Elsewhere\\mine.ini";
  SetupOutcome outcome = RunUserSetup(fake_.services, named.c_str());
  EXPECT_EQ(outcome.settings, SetupOutcome::Step::kCreated);
  EXPECT_EQ(outcome.settingsFile, named);
  EXPECT_TRUE(files_.Exists(named));
  EXPECT_FALSE(files_.Exists(std::string(kAppData) + "\\Elsewhere\\Lstcraft.ini"));
}

TEST_F(UserSetupTest, AFolderThatCannotBeMadeIsReportedAsSuch) {
  files_.FailPath(std::string(kAppData) + "\\Morvalin");
  SetupOutcome outcome = RunSetup();
  EXPECT_EQ(outcome.settings, SetupOutcome::Step::kFailed);
  EXPECT_EQ(outcome.failedFolder, std::string(kAppData) + "\\Morvalin\\Lstcraft");
  EXPECT_EQ(outcome.settingsFile, "");
  EXPECT_FALSE(files_.Exists(kUserFile));
}

TEST_F(UserSetupTest, MergeFromVersionTwoAddsOnlyTheNewerNamedPattern) {
  Merge("[General]\r\nVersion=2\r\n[Patterns]\r\nMine=m\r\n");
  EXPECT_EQ(Content(kUserFile), "[General]\r\nVersion=3\r\n[Patterns]\r\nMine=m\r\nBeta=b\r\n");
}

TEST_F(UserSetupTest, MergeWithoutAUserVersionAddsEveryNamedPatternNumberedZeroOrMore) {
  Merge("[Patterns]\r\nMine=m\r\n");
  EXPECT_EQ(Content(kUserFile),
            "[Patterns]\r\nMine=m\r\nAlpha=a\r\nBeta=b\r\nGamma=g\r\n[General]\r\nVersion=3\r\n");
}

TEST_F(UserSetupTest, MergeToALowerUpdateVersionSetsItAndAddsOnlyNewerKeys) {
  AddFile(std::string(kModuleFolder) + "\\newpatterns.ini",
          "[General]\r\nVersion=3\r\n[Patterns]\r\n2Alpha=a\r\n6Zeta=z\r\n5Eta=e\r\n");
  Merge("[General]\r\nVersion=5\r\n");
  EXPECT_EQ(Content(kUserFile), "[General]\r\nVersion=3\r\n[Patterns]\r\nZeta=z\r\n");
}

TEST_F(UserSetupTest, MergeGivesAnExistingNameTheUpdatesFormatInPlace) {
  Merge("[General]\r\nVersion=1\r\n[Patterns]\r\nfirst=1\r\nbeta=old\r\nlast=9\r\n");
  EXPECT_EQ(Content(kUserFile),
            "[General]\r\nVersion=3\r\n[Patterns]\r\nfirst=1\r\nbeta=b\r\nlast=9\r\nAlpha=a\r\n");
}

TEST_F(UserSetupTest, MergeDoesNothingForEqualOrNegativeOrMissingUpdateVersions) {
  const std::string user = "[General]\r\nVersion=3\r\n[Patterns]\r\nMine=m\r\n";
  Merge(user);
  EXPECT_EQ(Content(kUserFile), user);
  for (const char* update :
       {"[General]\r\nVersion=-1\r\n[Patterns]\r\n9New=n\r\n", "[Patterns]\r\n9New=n\r\n"}) {
    AddFile(std::string(kModuleFolder) + "\\newpatterns.ini", update);
    Merge("[Patterns]\r\nMine=m\r\n");
    EXPECT_EQ(Content(kUserFile), "[Patterns]\r\nMine=m\r\n");
  }
  files_.Remove(std::string(kModuleFolder) + "\\newpatterns.ini");
  Merge("[Patterns]\r\nMine=m\r\n");
  EXPECT_EQ(Content(kUserFile), "[Patterns]\r\nMine=m\r\n");
}

TEST_F(UserSetupTest, VersionKeysReadAsStringToLongReadsThem) {
  AddFile(std::string(kModuleFolder) + "\\newpatterns.ini",
          "[General]\r\nVersion=10\r\n[Patterns]\r\n +4Plus=p\r\n-3Minus=m\r\n"
          "99999999999Huge=h\r\n007Seven=s\r\nx9=whole key\r\n");
  Merge("[General]\r\nVersion=-1\r\n");
  // Keys are trimmed by the profile layer; "-3" is below -1; the huge number is the 32-bit limit.
  EXPECT_EQ(
      Content(kUserFile),
      "[General]\r\nVersion=10\r\n[Patterns]\r\nPlus=p\r\nHuge=h\r\nSeven=s\r\nx9=whole key\r\n");
}

TEST_F(UserSetupTest, ReadOnlyUserFileIsNotMergedButLosesTheAttribute) {
  RunSetup();
  const std::string before = Content(kUserFile);
  files_.SetAttributes(kUserFile, kFileAttributeReadOnly);
  RunSetup();
  EXPECT_EQ(Content(kUserFile), before);
  EXPECT_EQ(files_.GetAttributes(kUserFile), 0u);
  RunSetup();  // a later set-up can merge
  EXPECT_NE(Content(kUserFile).find("Version=3"), std::string::npos);
}

TEST_F(UserSetupTest, SendToFailuresOnlySkipThatStep) {
  folders_.strings[kStringSendToEntry] = "";
  SetupOutcome outcome = RunSetup();
  EXPECT_EQ(outcome.sendTo, SetupOutcome::Step::kSkipped);
  EXPECT_EQ(outcome.settings, SetupOutcome::Step::kCreated);
  folders_.strings[kStringSendToEntry] = "\\" + std::string(258, 'n');
  EXPECT_EQ(RunSetup().sendTo, SetupOutcome::Step::kSkipped);
  folders_.specialFolders.erase(kFolderSendTo);
  EXPECT_EQ(RunSetup().sendTo, SetupOutcome::Step::kSkipped);
}

TEST_F(UserSetupTest, SetUpStopsBeforeTheUsersFilesWhenTheModuleOrSettingsPathIsUnusable) {
  struct Case {
    std::string modulePath;
    std::string settingsPath;
  };
  const Case cases[] = {
      {"", kUserFile},                                             // no module path
      {"C:\\" + std::string(kMaxModulePath - 4, 'm'), kUserFile},  // fills the buffer
      {"LSTCRAFT.dll", kUserFile},                                 // no backslash
      {std::string(kModuleFolder) + "\\LSTCRAFT.dll", "x.ini"},    // no backslash
      // newpatterns.ini would not fit
      {"C:\\" + std::string(kMaxModulePath - 14, 'm') + "\\L.dll", kUserFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modulePath + " | " + c.settingsPath);
    folders_.modulePath = c.modulePath;
    files_.madeDirectories.clear();
    SetupOutcome outcome = RunUserSetup(fake_.services, c.settingsPath.c_str());
    EXPECT_EQ(outcome.sendTo, SetupOutcome::Step::kCreated);
    files_.Remove(kSendToEntry);
    EXPECT_TRUE(files_.madeDirectories.empty());
    EXPECT_FALSE(files_.Exists(kUserFile));
  }
}

TEST_F(UserSetupTest, MissingSampleMakesNoFileButKeepsTheFolders) {
  files_.Remove(std::string(kModuleFolder) + "\\sample.ini");
  SetupOutcome outcome = RunSetup();
  EXPECT_EQ(outcome.settings, SetupOutcome::Step::kFailed);
  EXPECT_FALSE(files_.Exists(kUserFile));
  EXPECT_TRUE(files_.Exists(std::string(kAppData) + "\\Morvalin\\Lstcraft"));
  EXPECT_EQ(outcome.settingsProblem, "sample.ini is missing: there is none in '" +
                                         std::string(kModuleFolder) + "\\' to copy it from");
}

// The shipped files of an installed program lie in ../share/listcraft beside its folder, those
// of the build tree beside the program; the module's own folder alone on Windows.
TEST(FindShippedFilesTest, LooksInShareThenBesideTheProgram) {
  struct Case {
    PathStyle style;
    const char* module;
    std::vector<std::string> samples;  // the folders that hold a sample.ini
    const char* folder;                // the one found, or ""
    std::vector<std::string> places;
  };
  const std::vector<std::string> kUsr = {"/usr/share/listcraft/", "/usr/bin/"};
  const Case cases[] = {
      {PathStyle::kPosix,
       "/usr/bin/listcraft",
       {"/usr/share/listcraft/"},
       "/usr/share/listcraft/",
       kUsr},
      {PathStyle::kPosix, "/usr/bin/listcraft", {"/usr/bin/"}, "/usr/bin/", kUsr},
      {PathStyle::kPosix,
       "/usr/bin/listcraft",
       {"/usr/bin/", "/usr/share/listcraft/"},
       "/usr/share/listcraft/",
       kUsr},
      {PathStyle::kPosix, "/usr/bin/listcraft", {}, "", kUsr},
      {PathStyle::kPosix, "/listcraft", {"/"}, "/", {"/share/listcraft/", "/"}},
      {PathStyle::kPosix, "listcraft", {}, "", {}},
      {PathStyle::kPosix, "", {}, "", {}},
      {PathStyle::kWindows,
       "C:\\Program Files\\Listcraft\\listcraft.exe",
       {"C:\\Program Files\\Listcraft\\"},
       "C:\\Program Files\\Listcraft\\",
       {"C:\\Program Files\\Listcraft\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    FakeServices fake(c.style);
    fake.folders.modulePath = c.module;
    for (const std::string& folder : c.samples) fake.files.AddFile(folder + "sample.ini");
    // A folder named sample.ini is no sample.
    if (c.samples.empty()) fake.files.AddDirectory("/usr/bin/sample.ini");
    const ShippedFiles shipped = FindShippedFiles(fake.services);
    EXPECT_EQ(shipped.folder, c.folder);
    EXPECT_EQ(shipped.places, c.places);
  }
}

// Update keys whose names the file would read as a comment, a section or a trimmed name are
// not merged, on every platform: the rest of the update is.
TEST_F(UserSetupTest, MergeSkipsUpdateNamesTheFileCannotHold) {
  AddFile(std::string(kModuleFolder) + "\\newpatterns.ini",
          "[General]\r\nVersion=3\r\n[Patterns]\r\n2;Comment=c\r\n2[Section]=s\r\n2[Open=o\r\n"
          "2Good=g\r\n2 Spaced=p\r\n3Also good=a\r\n");
  Merge("[General]\r\nVersion=1\r\n");
  EXPECT_EQ(Content(kUserFile),
            "[General]\r\nVersion=3\r\n[Patterns]\r\nGood=g\r\nAlso good=a\r\n");
}

// A merge that cannot write the user's file says so: the set-up reports a failure, not "no
// new patterns".
TEST_F(UserSetupTest, AMergeThatCannotWriteIsAFailure) {
  RunSetup();
  AddFile(kUserFile, "[General]\r\nVersion=1\r\n");  // older than the update again
  files_.SetAttributes(kUserFile, kFileAttributeReadOnly);
  SetupOutcome outcome = RunSetup();
  EXPECT_EQ(outcome.settings, SetupOutcome::Step::kFailed);
  EXPECT_NE(outcome.settingsProblem.find("could not be written"), std::string::npos);
  EXPECT_EQ(MergeNewPatterns(fake_.services, kUserFile,
                             (std::string(kModuleFolder) + "\\newpatterns.ini").c_str()),
            MergeResult::kMerged);  // the attribute was cleared after the failed merge
  EXPECT_EQ(RunSetup().settings, SetupOutcome::Step::kExisted);
}

// A profile whose writes stop after `allowed` of them, as a merge killed part way (or a disk
// that fills) leaves the file.
class CutOffProfile : public FakeProfile {
 public:
  CutOffProfile(FakeFileSystem& files, int allowed) : FakeProfile(files), allowed_(allowed) {}
  bool WriteString(const char* file, const char* section, const char* key,
                   const char* value) override {
    if (allowed_ <= 0) return false;
    --allowed_;
    return FakeProfile::WriteString(file, section, key, value);
  }

 private:
  int allowed_;
};

// However many of its writes a merge made before it was cut off, it reports the failure, and
// the next merge gives the file every new pattern and the new version: the version is never
// written before the patterns it stands for.
TEST_F(UserSetupTest, AMergeCutOffAtAnyWriteIsMadeWholeByTheNext) {
  const std::string user = "[General]\r\nVersion=1\r\n[Patterns]\r\nMine=m\r\n";
  const std::string update = std::string(kModuleFolder) + "\\newpatterns.ini";
  Merge(user);
  const std::string whole = Content(kUserFile);
  ASSERT_EQ(whole, user.substr(0, user.find("Version=")) +
                       "Version=3\r\n[Patterns]\r\nMine=m\r\nAlpha=a\r\nBeta=b\r\n");
  // Two patterns and the version: three writes.
  for (int allowed = 0; allowed < 3; ++allowed) {
    AddFile(kUserFile, user);
    CutOffProfile cut(files_, allowed);
    Services services{files_,   fake_.text, fake_.clipboard,    cut,
                      folders_, nullptr,    PathStyle::kWindows};
    EXPECT_EQ(MergeNewPatterns(services, kUserFile, update.c_str()), MergeResult::kFailed)
        << allowed << " writes";
    EXPECT_NE(Content(kUserFile).find("Version=1\r\n"), std::string::npos)
        << allowed << " writes: " << Content(kUserFile);
    EXPECT_EQ(MergeNewPatterns(fake_.services, kUserFile, update.c_str()), MergeResult::kMerged);
    EXPECT_EQ(Content(kUserFile), whole) << allowed << " writes";
  }
}

TEST_F(UserSetupTest, RemovalDeletesOnlyTheSendToEntryReadOnlyOrNot) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    RunSetup();
    if (readOnly) {
      ASSERT_TRUE(files_.SetAttributes(kSendToEntry, kFileAttributeReadOnly));
      ASSERT_FALSE(files_.RemoveFile(kSendToEntry));  // the fake refuses as the platform does
    }
    SetupOutcome removed = RunUserRemoval(fake_.services);
    EXPECT_EQ(removed.sendTo, SetupOutcome::Step::kRemoved);
    EXPECT_FALSE(files_.Exists(kSendToEntry));
    EXPECT_TRUE(files_.Exists(kUserFile));
    EXPECT_EQ(RunUserRemoval(fake_.services).sendTo, SetupOutcome::Step::kSkipped);
    EXPECT_TRUE(files_.Exists(kUserFile));
  }
}

// CreateDirectoryChain on Windows paths, against the fake.
struct ChainCase {
  const char* path;
  std::vector<std::string> existing;
  std::vector<std::string> expectedTries;
  bool result;
};

TEST(CreateDirectoryChain, WindowsPaths) {
  const ChainCase cases[] = {
      {"C:\\A\\B", {"C:\\"}, {"C:\\A", "C:\\A\\B"}, true},
      {"C:\\A\\B\\", {"C:\\"}, {"C:\\A", "C:\\A\\B"}, true},
      {"C:\\A\\B", {"C:\\", "C:\\A"}, {"C:\\A", "C:\\A\\B"}, true},
      {"C:\\Existing", {"C:\\Existing"}, {}, true},
      {"\\\\server\\share\\A", {}, {"\\\\server\\share", "\\\\server\\share\\A"}, true},
      {"C:A", {}, {"C:A"}, true},
      {"\\Rooted\\Dir", {}, {"\\Rooted", "\\Rooted\\Dir"}, true},
      {"", {}, {}, true},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.path);
    FakeServices fake(PathStyle::kWindows);
    for (const std::string& dir : c.existing) fake.files.AddDirectory(dir);
    EXPECT_EQ(CreateDirectoryChain(fake.services, c.path), c.result);
    EXPECT_EQ(fake.files.madeDirectories, c.expectedTries);
  }
  FakeServices fake(PathStyle::kWindows);
  fake.files.AddFile("C:\\File");
  EXPECT_FALSE(CreateDirectoryChain(fake.services, "C:\\File"));
  EXPECT_TRUE(fake.files.madeDirectories.empty());
  EXPECT_TRUE(CreateDirectoryChain(fake.services, nullptr));
}

TEST(CreateDirectoryChain, AFailureOtherThanExistingEndsTheChain) {
  FakeServices fake(PathStyle::kWindows);
  FakeFileSystem& files = fake.files;
  files.FailPath("\\\\server\\share");
  EXPECT_FALSE(CreateDirectoryChain(fake.services, "\\\\server\\share\\A\\B"));
  EXPECT_EQ(files.madeDirectories, std::vector<std::string>{"\\\\server\\share"});
  files.madeDirectories.clear();
  files.FailPath("C:\\A\\B");
  EXPECT_FALSE(CreateDirectoryChain(fake.services, "C:\\A\\B\\C"));
  EXPECT_EQ(files.madeDirectories, (std::vector<std::string>{"C:\\A", "C:\\A\\B"}));
  EXPECT_TRUE(files.Exists("C:\\A"));  // what was made before stays
}

TEST(CreateDirectoryChain, BackslashSearchStepsOverDoubleByteCharacters) {
  FakeServices fake(PathStyle::kWindows);
  fake.text.SetLeadBytes(0x81, 0x9F);
  // "\x81\\" is one character whose trail byte is a backslash: not a separator.
  EXPECT_TRUE(CreateDirectoryChain(fake.services, "C:\\A\x81\\B\\C"));
  EXPECT_EQ(fake.files.madeDirectories,
            (std::vector<std::string>{"C:\\A\x81\\B", "C:\\A\x81\\B\\C"}));
}

TEST(CreateDirectoryChain, PosixPathsOnTheFake) {
  FakeServices fake(PathStyle::kPosix);
  EXPECT_TRUE(CreateDirectoryChain(fake.services, "/home/ann/.config/Morvalin"));
  EXPECT_EQ(fake.files.madeDirectories,
            (std::vector<std::string>{"/home", "/home/ann", "/home/ann/.config",
                                      "/home/ann/.config/Morvalin"}));
}

// The whole set-up on a real temporary tree, with the host's file system, profile and path
// style; only the folders are the test's.
TEST(UserSetupOnDisk, SetUpMergeAndRemovalOnARealTree) {
  TempFolder tree;
  const char sep = HostServices(nullptr).pathStyle == PathStyle::kWindows ? '\\' : '/';
  auto path = [&](const std::string& relative) {
    std::string p = tree.root().string() + sep + relative;
    for (char& c : p) {
      if (c == '/' || c == '\\') c = sep;
    }
    return p;
  };
  fs::create_directories(path("module"));
  fs::create_directories(path("sendto"));
  WriteBytes(path("module/sample.ini"), "[General]\r\nVersion=1\r\n[Patterns]\r\nA=%f\r\n");
  WriteBytes(path("module/newpatterns.ini"), kUpdate);
  FakeModuleFolders folders;
  folders.specialFolders[kFolderAppData] = path("appdata");
  folders.specialFolders[kFolderSendTo] = path("sendto");
  folders.modulePath = path("module/LSTCRAFT.dll");
  std::string entryName = kSendToEntryText;
  std::string settingsName = kSettingsFileText;
  for (std::string* s : {&entryName, &settingsName}) {
    for (char& c : *s) c = c == '\\' ? sep : c;
  }
  folders.strings[kStringSendToEntry] = entryName;
  folders.strings[kStringSettingsFile] = settingsName;
  char settingsPath[kMaxPath];
  ComputeSettingsPath(folders, nullptr, kStringSettingsFile, settingsPath, sizeof settingsPath);
  Services host = HostServices(nullptr);
  Services services{host.files, host.text, host.clipboard, host.profile,
                    folders,    nullptr,   host.pathStyle};

  SetupOutcome first = RunUserSetup(services, settingsPath);
  EXPECT_EQ(first.sendTo, SetupOutcome::Step::kCreated);
  EXPECT_TRUE(fs::is_regular_file(path("sendto/Copy Names to clip.Listcraft")));
  EXPECT_EQ(first.settingsFile, path("appdata/Morvalin/Lstcraft/Lstcraft.ini"));
  EXPECT_EQ(ReadBytes(first.settingsFile),
            "[General]\r\nVersion=3\r\n[Patterns]\r\nA=%f\r\nAlpha=a\r\nBeta=b\r\n");

  WriteBytes(path("module/newpatterns.ini"),
             "[General]\r\nVersion=4\r\n[Patterns]\r\n2Alpha=a\r\n4Delta=d\r\n");
  MakeReadOnly(first.settingsFile);
  fs::permissions(first.settingsFile, fs::perms::owner_write, fs::perm_options::add);
  SetupOutcome second = RunUserSetup(services, settingsPath);
  EXPECT_EQ(second.settings, SetupOutcome::Step::kMerged);
  EXPECT_EQ(ReadBytes(first.settingsFile),
            "[General]\r\nVersion=4\r\n[Patterns]\r\nA=%f\r\nAlpha=a\r\nBeta=b\r\nDelta=d\r\n");

  MakeReadOnly(first.settingsFile);
  RunUserSetup(services, settingsPath);
  EXPECT_EQ(host.files.GetAttributes(first.settingsFile.c_str()) & kFileAttributeReadOnly, 0u);

  // A read-only entry goes too (Windows deletes no read-only file).
  MakeReadOnly(path("sendto/Copy Names to clip.Listcraft"));
  EXPECT_EQ(RunUserRemoval(services).sendTo, SetupOutcome::Step::kRemoved);
  EXPECT_FALSE(fs::exists(path("sendto/Copy Names to clip.Listcraft")));
  EXPECT_TRUE(fs::exists(first.settingsFile));
}

// Set-ups of one user run at once from a sample that takes many writes to copy: one makes the
// file, the others find it and merge into the whole copy, never into a half-written one, so
// every pattern of the sample and of the update is there at the end.
TEST(UserSetupOnDisk, SetUpsAtOnceNeverMergeIntoAHalfMadeCopy) {
  TempFolder tree;
  const char sep = HostServices(nullptr).pathStyle == PathStyle::kWindows ? '\\' : '/';
  const std::string module = tree.Path("module");
  fs::create_directories(module);
  std::string sample = "[General]\r\nVersion=1\r\n[Notes]\r\n";
  for (int i = 0; i < 40000; ++i)
    sample += "note" + std::to_string(i) + "=" + std::string(60, 'x') + "\r\n";
  sample += "[Patterns]\r\n";
  for (int i = 0; i < 20; ++i) sample += "Sample " + std::to_string(i) + "=%f\r\n";
  WriteBytes(module + sep + "sample.ini", sample);
  WriteBytes(module + sep + "newpatterns.ini", kUpdate);
  FakeModuleFolders folders;
  folders.specialFolders[kFolderAppData] = tree.Path("appdata");
  folders.modulePath = module + sep + "LSTCRAFT.dll";
  std::string settingsName = kSettingsFileText;
  for (char& c : settingsName) c = c == '\\' ? sep : c;
  folders.strings[kStringSettingsFile] = settingsName;
  char settingsPath[kMaxSettingsPath];
  ASSERT_TRUE(ComputeSettingsPath(folders, nullptr, kStringSettingsFile, settingsPath,
                                  sizeof settingsPath));
  const Services host = HostServices(nullptr);
  const Services services{host.files, host.text, host.clipboard, host.profile,
                          folders,    nullptr,   host.pathStyle};
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    fs::remove(settingsPath);
    std::vector<SetupOutcome::Step> steps(8);
    std::vector<std::thread> threads;
    for (SetupOutcome::Step& step : steps) {
      threads.emplace_back([&services, &settingsPath, &step] {
        step = RunUserSetup(services, settingsPath).settings;
      });
    }
    for (std::thread& t : threads) t.join();
    // One made the file; the others found it whole, at the update's version.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), SetupOutcome::Step::kCreated), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), SetupOutcome::Step::kExisted), 7);
    SettingsFile settings(host, settingsPath);
    EXPECT_EQ(settings.ReadVersion(), 3);
    PatternTable table;
    ASSERT_TRUE(LoadPatterns(settings, table));
    ASSERT_EQ(table.GetCount(), 22);  // the sample's 20, and Alpha and Beta, newer than 1
    EXPECT_STREQ(table.GetName(0), "Sample 0");
    EXPECT_STREQ(table.GetName(21), "Beta");
  }
}

// Update keys whose name the user's file would read as a comment, a section or a trimmed name
// are left out by the merge through the host's own profile calls too (under Wine, the
// platform's), by the rule of the dialog's names; the rest of the update is merged.
TEST(UserSetupOnDisk, UpdateNamesTheFileCannotHoldAreNotMerged) {
  TempFolder tree;
  const std::string update = tree.Path("newpatterns.ini");
  const std::string user = tree.Path("Lstcraft.ini");
  WriteBytes(update,
             "[General]\r\nVersion=3\r\n[Patterns]\r\n2;Comment=c\r\n2[Section]=s\r\n"
             "2[Open=o\r\n2Good=g\r\n2 Spaced=p\r\n3Also good=a\r\n");
  WriteBytes(user, "[General]\r\nVersion=1\r\n[Patterns]\r\nMine=m\r\n");
  const Services host = HostServices(nullptr);
  EXPECT_EQ(MergeNewPatterns(host, user.c_str(), update.c_str()), MergeResult::kMerged);
  EXPECT_EQ(ReadBytes(user),
            "[General]\r\nVersion=3\r\n[Patterns]\r\nMine=m\r\nGood=g\r\nAlso good=a\r\n");
  PatternTable table;
  ASSERT_TRUE(LoadPatterns(SettingsFile(host, user.c_str()), table));
  ASSERT_EQ(table.GetCount(), 3);
  EXPECT_STREQ(table.GetName(2), "Also good");
}

}  // namespace
}  // namespace listcraft
