#include "shell/win32/dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/win32/copy_win32.h"
#include "platform/text.h"
#include "platform/services.h"
#include "settings/settings_file.h"
#include "shell/win32/com_support.h"
#include "shell/win32/shell_extension.h"
#include "fake_data_object_win32.h"
#include "shell_fixture_win32.h"

STDAPI DllCanUnloadNow();

namespace listcraft {
namespace {

// What the stand-in services saw and what they answer; shared with worker threads.
struct Stage {
  std::mutex mutex;
  std::vector<std::string> copiedPatterns;
  std::vector<std::vector<std::string>> copiedNames;
  std::vector<std::string> dialogNames;  ///< the selection the dialog was given to preview
  std::atomic<int> alwaysShowReads{0};
  std::atomic<int> dialogRuns{0};
  bool alwaysShowDialog = false;
  std::string defaultPattern;  ///< "" stands for a missing key
  int dialogResult = 1;
  std::string chosenPattern;
  bool copySucceeds = true;
  bool threadFails = false;
  LONG lockCountAtStart = -1;
  LONG referencesAtStart = -1;
  FakeDataObject* watched = nullptr;
  ScopedHandle lastThread;  ///< a duplicate of the last worker's handle
  DWORD dialogThread = 0;
  ScopedHandle dialogOpen;  ///< when set, the dialog stays open until it is signalled
};

// The stand-in handler: records what the dispatcher asked of it in its stage.
class StageHandler final : public RequestHandler {
 public:
  explicit StageHandler(Stage& stage) : stage_(stage) {}

  std::vector<std::string> NamesOf(HDROP drop) {
    HdropList names(drop, text_);
    std::vector<std::string> list;
    char name[MAX_PATH];
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
      names.GetName(i, name, sizeof(name));
      list.push_back(name);
    }
    return list;
  }

  bool CopyFileNames(HDROP drop, const char* pattern) override {
    std::vector<std::string> list = NamesOf(drop);
    std::lock_guard<std::mutex> lock(stage_.mutex);
    stage_.copiedPatterns.push_back(pattern);
    stage_.copiedNames.push_back(list);
    return stage_.copySucceeds;
  }

  bool ReadAlwaysShowDialog() override {
    ++stage_.alwaysShowReads;
    return stage_.alwaysShowDialog;
  }

  std::string DefaultPattern() override {
    return stage_.defaultPattern.empty() ? std::string(kDefaultPattern) : stage_.defaultPattern;
  }

  int RunDialog(HDROP drop, std::string* chosen) override {
    stage_.dialogNames = NamesOf(drop);
    ++stage_.dialogRuns;
    stage_.dialogThread = GetCurrentThreadId();
    if (stage_.dialogOpen) WaitForSingleObject(stage_.dialogOpen.get(), 10000);
    if (stage_.dialogResult == 1) {
      *chosen = stage_.chosenPattern;
    }
    return stage_.dialogResult;
  }

  HANDLE StartThread(LPTHREAD_START_ROUTINE routine, void* argument) override {
    stage_.lockCountAtStart = LockCount();
    if (stage_.watched) stage_.referencesAtStart = stage_.watched->references();
    if (stage_.threadFails) return nullptr;
    HANDLE thread = CreateThread(nullptr, 0, routine, argument, 0, nullptr);
    if (thread) {
      DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), stage_.lastThread.Receive(),
                      0, FALSE, DUPLICATE_SAME_ACCESS);
    }
    return thread;
  }

 private:
  Stage& stage_;
  TextRules& text_ = HostServices(nullptr).text;
};

class Dispatch : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(WaitForLockCount(0), 0); }
  // The exit code of the last worker, once it has ended.
  DWORD WorkerExitCode() {
    if (!stage_.lastThread) return 12345;
    WaitForSingleObject(stage_.lastThread.get(), 10000);
    DWORD code = 12345;
    GetExitCodeThread(stage_.lastThread.get(), &code);
    return code;
  }
  Stage stage_;
  StageHandler fakes_{stage_};
};

TEST_F(Dispatch, NoDataObject) {
  EXPECT_EQ(DispatchRequest(nullptr, true, fakes_), E_INVALIDARG);
  EXPECT_EQ(DispatchRequest(nullptr, false, fakes_), E_INVALIDARG);
  EXPECT_EQ(stage_.alwaysShowReads, 0);
  EXPECT_EQ(LockCount(), 0);
}

