// The bounded output of an expansion: every text that a code inserts goes through here.
#pragma once

#include <cstddef>
#include <cstring>

namespace listcraft {

/// Writes into a caller's buffer of `limit` characters; everything past the limit is dropped.
/// With doubling, each '\' of an inserted text is written twice; when the limit falls between
/// the two, the first still counts, so a cut text always fills the buffer.
class TextWriter {
 public:
  TextWriter(char* out, size_t limit) : out_(out), limit_(limit) {}
  bool Full() const { return written_ >= limit_; }
  size_t Written() const { return written_; }

  void Put(char c) {
    if (written_ < limit_) out_[written_++] = c;
  }
  /// One character of an inserted text.
  void PutText(char c, bool doubling) {
    Put(c);
    if (doubling && c == '\\') Put('\\');
  }
  void Insert(const char* text, bool doubling) {
    if (!doubling) {
      // Whole runs at once: a path is most of every entry's text.
      CopyRun(text, strnlen(text, limit_ - written_));
      return;
    }
    for (const char* p = text; *p && written_ < limit_; ++p) PutText(*p, doubling);
  }
  /// The first `count` characters of `text` (which has at least that many).
  void Insert(const char* text, size_t count, bool doubling) {
    if (!doubling) {
      CopyRun(text, count);
      return;
    }
    for (size_t i = 0; i < count && written_ < limit_; ++i) PutText(text[i], doubling);
  }
  /// `text` with every '\' written as '/'.
  void InsertSlashed(const char* text) {
    for (const char* p = text; *p && written_ < limit_; ++p) Put(*p == '\\' ? '/' : *p);
  }

 private:
  // Up to `count` characters of `text`, as many as the limit leaves room for.
  void CopyRun(const char* text, size_t count) {
    size_t room = limit_ - written_;
    size_t n = count < room ? count : room;
    if (n) std::memcpy(out_ + written_, text, n);
    written_ += n;
  }

  char* out_;
  size_t limit_;
  size_t written_ = 0;
};

}  // namespace listcraft
