// cli_bench: creates N files (10 000, 100 000 and 1 000 000) in a temporary folder, listed in a
// scrambled order, and runs whole processes over that list of names on standard input, taken in
// turn in every round (the best round of each counts, so that a busy moment of the machine does
// not fall on one of them only):
//   cli_floor                 a plain C loop of stat and one write of the names: the floor
//   cli_floor T               the same with the stat calls shared out among T threads
//   listcraft -o -p PATTERN - for each pattern below, under LC_ALL=C and en_US.UTF-8 where the
//                             order depends on it
// and, for the largest N, the floor and listcraft pinned to one processor. Prints the best wall
// times, the ratios to the floor and to the "%f\n" run, the growth from one N to the next, the
// peak memory (getrusage) against the floor's, and the latency of copying one name to the
// clipboard against xclip alone, under an Xvfb of its own; then each goal with "ok" or "MISSED".
//   cli_bench [--rounds R] [--sizes N,N,...] [--listcraft PROGRAM] [--no-clipboard]
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
  double seconds;
  double peakMiB;  // ru_maxrss of the child
};

struct Launch {
  std::vector<std::string> argv;
  std::vector<std::string> env;  // NAME=VALUE set on top of this process's environment
  bool oneProcessor = false;     // pinned to processor 0
  bool quiet = false;            // standard error to /dev/null
};

