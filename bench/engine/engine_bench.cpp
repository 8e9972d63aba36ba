// engine_bench: creates N files (1 000, 10 000, 100 000) in a temporary folder and measures, in
// one run, the floor (N attribute queries and one write of as many bytes as the text), the full
// copy with "%f\r\n" to a text sink, the sorted copy with "%s%f\r\n", and the growth from 10 000
// to 100 000 names. Prints ns per name and the ratios against the targets.
//   engine_bench [--quick]   (--quick: 1 000 and 10 000 only)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "drop_source.h"
#include "engine/file_entry.h"
#include "platform/clipboard.h"
#include "platform/file_system.h"
#include "platform/services.h"

namespace listcraft {
namespace {

// Keeps a copy of the text, as the clipboard would.
class TextSink : public Clipboard {
 public:
  bool SetText(const char* text) override {
    size_t n = std::strlen(text);
    free(kept_);
    kept_ = static_cast<char*>(std::malloc(n + 1));
    if (!kept_) return false;
    std::memcpy(kept_, text, n + 1);
    length_ = n;
    return true;
  }
  size_t length() const { return length_; }
  ~TextSink() override { std::free(kept_); }

 private:
  char* kept_ = nullptr;
  size_t length_ = 0;
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

template <typename F>
double Time(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return Seconds(std::chrono::steady_clock::now() - start);
}

struct Figures {
  size_t n;
  double floor, copy, sorted;
};

Figures Measure(const std::string& parent, size_t n) {
  FileSystem& files = HostServices(nullptr).files;
  const char sep = std::filesystem::path::preferred_separator;
  // A folder of its own for every N, so that no size is measured in a folder grown by another.
  const std::string folder = parent + sep + "n" + std::to_string(n);
  files.MakeDirectory(folder.c_str());
  std::vector<std::string> names(n);
  // At most 1 000 files a folder: Wine looks up a name that is not there yet by reading its
  // whole folder, so creating 100 000 files in one folder would take most of an hour.
  constexpr size_t kPerFolder = 1000;
  for (size_t d = 0; d * kPerFolder < n; ++d) {
    files.MakeDirectory((folder + sep + "d" + std::to_string(d)).c_str());
  }
  // Listed in a scrambled order, so that the sort has work to do.
  for (size_t i = 0; i < n; ++i) {
    size_t k = (i * 7919) % n;
    char name[48];
    std::snprintf(name, sizeof name, "d%zu%cf%07zu.dat", k / kPerFolder, sep, k);
    names[i] = folder + sep + name;
  }
  std::vector<std::string> creation(names);
  std::sort(creation.begin(), creation.end());
  for (const std::string& path : creation) {
    if (files.CreateEmptyFile(path.c_str()) == FsResult::kFailed) {
      std::fprintf(stderr, "engine_bench: cannot create %s\n", path.c_str());
      std::exit(1);
    }
  }
  size_t textBytes = 0;
  for (const std::string& s : names) textBytes += s.size() + 2;

  // The three are taken in turn in every round, and the best round of each counts, so that a
  // busy moment of the machine does not fall on one of them only.
  const int rounds = n >= 100000 ? 5 : 9;
  std::unique_ptr<DropSource> source = MakeDropSource(names);
  TextSink sink;
  auto copy = [&](const char* pattern) {
    if (!source->Copy(pattern, sink) || sink.length() != textBytes) {
      std::fprintf(stderr, "engine_bench: the copy of %zu names with %s failed\n", n, pattern);
      std::exit(1);
    }
  };
  Figures f{n, 1e30, 1e30, 1e30};
  for (int round = 0; round < rounds; ++round) {
    f.floor = std::min(f.floor, Time([&] {
                         uint32_t all = 0;
                         for (const std::string& s : names) all |= files.GetAttributes(s.c_str());
                         char* out = static_cast<char*>(std::malloc(textBytes + 1));
                         std::memset(out, static_cast<int>(all & 0x7F),
                                     textBytes);  // the one write of the text
                         out[textBytes] = '\0';
                         std::free(out);
                       }));
    f.copy = std::min(f.copy, Time([&] { copy("%f\\r\\n"); }));
    f.sorted = std::min(f.sorted, Time([&] { copy("%s%f\\r\\n"); }));
  }
  if (n >= 100000 && CopyToHostClipboard(*source, "%f\\r\\n")) {
    double t = Time([&] { CopyToHostClipboard(*source, "%f\\r\\n"); });
    std::printf("  %zu names onto the real clipboard: %.0f ns/name\n", n, t * 1e9 / n);
  }
  for (const std::string& s : names) files.RemoveFile(s.c_str());
  std::printf("  %zu names: %s\n", n, source->Describe());
  size_t nameBytes = 0;
  for (const std::string& s : names) nameBytes += s.size() + 1;
  std::printf("  list memory: %zu bytes per entry (%zu of record, %.1f of name)\n",
              sizeof(FileEntry) + (nameBytes + n / 2) / n, sizeof(FileEntry),
              static_cast<double>(nameBytes) / n);
  return f;
}

const char* Verdict(bool ok) { return ok ? "ok" : "MISSED"; }

}  // namespace
}  // namespace listcraft

int main(int argc, char** argv) {
  using namespace listcraft;
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  namespace fs = std::filesystem;
  fs::path folder = fs::temp_directory_path() /
                    ("listcraft-bench-" +
                     std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "engine_bench: cannot create %s\n", folder.string().c_str());
    return 1;
  }
  std::printf("engine_bench in %s\n", folder.string().c_str());
  std::vector<Figures> all;
  for (size_t n : {size_t{1000}, size_t{10000}, size_t{100000}}) {
    if (quick && n > 10000) break;
    all.push_back(Measure(folder.string(), n));
  }
  fs::remove_all(folder, error);

  std::printf("\n%9s %12s %12s %12s %10s %10s\n", "names", "floor ns", "copy ns", "sorted ns",
              "copy/floor", "sort/copy");
  bool ok = true;
  for (const Figures& f : all) {
    double copyRatio = f.copy / f.floor, sortRatio = f.sorted / f.copy;
    std::printf("%9zu %12.0f %12.0f %12.0f %10.2f %10.2f\n", f.n, f.floor * 1e9 / f.n,
                f.copy * 1e9 / f.n, f.sorted * 1e9 / f.n, copyRatio, sortRatio);
    ok = ok && copyRatio <= 1.5 && sortRatio <= 3.0;
  }
  std::printf("targets: copy <= 1.5 x floor, sorted <= 3 x copy: %s\n", Verdict(ok));
  if (all.size() == 3) {
    double floorGrowth = all[2].floor / all[1].floor, copyGrowth = all[2].copy / all[1].copy,
           sortGrowth = all[2].sorted / all[1].sorted;
    std::printf("t(100000)/t(10000): floor %.2f, copy %.2f, sorted %.2f (target <= 12): %s\n",
                floorGrowth, copyGrowth, sortGrowth, Verdict(copyGrowth <= 12 && sortGrowth <= 12));
  }
  return 0;
}
