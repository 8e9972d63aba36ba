// The copy through the shell's selections on Windows: the DROPFILES reader against
// DragQueryFileW on real blocks, the names of a shell item array, and CopyFileNames onto the real
// clipboard, read back with GetClipboardData in every format.
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/copy.h"
#include "engine/win32/copy_win32.h"
#include "platform/services.h"
#include "platform/win32/clipboard_win32.h"
#include "platform/win32/scoped_win32.h"
#include "support/shell_items_win32.h"
#include "support/temp_folder.h"

namespace listcraft {
namespace {

// A DROPFILES block in global memory, as the shell hands it over; freed at the end.
class DropBlock {
 public:
  DropBlock(const std::vector<std::string>& names) : DropBlock(Bytes(names, false)) {}
  explicit DropBlock(const std::vector<std::wstring>& names) : DropBlock(Bytes(names, true)) {}
  HDROP get() const { return static_cast<HDROP>(block_.get()); }

 private:
  explicit DropBlock(const std::string& bytes) : block_(GlobalAlloc(GMEM_MOVEABLE, bytes.size())) {
    ScopedGlobalLock lock(block_.get());
    if (lock.data()) std::memcpy(lock.data(), bytes.data(), bytes.size());
  }
  template <typename Text>
  static std::string Bytes(const std::vector<Text>& names, bool wide) {
    DROPFILES header{};
    header.pFiles = sizeof header;
    header.fWide = wide;
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    const size_t unit = sizeof(typename Text::value_type);
    for (const Text& n : names) {
      bytes.append(reinterpret_cast<const char*>(n.c_str()), (n.size() + 1) * unit);
    }
    bytes.append(unit, '\0');
    return bytes;
  }
  ScopedGlobalMemory block_;
};

// The copy of the shell extension: the names of the drop handle in UTF-8 (ANSI blocks through the
// host's code page), copied with the host's UTF-8 services and a pattern in UTF-8, as the
// settings store gives it.
bool CopyDrop(HDROP drop, const char* pattern) {
  HdropList names(drop, HostServices(nullptr).text);
  return CopyFileNames(HostServices(nullptr), names, pattern);
}

// The names as DragQueryFileW gives them, in UTF-8.
void ExpectSameAsDragQueryFile(HDROP drop) {
  UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  HdropList list(drop, HostServices(nullptr).text);
  ASSERT_EQ(list.GetCount(), count);
  for (UINT i = 0; i < count; ++i) {
    wchar_t wide[MAX_PATH] = L"";
    char expected[3 * MAX_PATH] = "", got[MAX_PATH] = "";
    DragQueryFileW(drop, i, wide, MAX_PATH);
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, expected, sizeof expected, nullptr, nullptr);
    ASSERT_TRUE(list.GetName(i, got, sizeof got));  // cut as DragQueryFileW cuts ASCII
    EXPECT_STREQ(got, expected) << "name " << i;
  }
}

TEST(HdropList, AnsiBlockReadsAsDragQueryFileW) {
  DropBlock block(std::vector<std::string>{R"(C:\a.txt)", "C:\\\xE9t\xE9.doc",
                                           std::string(300, 'x'), R"(\\server\share\f)"});
  ExpectSameAsDragQueryFile(block.get());
}

TEST(HdropList, WideBlockReadsAsDragQueryFileW) {
  DropBlock block(std::vector<std::wstring>{L"C:\\a.txt", L"C:\\\u00e9t\u00e9.doc",
                                            L"C:\\\u4e2d\u6587", L"C:\\\U0001F4C4 \u03a9",
                                            std::wstring(300, L'w'), L"C:\\last"});
  ExpectSameAsDragQueryFile(block.get());
}

TEST(HdropList, EmptyBlockAndNullHandle) {
  // DragQueryFileA on Wine counts the final empty name of an empty list as one name (and reads
  // the byte behind it); an empty list has no names here.
  DropBlock block(std::vector<std::string>{});
  HdropList empty(block.get(), HostServices(nullptr).text);
  EXPECT_EQ(empty.GetCount(), 0u);
  HdropList none(nullptr, HostServices(nullptr).text);
  EXPECT_EQ(none.GetCount(), 0u);
}

TEST(ShellItemList, FileSystemPathsInTheArraysOrderInUtf8) {
  // An empty path stands for an item without a file-system path (a virtual folder's).
  const std::vector<std::wstring> paths = {
      L"C:\\a.txt", L"", L"C:\\\u4e2d\u6587", L"C:\\\U0001F4C4 \u03a9", L"", L"\\\\server\\share"};
  ShellItemList list(testing_support::MakeSyntheticItems(paths).get());
  ASSERT_EQ(list.GetCount(), 4u);
  EXPECT_EQ(list.skipped(), 2u);
  const char* expected[] = {"C:\\a.txt", "C:\\\xE4\xB8\xAD\xE6\x96\x87",
                            "C:\\\xF0\x9F\x93\x84 \xCE\xA9", "\\\\server\\share"};
  char name[64];
  for (uint32_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(list.GetName(i, name, sizeof name));
    EXPECT_STREQ(name, expected[i]) << "name " << i;
  }
  EXPECT_FALSE(list.GetName(4, name, sizeof name));
  EXPECT_STREQ(name, "");
}

TEST(ShellItemList, ANameIsCutOnACharacterBoundary) {
  ShellItemList list(testing_support::MakeSyntheticItems({L"C:\\\U0001F4C4"}).get());
  char name[8];
  ASSERT_TRUE(list.GetName(0, name, 7));  // room for "C:\" and not the whole emoji
  EXPECT_STREQ(name, "C:\\");
  ASSERT_TRUE(list.GetName(0, name, 8));
  EXPECT_STREQ(name, "C:\\\xF0\x9F\x93\x84");
}

TEST(ShellItemList, NoArrayAndNoFileSystemItemGiveNoNames) {
  ShellItemList none(nullptr);
  EXPECT_EQ(none.GetCount(), 0u);
  ShellItemList virtualOnly(testing_support::MakeSyntheticItems({L"", L""}).get());
  EXPECT_EQ(virtualOnly.GetCount(), 0u);
  EXPECT_EQ(virtualOnly.skipped(), 2u);
}

std::wstring ReadClipboardWide() {
  ScopedClipboard clipboard;
  if (!clipboard.ok()) return L"<busy>";
  ScopedGlobalLock lock(static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT)));
  const wchar_t* text = lock.as<const wchar_t>();
  return text ? text : L"<none>";
}

