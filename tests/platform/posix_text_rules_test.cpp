// The POSIX compare: the collation of LC_COLLATE as the program set it, the bytes breaking its
// ties, so that a sort's order is total.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/services.h"
#include "platform/text_rules.h"

namespace listcraft {
namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Sets LC_COLLATE for one test and gives the old one back.
class ScopedCollation {
 public:
  explicit ScopedCollation(const char* name) : saved_(std::setlocale(LC_COLLATE, nullptr)) {
    ok_ = std::setlocale(LC_COLLATE, name) != nullptr;
  }
  ~ScopedCollation() { std::setlocale(LC_COLLATE, saved_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

struct OrderCase {
  const char* before;
  const char* after;
};

TEST(PosixTextRules, FollowsTheCollationAndBreaksItsTiesByTheBytes) {
  ScopedCollation collation("en_US.UTF-8");
  ASSERT_TRUE(collation.ok()) << "the en_US.UTF-8 locale is missing (scripts/deps installs it)";
  const OrderCase cases[] = {
      {"build.sh", "Report 2026.csv"},  // letters before case: the byte order says otherwise
      {"apple", "Apple"},
      {"ecole",
       "\xC3\x89"
       "cole"},                   // "École"
      {"zebra", "\xCE\xA9mega"},  // Latin before Greek
      // U+E000 and U+E001 weigh alike in the locale; the bytes decide.
      {"\xEE\x80\x80", "\xEE\x80\x81"},
  };
  TextRules& rules = HostServices(nullptr).text;
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " / " + c.after);
    EXPECT_EQ(Sign(rules.Compare(c.before, c.after)), -1);
    EXPECT_EQ(Sign(rules.Compare(c.after, c.before)), 1);
    EXPECT_EQ(rules.Compare(c.before, c.before), 0);
    EXPECT_EQ(Sign(rules.ComparePaths(c.before, c.after)), -1);
  }
}

TEST(PosixTextRules, TheCLocaleIsTheByteOrder) {
  ScopedCollation collation("C");
  ASSERT_TRUE(collation.ok());
  TextRules& rules = HostServices(nullptr).text;
  EXPECT_EQ(Sign(rules.Compare("Report 2026.csv", "build.sh")), -1);
  EXPECT_EQ(Sign(rules.Compare("zebra",
                               "\xC3\x89"
                               "cole")),
            -1);                                          // 0x7A before 0xC3
  EXPECT_EQ(Sign(rules.Compare("\xC3\x89", "\x7F")), 1);  // unsigned bytes
}

}  // namespace
}  // namespace listcraft

#endif  // _WIN32
