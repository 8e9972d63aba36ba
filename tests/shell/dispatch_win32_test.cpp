#include "shell/win32/dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/win32/copy_win32.h"
#include "platform/text.h"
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
  HANDLE lastThread = nullptr;  ///< a duplicate of the last worker's handle
  DWORD dialogThread = 0;
  HANDLE dialogOpen = nullptr;  ///< when set, the dialog stays open until it is signalled
};
Stage* g_stage = nullptr;

bool FakeCopy(HDROP drop, const char* pattern) {
  HdropList names(drop);
  std::vector<std::string> list;
  char name[MAX_PATH];
  for (uint32_t i = 0; i < names.GetCount(); ++i) {
    names.GetName(i, name, sizeof(name));
    list.push_back(name);
  }
  std::lock_guard<std::mutex> lock(g_stage->mutex);
  g_stage->copiedPatterns.push_back(pattern);
  g_stage->copiedNames.push_back(list);
  return g_stage->copySucceeds;
}

bool FakeAlwaysShow() {
  ++g_stage->alwaysShowReads;
  return g_stage->alwaysShowDialog;
}

size_t FakeDefaultPattern(char* buffer, size_t size, const char* fallback) {
  const std::string& value =
      g_stage->defaultPattern.empty() ? std::string(fallback) : g_stage->defaultPattern;
  return CopyBounded(buffer, size, value);
}

int FakeDialog(char* chosen, size_t size) {
  ++g_stage->dialogRuns;
  g_stage->dialogThread = GetCurrentThreadId();
  if (g_stage->dialogOpen) WaitForSingleObject(g_stage->dialogOpen, 10000);
  if (g_stage->dialogResult == 1) {
    CopyBounded(chosen, size, g_stage->chosenPattern);
  }
  return g_stage->dialogResult;
}

HANDLE FakeStartThread(LPTHREAD_START_ROUTINE routine, void* argument) {
  g_stage->lockCountAtStart = LockCount();
  if (g_stage->watched) g_stage->referencesAtStart = g_stage->watched->references();
  if (g_stage->threadFails) return nullptr;
  HANDLE thread = CreateThread(nullptr, 0, routine, argument, 0, nullptr);
  if (thread) {
    DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &g_stage->lastThread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
  }
  return thread;
}

const RequestServices kFakes = {&FakeCopy, &FakeAlwaysShow, &FakeDefaultPattern, &FakeDialog,
                                &FakeStartThread};

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override { g_stage = &stage_; }
  void TearDown() override {
    EXPECT_EQ(WaitForLockCount(0), 0);
    if (stage_.lastThread) CloseHandle(stage_.lastThread);
    g_stage = nullptr;
  }
  // The exit code of the last worker, once it has ended.
  DWORD WorkerExitCode() {
    if (!stage_.lastThread) return 12345;
    WaitForSingleObject(stage_.lastThread, 10000);
    DWORD code = 12345;
    GetExitCodeThread(stage_.lastThread, &code);
    return code;
  }
  Stage stage_;
};

TEST_F(Dispatch, NoDataObject) {
  EXPECT_EQ(DispatchRequest(nullptr, true, kFakes), E_INVALIDARG);
  EXPECT_EQ(DispatchRequest(nullptr, false, kFakes), E_INVALIDARG);
  EXPECT_EQ(stage_.alwaysShowReads, 0);
  EXPECT_EQ(LockCount(), 0);
}