bool ClipboardHasLocale(LCID* id) {
  ScopedClipboard clipboard;
  if (!clipboard.ok()) return false;
  ScopedGlobalLock lock(static_cast<HGLOBAL>(GetClipboardData(CF_LOCALE)));
  if (!lock.data() || lock.size() < sizeof *id) return false;
  std::memcpy(id, lock.data(), sizeof *id);
  return true;
}

std::string ReadClipboard() {
  ScopedClipboard clipboard;
  if (!clipboard.ok()) return "<busy>";
  ScopedGlobalLock lock(static_cast<HGLOBAL>(GetClipboardData(CF_TEXT)));
  const char* text = lock.as<const char>();
  return text ? text : "<none>";
}

class ClipboardCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SetClipboardText("previous")); }
  std::string MakeFile(const char* name, size_t size) {
    std::string path = folder_ + "\\" + name;
    ScopedHandle file(
        CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    std::string bytes(size, 'z');
    DWORD done = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(size), &done, nullptr);
    return path;
  }
  std::wstring MakeWideFile(const std::wstring& name, size_t size) {
    std::wstring path = std::wstring(folder_.begin(), folder_.end()) + L"\\" + name;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    std::string bytes(size, 'z');
    DWORD done = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(size), &done, nullptr);
    CloseHandle(h);
    return path;
  }
  testing_support::TempFolder temp_{"copy"};
  const std::string folder_ = temp_.root().string();
};

TEST_F(ClipboardCopyTest, DefaultPatternOnTheClipboard) {
  std::string b = MakeFile("b.txt", 3), a = MakeFile("a.log", 12);
  DropBlock block(std::vector<std::string>{b, a});
  ASSERT_TRUE(CopyDrop(block.get(), "%f\\r\\n"));
  EXPECT_EQ(ReadClipboard(), b + "\r\n" + a + "\r\n");
  ASSERT_TRUE(CopyDrop(block.get(), "%sn%n%e=%s;"));
  EXPECT_EQ(ReadClipboard(), "a.log=12;b.txt=3;");
}