std::string Repeat(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

TEST_F(Dispatch, ImmediateCopyWithTheDefaultPattern) {
  struct Case {
    std::string stored;  // "" for a missing key
    std::string used;
  };
  // The handler hands the pattern out as the copy uses it; the dispatch passes it on whole.
  const Case cases[] = {
      {"", "%f\\r\\n"},
      {"%n%e;", "%n%e;"},
      {Repeat("é", 300), Repeat("é", 300)},
  };
  FakeDataObject data({"C:\\a.txt", "C:\\dir"});
  for (const Case& c : cases) {
    stage_.defaultPattern = c.stored;
    EXPECT_EQ(DispatchRequest(&data, false, fakes_), S_OK);
    ASSERT_FALSE(stage_.copiedPatterns.empty());
    EXPECT_EQ(stage_.copiedPatterns.back(), c.used);
    EXPECT_EQ(stage_.copiedNames.back(), (std::vector<std::string>{"C:\\a.txt", "C:\\dir"}));
  }
  EXPECT_EQ(stage_.dialogRuns, 0);
  EXPECT_EQ(data.mediaOut(), 0);
  EXPECT_EQ(data.references(), 0);
}

TEST_F(Dispatch, ImmediateFailures) {
  FakeDataObject noDrop({}, false);
  EXPECT_EQ(DispatchRequest(&noDrop, false, fakes_), E_FAIL);
  EXPECT_TRUE(stage_.copiedPatterns.empty());
  FakeDataObject data({"C:\\a.txt"});
  stage_.copySucceeds = false;
  EXPECT_EQ(DispatchRequest(&data, false, fakes_), E_FAIL);
  EXPECT_EQ(data.mediaOut(), 0);  // given back although the copy failed
  EXPECT_EQ(LockCount(), 0);
}

// Only global memory holds a drop handle: another medium is given back and nothing is copied.
TEST_F(Dispatch, AMediumOtherThanGlobalMemoryIsNoSelection) {
  FakeDataObject data({"C:\\a.txt"});
  data.AnswerWithStream();
  EXPECT_EQ(DispatchRequest(&data, false, fakes_), E_FAIL);
  EXPECT_EQ(DispatchRequest(&data, true, fakes_), S_OK);
  EXPECT_EQ(WorkerExitCode(), 0xFFFFFFFFu);
  EXPECT_EQ(data.getDataCalls(), 2);
  EXPECT_TRUE(stage_.copiedPatterns.empty());
  EXPECT_EQ(stage_.dialogRuns, 0);
  EXPECT_EQ(data.mediaOut(), 0);
  EXPECT_EQ(data.references(), 0);
}

TEST_F(Dispatch, ControlOpensTheDialogWithoutReadingTheSetting) {
  FakeDataObject data({"C:\\a.txt", "C:\\b.txt"});
  stage_.watched = &data;
  stage_.chosenPattern = "%n";
  EXPECT_EQ(DispatchRequest(&data, true, fakes_), S_OK);
  EXPECT_EQ(stage_.alwaysShowReads, 0);
  EXPECT_EQ(WorkerExitCode(), 0u);
  EXPECT_EQ(stage_.lockCountAtStart, 2);   // the dispatch's and the worker's, before it starts
  EXPECT_EQ(stage_.referencesAtStart, 1);  // the worker's own
  EXPECT_NE(stage_.dialogThread, GetCurrentThreadId());
  // The dialog previews the very selection that is then copied.
  EXPECT_EQ(stage_.dialogNames, (std::vector<std::string>{"C:\\a.txt", "C:\\b.txt"}));
  ASSERT_EQ(stage_.copiedPatterns.size(), 1u);
  EXPECT_EQ(stage_.copiedPatterns[0], "%n");
  EXPECT_EQ(stage_.copiedNames[0], stage_.dialogNames);
  EXPECT_EQ(data.references(), 0);
  EXPECT_EQ(data.mediaOut(), 0);
}

TEST_F(Dispatch, AlwaysShowDialogDecidesWithoutControl) {
  FakeDataObject data({"C:\\a.txt"});
  stage_.alwaysShowDialog = true;
  stage_.dialogResult = 2;  // Close
  EXPECT_EQ(DispatchRequest(&data, false, fakes_), S_OK);
  EXPECT_EQ(stage_.alwaysShowReads, 1);
  EXPECT_EQ(WorkerExitCode(), 0u);
  EXPECT_EQ(stage_.dialogRuns, 1);
  EXPECT_TRUE(stage_.copiedPatterns.empty());  // closed: nothing copied
  EXPECT_EQ(data.mediaOut(), 0);
}

TEST_F(Dispatch, EmptyChosenPatternCopiesWithTheDefaultPattern) {
  FakeDataObject data({"C:\\a.txt"});
  stage_.chosenPattern = "";
  stage_.defaultPattern = "%f;";
  EXPECT_EQ(DispatchRequest(&data, true, fakes_), S_OK);
  EXPECT_EQ(WorkerExitCode(), 0u);
  ASSERT_EQ(stage_.copiedPatterns.size(), 1u);
  EXPECT_EQ(stage_.copiedPatterns[0], "%f;");
}

TEST_F(Dispatch, NoSelectionOnTheDialogPathShowsNoDialog) {
  FakeDataObject noDrop({}, false);
  EXPECT_EQ(DispatchRequest(&noDrop, true, fakes_), S_OK);
  EXPECT_EQ(WorkerExitCode(), 0xFFFFFFFFu);
  EXPECT_EQ(stage_.dialogRuns, 0);
  EXPECT_EQ(noDrop.references(), 0);
}

TEST_F(Dispatch, OpenDialogKeepsTheModuleAfterTheShellLetGo) {
  FakeDataObject data({"C:\\a.txt"});
  stage_.dialogOpen.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  stage_.dialogResult = 2;
  {
    ComPtr<IContextMenu> menu;
    ASSERT_EQ(ShellExtension::Create(fakes_, IID_IContextMenu, menu.ReceiveVoid()), S_OK);
    EXPECT_EQ(DispatchRequest(&data, true, fakes_), S_OK);
  }
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // the worker's lock: its dialog is still open
  EXPECT_EQ(LockCount(), 1);
  SetEvent(stage_.dialogOpen.get());
  EXPECT_EQ(WorkerExitCode(), 0u);
  EXPECT_EQ(WaitForLockCount(0), 0);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(Dispatch, ThreadThatCannotStartGivesEverythingBack) {
  FakeDataObject data({"C:\\a.txt"});
  stage_.threadFails = true;
  EXPECT_EQ(DispatchRequest(&data, true, fakes_), E_FAIL);
  EXPECT_EQ(LockCount(), 0);
  EXPECT_EQ(data.references(), 0);
  EXPECT_EQ(data.getDataCalls(), 0);
}

}  // namespace
}  // namespace listcraft