// Runs `launch` with standard input from `input` and standard output into `output`; exits the
// benchmark when the program fails.
Run RunProgram(const Launch& launch, const std::string& input, const std::string& output) {
  std::vector<char*> args;
  for (const std::string& a : launch.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    int in = open(input.c_str(), O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
    if (launch.quiet && dup2(out, 2) < 0) _exit(126);
    for (const std::string& e : launch.env) putenv(const_cast<char*>(e.c_str()));
    if (launch.oneProcessor) {
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(0, &one);
      if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(125);
    }
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "cli_bench: %s failed (status %d)\n", launch.argv[0].c_str(), status);
    std::exit(1);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return Run{seconds, usage.ru_maxrss / 1024.0};
}

std::string Slurp(const std::string& path) {
  std::string text;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return text;
  char buffer[65536];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
  std::fclose(f);
  return text;
}

void WriteFile(const std::string& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "cli_bench: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

struct Case {
  const char* pattern;
  const char* locale;
};

// The patterns of the figures; the first is the plain copy that the others are measured against.
const Case kCases[] = {
    {"%f\\n", "C"},   {"%n%e\\n", "C"},           {"%t %f\\n", "C"}, {"%Ss%n%e\\t%s\\n", "C"},
    {"%s%f\\n", "C"}, {"%s%f\\n", "en_US.UTF-8"}, {"%U\\n", "C"},    {"%f\\n", "en_US.UTF-8"},
};
constexpr size_t kCaseCount = sizeof kCases / sizeof kCases[0];

struct Figures {
  size_t n = 0;
  Run floor{1e30, 0}, threadedFloor{1e30, 0}, oneFloor{1e30, 0}, oneListcraft{1e30, 0};
  Run cases[kCaseCount];
  Figures() {
    for (Run& r : cases) r = Run{1e30, 0};
  }
};

void Best(Run* best, const Run& r) {
  best->seconds = std::min(best->seconds, r.seconds);
  best->peakMiB = std::max(best->peakMiB, r.peakMiB);
}

unsigned FloorThreads() {
  unsigned n = std::thread::hardware_concurrency();
  return n < 2 ? 2 : (n > 8 ? 8 : n);
}

Figures Measure(const fs::path& parent, const std::string& listcraft, size_t n, int rounds,
                bool pinned) {
  const fs::path folder = parent / ("n" + std::to_string(n));
  fs::create_directories(folder);
  constexpr size_t kPerFolder = 1000;
  std::vector<std::string> paths(n);
  for (size_t i = 0; i < n; ++i) {
    fs::path sub = folder / ("d" + std::to_string(i / kPerFolder));
    if (i % kPerFolder == 0) fs::create_directories(sub);
    char name[32];
    std::snprintf(name, sizeof name, "f%07zu.dat", i);
    paths[i] = (sub / name).string();
    int fd = open(paths[i].c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
      std::fprintf(stderr, "cli_bench: cannot create %s\n", paths[i].c_str());
      std::exit(1);
    }
    if (i % 3 == 0 && write(fd, "size", 1 + i % 4) < 0) std::exit(1);  // sizes for the size sort
    close(fd);
  }
  // Listed in a scrambled order, so that the sorts have work to do.
  std::string list;
  for (size_t i = 0; i < n; ++i) list += paths[(i * 7919) % n] + "\n";
  std::vector<std::string>().swap(paths);
  const std::string input = (parent / ("names" + std::to_string(n))).string();
  const std::string output = (parent / "out").string();
  WriteFile(input, list);

  const Launch floor{{FLOOR_PROGRAM}, {}};
  const Launch threaded{{FLOOR_PROGRAM, std::to_string(FloorThreads())}, {}};
  std::vector<Launch> cases;
  for (const Case& c : kCases) {
    cases.push_back(
        Launch{{listcraft, "-o", "-p", c.pattern, "-"}, {std::string("LC_ALL=") + c.locale}});
  }
  // The plain copy and both floors give the same bytes; checked once before the timing.
  for (const Launch* launch : {static_cast<const Launch*>(&cases[0]), &floor, &threaded}) {
    RunProgram(*launch, input, output);
    if (Slurp(output) != list) {
      std::fprintf(stderr, "cli_bench: %s wrote other text\n", launch->argv[0].c_str());
      std::exit(1);
    }
  }
  Figures f;
  f.n = n;
  Launch oneFloor = floor, oneListcraft = cases[0];
  oneFloor.oneProcessor = oneListcraft.oneProcessor = true;
  for (int round = 0; round < rounds; ++round) {
    Best(&f.floor, RunProgram(floor, input, output));
    Best(&f.threadedFloor, RunProgram(threaded, input, output));
    for (size_t c = 0; c < kCaseCount; ++c) Best(&f.cases[c], RunProgram(cases[c], input, output));
    if (pinned) {
      Best(&f.oneFloor, RunProgram(oneFloor, input, output));
      Best(&f.oneListcraft, RunProgram(oneListcraft, input, output));
    }
  }
  std::error_code error;
  fs::remove_all(folder, error);
  return f;
}

// The clipboard latency: the median wall time of `listcraft -p '%f' NAME` (which runs xclip)
// and of xclip alone with the same text on its standard input, in turn, under an Xvfb started
// here. False when Xvfb or xclip cannot be found or started.
struct Latency {
  double listcraft, xclip;
};

bool FindProgram(const char* name) {
  std::string search = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  for (size_t start = 0;;) {
    size_t end = search.find(':', start);
    std::string folder = search.substr(start, end == std::string::npos ? end : end - start);
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

bool MeasureClipboard(const fs::path& parent, const std::string& listcraft, int rounds,
                      Latency* out) {
  if (!FindProgram("Xvfb") || !FindProgram("xclip")) return false;
  int ends[2];
  if (pipe(ends) != 0) return false;
  pid_t server = fork();
  if (server == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    close(ends[0]);
    std::string fd = std::to_string(ends[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
           "640x480x24", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  char number[16] = {0};
  ssize_t got = read(ends[0], number, sizeof number - 1);
  close(ends[0]);
  bool ok = server > 0 && got > 0;
  if (ok) {
    const std::string display = std::string("DISPLAY=:") + std::to_string(std::atoi(number));
    const std::string name = (parent / "one name.txt").string();
    WriteFile(name, "");
    const std::string text = (parent / "one name text").string();
    WriteFile(text, name);
    const std::string nothing = "/dev/null";
    // The clipboard programs stay to serve the text until Xvfb ends, and then say so.
    const Launch copy{{listcraft, "-p", "%f", name}, {display, "WAYLAND_DISPLAY="}, false, true};
    const Launch xclip{
        {"xclip", "-selection", "clipboard"}, {display, "WAYLAND_DISPLAY="}, false, true};
    RunProgram(copy, nothing, nothing);  // the first run of each warms the caches
    RunProgram(xclip, text, nothing);
    std::vector<double> mine, theirs;
    for (int round = 0; round < rounds; ++round) {
      mine.push_back(RunProgram(copy, nothing, nothing).seconds);
      theirs.push_back(RunProgram(xclip, text, nothing).seconds);
    }
    std::sort(mine.begin(), mine.end());
    std::sort(theirs.begin(), theirs.end());
    *out = Latency{mine[mine.size() / 2], theirs[theirs.size() / 2]};
  }
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  return ok;
}

const char* Verdict(bool ok) { return ok ? "ok" : "MISSED"; }

std::vector<size_t> ParseSizes(const char* text) {
  std::vector<size_t> sizes;
  for (const char* p = text; *p;) {
    char* end = nullptr;
    unsigned long long n = std::strtoull(p, &end, 10);
    if (end == p || n == 0) break;
    sizes.push_back(static_cast<size_t>(n));
    p = *end == ',' ? end + 1 : end;
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  std::vector<size_t> sizes = {10000, 100000, 1000000};
  std::string listcraft = LISTCRAFT_PROGRAM;
  bool clipboard = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
      sizes = ParseSizes(argv[++i]);
    } else if (std::strcmp(argv[i], "--listcraft") == 0 && i + 1 < argc) {
      listcraft = argv[++i];
    } else if (std::strcmp(argv[i], "--no-clipboard") == 0) {
      clipboard = false;
    } else {
      std::fprintf(stderr,
                   "usage: cli_bench [--rounds R] [--sizes N,N,...] [--listcraft PROGRAM] "
                   "[--no-clipboard]\n");
      return 2;
    }
  }
  if (sizes.empty()) sizes = {10000};
  std::sort(sizes.begin(), sizes.end());
  fs::path folder = fs::temp_directory_path() / ("listcraft-cli-bench-" + std::to_string(getpid()));
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "cli_bench: cannot create %s\n", folder.string().c_str());
    return 1;
  }
  std::printf("cli_bench in %s, best of %d rounds, %u processors\n  %s\n", folder.string().c_str(),
              rounds, std::thread::hardware_concurrency(), listcraft.c_str());
  std::vector<Figures> all;
  for (size_t n : sizes) {
    std::fflush(stdout);
    all.push_back(Measure(folder, listcraft, n, rounds, n == sizes.back()));
  }

  std::printf("\nfloors: %u threads for the threaded one\n", FloorThreads());
  std::printf("%9s %11s %11s %9s %11s\n", "names", "floor ms", "threads ms", "/floor", "peak MiB");
  for (const Figures& f : all) {
    std::printf("%9zu %11.2f %11.2f %9.2f %11.1f\n", f.n, f.floor.seconds * 1e3,
                f.threadedFloor.seconds * 1e3, f.threadedFloor.seconds / f.floor.seconds,
                f.floor.peakMiB);
  }
  std::printf("\nlistcraft -o -p PATTERN -\n%-18s %-12s %9s %11s %8s %8s %8s %9s %8s\n", "pattern",
              "LC_ALL", "names", "ms", "/floor", "/%f\\n", "growth", "peak MiB", "/floor's");
  for (size_t c = 0; c < kCaseCount; ++c) {
    for (size_t k = 0; k < all.size(); ++k) {
      const Figures& f = all[k];
      const Run& r = f.cases[c];
      char growth[16] = "";
      if (k > 0)
        std::snprintf(growth, sizeof growth, "%.2f", r.seconds / all[k - 1].cases[c].seconds);
      std::printf("%-18s %-12s %9zu %11.2f %8.2f %8.2f %8s %9.1f %8.2f\n", kCases[c].pattern,
                  kCases[c].locale, f.n, r.seconds * 1e3, r.seconds / f.floor.seconds,
                  r.seconds / f.cases[0].seconds, growth, r.peakMiB, r.peakMiB / f.floor.peakMiB);
    }
  }
  const Figures& large = all.back();
  std::printf(
      "\non one processor (processor 0), %zu names: floor %.2f ms, listcraft %.2f ms "
      "(%.2f x)\n",
      large.n, large.oneFloor.seconds * 1e3, large.oneListcraft.seconds * 1e3,
      large.oneListcraft.seconds / large.oneFloor.seconds);

  Latency latency{0, 0};
  bool haveLatency = clipboard && MeasureClipboard(folder, listcraft, 4 * rounds + 11, &latency);
  if (haveLatency) {
    std::printf(
        "one name to the clipboard (median): listcraft %.2f ms, xclip alone %.2f ms "
        "(%.2f x)\n",
        latency.listcraft * 1e3, latency.xclip * 1e3, latency.listcraft / latency.xclip);
  } else if (clipboard) {
    std::printf("one name to the clipboard: not measured (no Xvfb or no xclip)\n");
  }
  fs::remove_all(folder, error);

  std::printf("\ngoals at %zu names:\n", large.n);
  auto toPlain = [&](size_t c) { return large.cases[c].seconds / large.cases[0].seconds; };
  std::printf("  %%t %%f\\n and the size sort <= 1.1 x the %%f\\n run: %.2f, %.2f: %s\n",
              toPlain(2), toPlain(3), Verdict(toPlain(2) <= 1.1 && toPlain(3) <= 1.1));
  double sorted = large.cases[5].seconds / large.cases[7].seconds;
  std::printf("  %%s%%f\\n under en_US.UTF-8 <= 1.5 x the unsorted run: %.2f: %s\n", sorted,
              Verdict(sorted <= 1.5));
  double plain = large.cases[0].seconds / large.floor.seconds;
  std::printf("  %%f\\n <= 0.5 x the single-thread floor: %.2f: %s\n", plain,
              Verdict(plain <= 0.5));
  double one = large.oneListcraft.seconds / large.oneFloor.seconds;
  std::printf("  on one processor no slower than the floor there (<= 1.1 x): %.2f: %s\n", one,
              Verdict(one <= 1.1));
  double memory = large.cases[0].peakMiB / large.floor.peakMiB;
  std::printf("  peak memory of %%f\\n <= 1.1 x the floor's: %.2f: %s\n", memory,
              Verdict(memory <= 1.1));
  if (haveLatency) {
    double ratio = latency.listcraft / latency.xclip;
    std::printf("  one name to the clipboard <= 1.1 x xclip alone: %.2f: %s\n", ratio,
                Verdict(ratio <= 1.1));
  }
  return 0;
}