// The Windows 11 command's road gives what the classic menu's gives, in every format.
TEST_F(ClipboardCopyTest, AShellItemListCopiesAsTheDropHandleDoes) {
  std::vector<std::wstring> paths = {MakeWideFile(L"caf\u00e9.txt", 3),
                                     MakeWideFile(L"\u65e5\u672c \U0001F4C4.md", 12)};
  const char* patterns[] = {"%f\\r\\n", "%sn%n%e=%s;", "%i/%N %r%|, "};
  for (const char* pattern : patterns) {
    SCOPED_TRACE(pattern);
    DropBlock block(paths);
    ASSERT_TRUE(CopyDrop(block.get(), pattern));
    const std::wstring wide = ReadClipboardWide();
    const std::string ansi = ReadClipboard();
    ASSERT_TRUE(SetClipboardText("previous"));
    ShellItemList names(testing_support::MakeSyntheticItems(paths).get());
    ASSERT_TRUE(CopyFileNames(HostServices(nullptr), names, pattern));
    EXPECT_EQ(ReadClipboardWide(), wide);
    EXPECT_EQ(ReadClipboard(), ansi);
  }
  // A missing name fails the copy whole, as it does from a drop handle.
  paths.push_back(std::wstring(folder_.begin(), folder_.end()) + L"\\gone.txt");
  ShellItemList names(testing_support::MakeSyntheticItems(paths).get());
  ASSERT_TRUE(SetClipboardText("previous"));
  EXPECT_FALSE(CopyFileNames(HostServices(nullptr), names, "%f"));
  EXPECT_EQ(ReadClipboard(), "previous");
}

TEST_F(ClipboardCopyTest, WideBlockOnTheClipboard) {
  std::string a = MakeFile("wide.txt", 1);
  DropBlock block(std::vector<std::wstring>{std::wstring(a.begin(), a.end())});
  ASSERT_TRUE(CopyDrop(block.get(), "%n|%?%p"));
  std::string dir = folder_.substr(2) + "\\";
  std::string doubled;
  for (char c : dir) doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
  EXPECT_EQ(ReadClipboard(), "wide|" + doubled);
}

