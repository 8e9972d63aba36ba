#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <new>
#include <streambuf>
#include <vector>

#include "cli/host.h"
#include "cli/names.h"
#include "platform/unicode.h"
#include "platform/win32/wide_text.h"

namespace listcraft {
namespace {

std::string Utf8Of(const wchar_t* text, size_t units) {
  std::string out(3 * units + 1, '\0');
  out.resize(WideToUtf8(text, units, &out[0], out.size()));
  return out;
}

// The length of the start of `text` that ends on a whole UTF-8 character: a lead byte at the end
// whose continuation bytes have not come yet waits for them.
size_t WholeCharacters(const char* text, size_t size) {
  for (size_t back = 1; back <= 4 && back <= size; ++back) {
    unsigned char c = static_cast<unsigned char>(text[size - back]);
    if ((c & 0xC0) == 0x80) continue;
    size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return back < need ? size - back : size;
  }
  return size;
}

// A stream buffer that shows UTF-8 text on a console through WriteConsoleW. The console's own
// code page (OEM by default) would show every byte of a UTF-8 character as a character of its
// own.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}
  ~ConsoleBuffer() override { Write(true); }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    pending_.push_back(traits_type::to_char_type(c));
    if (pending_.size() >= kFlushAt && !Write(false)) return traits_type::eof();
    return c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    pending_.append(text, static_cast<size_t>(count));
    if (pending_.size() >= kFlushAt && !Write(false)) return 0;
    return count;
  }
  int sync() override { return Write(false) ? 0 : -1; }

 private:
  static constexpr size_t kFlushAt = 4096;

  // Writes the whole characters pending (with `all`, the rest too, a cut one as U+FFFD).
  bool Write(bool all) {
    size_t bytes = all ? pending_.size() : WholeCharacters(pending_.data(), pending_.size());
    if (bytes == 0) return true;
    std::vector<char16_t> wide(bytes);
    size_t units = Utf8ToUtf16(pending_.data(), bytes, wide.data(), wide.size());
    pending_.erase(0, bytes);
    for (size_t done = 0; done < units;) {
      DWORD written = 0;
      if (!WriteConsoleW(console_, reinterpret_cast<const wchar_t*>(wide.data()) + done,
                         static_cast<DWORD>(units - done), &written, nullptr) ||
          written == 0) {
        return false;
      }
      done += written;
    }
    return true;
  }

  HANDLE console_;
  std::string pending_;
};

// Standard output and error on their console buffers, given back to the streams' own at the end.
class ConsoleText {
 public:
  ConsoleText() {
    Attach(std::cout, STD_OUTPUT_HANDLE, &out_, &oldOut_);
    Attach(std::cerr, STD_ERROR_HANDLE, &err_, &oldErr_);
  }
  ~ConsoleText() {
    if (out_) {
      std::cout.flush();
      std::cout.rdbuf(oldOut_);
    }
    if (err_) {
      std::cerr.flush();
      std::cerr.rdbuf(oldErr_);
    }
  }
  ConsoleText(const ConsoleText&) = delete;
  ConsoleText& operator=(const ConsoleText&) = delete;

 private:
  static void Attach(std::ostream& stream, DWORD which, std::unique_ptr<ConsoleBuffer>* buffer,
                     std::streambuf** old) {
    HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    // GetConsoleMode answers only for a console; a file or a pipe gets the bytes as they are.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
      return;
    buffer->reset(new (std::nothrow) ConsoleBuffer(handle));
    if (*buffer) *old = stream.rdbuf(buffer->get());
  }

  std::unique_ptr<ConsoleBuffer> out_, err_;
  std::streambuf* oldOut_ = nullptr;
  std::streambuf* oldErr_ = nullptr;
};

}  // namespace

DesktopHooks HostDesktopHooks() { return DesktopHooks(); }

std::function<void(const std::string&)> HostNotifier() { return nullptr; }

bool HostAbsolutePath(const std::string& path, std::string* out) {
  WideText wide(path.c_str());
  if (!wide.ok()) return false;
  // Room for any path, so that the caller can tell a path too long for the engine by its length.
  std::vector<wchar_t> full(32768);
  DWORD length =
      GetFullPathNameW(wide.get(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) {
    // A name too long for the call stays as it is, and the caller refuses it for its length.
    if (wide.size() < MAX_PATH) return false;
    *out = path;
    return true;
  }
  *out = StripTrailingWindowsSeparators(Utf8Of(full.data(), length));
  return true;
}

std::shared_ptr<void> UseConsoleText() {
  return std::shared_ptr<void>(new (std::nothrow) ConsoleText(),
                               [](void* p) { delete static_cast<ConsoleText*>(p); });
}

// Text mode would turn the pattern's CR LF into CR CR LF and stop reading at a Control-Z.
void UseBinaryStdin() { _setmode(_fileno(stdin), _O_BINARY); }
void UseBinaryStdout() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

std::string HostInputProblem() { return ""; }  // no folder can be a console's input

}  // namespace listcraft