TEST_F(Dispatch, ImmediateCopyWithTheDefaultPattern) {
  struct Case {
    std::string stored;  // "" for a missing key
    std::string used;
  };
  const Case cases[] = {
      {"", "%f\\r\\n"},
      {"%n%e;", "%n%e;"},
      {std::string(300, 'x'), std::string(255, 'x')},
  };
  FakeDataObject data({"C:\\a.txt", "C:\\dir"});
  for (const Case& c : cases) {
    stage_.defaultPattern = c.stored;
    EXPECT_EQ(DispatchRequest(&data, false, kFakes), S_OK);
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
  EXPECT_EQ(DispatchRequest(&noDrop, false, kFakes), E_FAIL);
  EXPECT_TRUE(stage_.copiedPatterns.empty());
  FakeDataObject data({"C:\\a.txt"});
  stage_.copySucceeds = false;
  EXPECT_EQ(DispatchRequest(&data, false, kFakes), E_FAIL);
  EXPECT_EQ(data.mediaOut(), 0);  // given back although the copy failed
  EXPECT_EQ(LockCount(), 0);
}

// Only global memory holds a drop handle: another medium is given back and nothing is copied.
TEST_F(Dispatch, AMediumOtherThanGlobalMemoryIsNoSelection) {
  FakeDataObject data({"C:\\a.txt"});
  data.AnswerWithStream();
  EXPECT_EQ(DispatchRequest(&data, false, kFakes), E_FAIL);
  EXPECT_EQ(DispatchRequest(&data, true, kFakes), S_OK);
  EXPECT_EQ(WorkerExitCode(), 0xFFFFFFFFu);
  EXPECT_EQ(data.getDataCalls(), 2);
  EXPECT_TRUE(stage_.copiedPatterns.empty());
  EXPECT_EQ(stage_.dialogRuns, 0);
  EXPECT_EQ(data.mediaOut(), 0);
  EXPECT_EQ(data.references(), 0);
}

TEST_F(Dispatch, ControlOpensTheDialogWithoutReadingTheSetting) {
  FakeDataObject data({"C:\\a.txt"});
  stage_.watched = &data;
  stage_.chosenPattern = "%n";
  EXPECT_EQ(DispatchRequest(&data, true, kFakes), S_OK);
  EXPECT_EQ(stage_.alwaysShowReads, 0);
  EXPECT_EQ(WorkerExitCode(), 0u);
  EXPECT_EQ(stage_.lockCountAtStart, 2);   // the dispatch's and the worker's, before it starts
  EXPECT_EQ(stage_.referencesAtStart, 1);  // the worker's own
  EXPECT_NE(stage_.dialogThread, GetCurrentThreadId());
  ASSERT_EQ(stage_.copiedPatterns.size(), 1u);
  EXPECT_EQ(stage_.copiedPatterns[0], "%n");
  EXPECT_EQ(data.references(), 0);
  EXPECT_EQ(data.mediaOut(), 0);
}

TEST_F(Dispatch, AlwaysShowDialogDecidesWithoutControl) {
  FakeDataObject data({"C:\\a.txt"});
  stage_.alwaysShowDialog = true;
  stage_.dialogResult = 2;  // Close
  EXPECT_EQ(DispatchRequest(&data, false, kFakes), S_OK);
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
  EXPECT_EQ(DispatchRequest(&data, true, kFakes), S_OK);
  EXPECT_EQ(WorkerExitCode(), 0u);
  ASSERT_EQ(stage_.copiedPatterns.size(), 1u);
  EXPECT_EQ(stage_.copiedPatterns[0], "%f;");
}

TEST_F(Dispatch, NoSelectionOnTheDialogRoadShowsNoDialog) {
  FakeDataObject noDrop({}, false);
  EXPECT_EQ(DispatchRequest(&noDrop, true, kFakes), S_OK);
  EXPECT_EQ(WorkerExitCode(), 0xFFFFFFFFu);
  EXPECT_EQ(stage_.dialogRuns, 0);
  EXPECT_EQ(noDrop.references(), 0);
}

TEST_F(Dispatch, OpenDialogKeepsTheModuleAfterTheShellLetGo) {
  FakeDataObject data({"C:\\a.txt"});
  stage_.dialogOpen = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  stage_.dialogResult = 2;
  {
    ComPtr<IContextMenu> menu;
    ASSERT_EQ(ShellExtension::Create(IID_IContextMenu, menu.ReceiveVoid()), S_OK);
    EXPECT_EQ(DispatchRequest(&data, true, kFakes), S_OK);
  }
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);  // the worker's lock: its dialog is still open
  EXPECT_EQ(LockCount(), 1);
  SetEvent(stage_.dialogOpen);
  EXPECT_EQ(WorkerExitCode(), 0u);
  EXPECT_EQ(WaitForLockCount(0), 0);
  EXPECT_EQ(DllCanUnloadNow(), S_OK);
  CloseHandle(stage_.dialogOpen);
}

TEST_F(Dispatch, ThreadThatCannotStartGivesEverythingBack) {
  FakeDataObject data({"C:\\a.txt"});
  stage_.threadFails = true;
  EXPECT_EQ(DispatchRequest(&data, true, kFakes), E_FAIL);
  EXPECT_EQ(LockCount(), 0);
  EXPECT_EQ(data.references(), 0);
  EXPECT_EQ(data.getDataCalls(), 0);
}

}  // namespace
}  // namespace listcraft