// Names in any language: CF_UNICODETEXT holds them exactly, CF_TEXT their ANSI form as the code
// page converts them (a character it cannot hold as '?' or a best fit, never lost whole), and
// CF_LOCALE the user's locale.
TEST_F(ClipboardCopyTest, NamesInAnyLanguageOnTheClipboard) {
  const std::wstring names[] = {
      L"caf\u00e9 \u00e9.txt", L"\u65e5\u672c.md",
      L"\u03a9mega.txt",       L"\u041f\u0440\u0438\u0432\u0435\u0442.doc",
      L"\U0001F4C4 notes.txt", L"na\u00efve \u65e5.txt"};
  std::vector<std::wstring> paths;
  std::wstring expected;
  for (const std::wstring& n : names) {
    paths.push_back(MakeWideFile(n, n.size()));
    expected += n + L"=" + std::to_wstring(n.size()) + L"\r\n";
  }
  DropBlock block(paths);
  ASSERT_TRUE(CopyDrop(block.get(), "%n%e=%s\\r\\n"));
  EXPECT_TRUE(ReadClipboardWide() == expected);
  int need = WideCharToMultiByte(CP_ACP, 0, expected.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string ansi(need, '\0');
  WideCharToMultiByte(CP_ACP, 0, expected.c_str(), -1, &ansi[0], need, nullptr, nullptr);
  ansi.resize(need - 1);
  EXPECT_EQ(ReadClipboard(), ansi);
  EXPECT_EQ(ReadClipboard().substr(0, 15), "caf\xE9 \xE9.txt=10\r\n");  // CP1252 holds these
  LCID locale = 0;
  ASSERT_TRUE(ClipboardHasLocale(&locale));
  EXPECT_EQ(locale, GetUserDefaultLCID());
}

// 259 UTF-16 units of CJK (777 bytes of UTF-8) are copied whole; a 300-character name of a real
// file fails the whole copy and leaves the clipboard as it was.
TEST_F(ClipboardCopyTest, NamesUpTo259UnitsAreCopiedLongerOnesFailTheCopy) {
  std::wstring base = std::wstring(folder_.begin(), folder_.end()) + L"\\";
  std::wstring cjk = base;
  while (cjk.size() < 259 - 4) cjk += L'\u65e5';
  cjk += L".txt";  // 259 units
  ASSERT_EQ(cjk.size(), 259u);
  ScopedHandle file(CreateFileW(cjk.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  ASSERT_TRUE(file) << "the file system refused a 259-unit name";
  file.Reset();
  DropBlock block(std::vector<std::wstring>{cjk});
  ASSERT_TRUE(CopyDrop(block.get(), "%f|%n"));
  std::wstring name = cjk.substr(base.size(), cjk.size() - base.size() - 4);
  EXPECT_TRUE(ReadClipboardWide() == cjk + L"|" + name);

  std::wstring longer = base + std::wstring(300 - base.size(), L'x');
  // Only \\?\ names pass MAX_PATH in the file calls; the copy must fail on the name alone.
  ScopedHandle made(CreateFileW((L"\\\\?\\" + longer).c_str(), GENERIC_WRITE, 0, nullptr,
                                CREATE_ALWAYS, 0, nullptr));
  made.Reset();
  ASSERT_TRUE(SetClipboardText("previous"));
  DropBlock tooLong(std::vector<std::wstring>{cjk, longer});
  EXPECT_FALSE(CopyDrop(tooLong.get(), "%f"));
  EXPECT_EQ(ReadClipboard(), "previous");
}

// An extended-length name in a drop reaches the file system as given and copies as its drive
// path for every code but %f and %q, which keep it as given: the fields after those two are
// the plain name's, in an ANSI block and a wide one alike.
TEST_F(ClipboardCopyTest, AnExtendedLengthNameIsItsDrivePathForEveryCodeButTheFullPath) {
  const std::string plain = MakeFile("a b.txt", 5);
  const std::string extended = "\\\\?\\" + plain;
  const char kCodes[] = "%f|%q|%d|%D|%u|%p|%P|%n%e|%U|%w|%m|%r|%s";
  DropBlock plainBlock(std::vector<std::string>{plain});
  ASSERT_TRUE(CopyDrop(plainBlock.get(), kCodes));
  const std::string plainText = ReadClipboard();
  const std::string plainFields = plainText.substr(plainText.find('|', plainText.find('|') + 1));
  EXPECT_EQ(plainText.substr(0, plainText.size() - plainFields.size()),
            plain + "|\"" + plain + "\"");
  EXPECT_EQ(plainFields.substr(0, 3), "|" + plain.substr(0, 1) + "|");
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide block" : "ANSI block");
    ASSERT_TRUE(SetClipboardText("previous"));
    DropBlock block =
        wide ? DropBlock(std::vector<std::wstring>{std::wstring(extended.begin(), extended.end())})
             : DropBlock(std::vector<std::string>{extended});
    ASSERT_TRUE(CopyDrop(block.get(), kCodes));
    EXPECT_EQ(ReadClipboard(), extended + "|\"" + extended + "\"" + plainFields);
  }
}

// The pattern's own text is copied whole too, and its ANSI form is on CF_TEXT.
TEST_F(ClipboardCopyTest, APatternsOwnTextIsOnTheClipboardInEveryFormat) {
  std::string a = MakeFile("a.txt", 1);
  DropBlock block(std::vector<std::string>{a});
  ASSERT_TRUE(CopyDrop(block.get(), "\xC2\xAB%n\xC2\xBB \xC3\xA9"));  // « » é in UTF-8
  EXPECT_TRUE(ReadClipboardWide() == L"\u00aba\u00bb \u00e9");
  EXPECT_EQ(ReadClipboard(),
            "\xAB"
            "a\xBB \xE9");
}

TEST_F(ClipboardCopyTest, FailuresLeaveTheClipboardAsItWas) {
  std::string a = MakeFile("a.txt", 1);
  DropBlock block(std::vector<std::string>{a, folder_ + "\\missing.txt"});
  EXPECT_FALSE(CopyDrop(block.get(), "%f"));
  EXPECT_FALSE(CopyDrop(block.get(), ""));
  EXPECT_FALSE(CopyDrop(block.get(), nullptr));
  EXPECT_FALSE(CopyDrop(nullptr, "%f"));
  DropBlock empty(std::vector<std::string>{});
  EXPECT_FALSE(CopyDrop(empty.get(), "%f"));
  EXPECT_FALSE(SetClipboardText(nullptr));
  EXPECT_EQ(ReadClipboard(), "previous");
}

TEST_F(ClipboardCopyTest, BusyClipboardFails) {
  std::string a = MakeFile("a.txt", 1);
  DropBlock block(std::vector<std::string>{a});
  ScopedHandle opened(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ScopedHandle release(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  std::thread holder([&] {
    // Opened for a window: Wine lets two threads of one process open it for no window at once.
    HWND window =
        CreateWindowA("STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    {
      ScopedClipboard clipboard(window);
      SetEvent(opened.get());
      WaitForSingleObject(release.get(), 10000);
    }
    DestroyWindow(window);
  });
  WaitForSingleObject(opened.get(), 10000);
  EXPECT_FALSE(CopyDrop(block.get(), "%f"));
  SetEvent(release.get());
  holder.join();
  EXPECT_EQ(ReadClipboard(), "previous");
  EXPECT_TRUE(CopyDrop(block.get(), "%f"));
  EXPECT_EQ(ReadClipboard(), a);
}

}  // namespace
}  // namespace listcraft
