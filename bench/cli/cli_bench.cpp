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
// clipboard against xclip alone, under an Xvfb of its own; the instructions per name of the
// floor and of "%f\n" under callgrind at 100 000 names (where valgrind is found); the set-up of
// 50 patterns (--setup) in a tmpfs and on a disk's file system (by default /dev/shm and
// /var/tmp); then each goal with "ok" or "MISSED".
//   cli_bench [--rounds R] [--sizes N,N,...] [--listcraft PROGRAM] [--no-clipboard]
//             [--no-callgrind] [--setup-in DIR,DIR,...]
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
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
  // Instructions per name under callgrind (user code only; 0 when not counted) of the floor and
  // of listcraft's "%f\n" run.
  double floorInstructions = 0, listcraftInstructions = 0;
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

// The instructions that `launch` runs under callgrind (the user code of all its threads; the
// kernel's work is not counted), per name of the `n` in `input`; 0 when valgrind cannot be run.
double InstructionsPerName(const Launch& launch, const std::string& input, const fs::path& parent,
                           size_t n) {
  const std::string counts = (parent / "callgrind.out").string();
  Launch counted = launch;
  counted.argv.insert(counted.argv.begin(), {"valgrind", "--tool=callgrind", "--dump-line=no",
                                             "--callgrind-out-file=" + counts});
  counted.quiet = true;
  RunProgram(counted, input, "/dev/null");
  const std::string text = Slurp(counts);
  std::remove(counts.c_str());
  size_t at = text.find("\ntotals:");
  if (at == std::string::npos) at = text.find("\nsummary:");
  if (at == std::string::npos) return 0;
  return std::strtod(text.c_str() + text.find(':', at) + 1, nullptr) / static_cast<double>(n);
}

Figures Measure(const fs::path& parent, const std::string& listcraft, size_t n, int rounds,
                bool pinned, bool callgrind) {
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
  if (callgrind) {
    f.floorInstructions = InstructionsPerName(floor, input, parent, n);
    f.listcraftInstructions = InstructionsPerName(cases[0], input, parent, n);
  }
  std::error_code error;
  fs::remove_all(folder, error);
  return f;
}

// The right-click set-up of 50 named patterns (`listcraft --setup`) with a stand-in program for
// every file manager on PATH, in a home of its own below `base`, made afresh for every round:
// the median wall time. `kind` is set to the name of base's file system.
double MeasureSetup(const fs::path& base, const std::string& listcraft, int rounds,
                    std::string* kind) {
  struct statfs about {};
  if (statfs(base.c_str(), &about) != 0) return 0;
  switch (static_cast<unsigned long>(about.f_type)) {
    case 0x01021994:
      *kind = "tmpfs";
      break;
    case 0xEF53:
      *kind = "ext2/3/4";
      break;
    case 0x58465342:
      *kind = "xfs";
      break;
    case 0x9123683E:
      *kind = "btrfs";
      break;
    case 0x794C7630:
      *kind = "overlay";
      break;
    default:
      *kind = "other";
      break;
  }
  const fs::path folder = base / ("listcraft-setup-bench-" + std::to_string(getpid()));
  std::error_code error;
  fs::create_directories(folder / "managers", error);
  if (error) return 0;
  for (const char* manager : {"nautilus", "caja", "nemo", "dolphin", "thunar", "pcmanfm-qt"}) {
    const std::string program = (folder / "managers" / manager).string();
    WriteFile(program, "#!/bin/sh\nexit 0\n");
    chmod(program.c_str(), 0755);
  }
  std::string settings =
      "[General]\nVersion=99\nDefaultPattern=%f\\n\nAlwaysShowDialog=0\n[Patterns]\n";
  for (int i = 1; i <= 50; ++i) {
    settings += "Pattern " + std::to_string(i) + "=%n%e " + std::to_string(i) + "\\n\n";
  }
  const std::string ini = (folder / "fifty.ini").string();
  const fs::path home = folder / "home";
  const char* path = std::getenv("PATH");
  const Launch setup{
      {listcraft, "--setup", "--settings", ini},
      {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / "config").string(),
       "XDG_DATA_HOME=" + (home / "data").string(),
       "PATH=" + (folder / "managers").string() + ":" + (path ? path : "/usr/bin:/bin")},
      false,
      true};
  std::vector<double> times;
  for (int round = 0; round <= rounds; ++round) {
    fs::remove_all(home, error);
    fs::create_directories(home / "config", error);
    WriteFile(ini, settings);
    sync();  // what the round before left is not flushed in this one
    double seconds = RunProgram(setup, "/dev/null", "/dev/null").seconds;
    if (round > 0) times.push_back(seconds);  // the first warms the caches
  }
  fs::remove_all(folder, error);
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The clipboard latency: the median wall time of `listcraft -p '%f' NAME` (which owns the X
// selection itself) and of xclip alone with the same text on its standard input, in turn, under
// an Xvfb started here. False when Xvfb or xclip cannot be found or started.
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
  bool clipboard = true, callgrind = true;
  std::vector<std::string> setupIn = {"/dev/shm", "/var/tmp"};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
      sizes = ParseSizes(argv[++i]);
    } else if (std::strcmp(argv[i], "--listcraft") == 0 && i + 1 < argc) {
      listcraft = argv[++i];
    } else if (std::strcmp(argv[i], "--no-clipboard") == 0) {
      clipboard = false;
    } else if (std::strcmp(argv[i], "--no-callgrind") == 0) {
      callgrind = false;
    } else if (std::strcmp(argv[i], "--setup-in") == 0 && i + 1 < argc) {
      setupIn.clear();
      for (std::string list = argv[++i]; !list.empty();) {
        size_t comma = list.find(',');
        if (comma != 0) setupIn.push_back(list.substr(0, comma));
        list = comma == std::string::npos ? "" : list.substr(comma + 1);
      }
    } else {
      std::fprintf(stderr,
                   "usage: cli_bench [--rounds R] [--sizes N,N,...] [--listcraft PROGRAM] "
                   "[--no-clipboard] [--no-callgrind] [--setup-in DIR,DIR,...]\n");
      return 2;
    }
  }
  if (sizes.empty()) sizes = {10000};
  callgrind = callgrind && FindProgram("valgrind");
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
    all.push_back(Measure(folder, listcraft, n, rounds, n == sizes.back(),
                          callgrind && (n == 100000 || (sizes.size() == 1 && n == sizes[0]))));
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
  const Figures* counted = nullptr;
  for (const Figures& f : all) {
    if (f.listcraftInstructions > 0) counted = &f;
  }
  if (counted) {
    std::printf(
        "instructions per name under callgrind, %%f\\n, %zu names: listcraft %.0f, floor %.0f\n",
        counted->n, counted->listcraftInstructions, counted->floorInstructions);
  } else if (callgrind) {
    std::printf("instructions per name: not counted (no size of 100000 names)\n");
  }
  // The set-up where its files' flushes cost something against where they cost nothing.
  std::vector<std::pair<std::string, double>> setups;
  for (const std::string& base : setupIn) {
    std::string kind;
    double seconds = MeasureSetup(base, listcraft, rounds, &kind);
    if (seconds > 0) {
      std::printf("--setup of 50 patterns in %s (%s), median: %.2f ms\n", base.c_str(),
                  kind.c_str(), seconds * 1e3);
      setups.emplace_back(kind, seconds);
    } else {
      std::printf("--setup of 50 patterns in %s: not measured\n", base.c_str());
    }
  }
  fs::remove_all(folder, error);

  // The patterns' goals hold at 100 000 names (else at the largest size measured); the other
  // goals at the largest.
  const Figures* middle = &large;
  for (const Figures& f : all) {
    if (f.n == 100000) middle = &f;
  }
  auto toPlain = [](const Figures& f, size_t c) { return f.cases[c].seconds / f.cases[0].seconds; };
  std::printf("\ngoals at %zu names:\n", middle->n);
  std::printf("  %%t %%f\\n and the size sort <= 1.1 x the %%f\\n run: %.2f, %.2f: %s\n",
              toPlain(*middle, 2), toPlain(*middle, 3),
              Verdict(toPlain(*middle, 2) <= 1.1 && toPlain(*middle, 3) <= 1.1));
  double sorted = middle->cases[5].seconds / middle->cases[7].seconds;
  std::printf("  %%s%%f\\n under en_US.UTF-8 <= 1.5 x the unsorted run: %.2f: %s\n", sorted,
              Verdict(sorted <= 1.5));
  if (middle != &large) {
    std::printf("  (at %zu names: %.2f, %.2f; %.2f)\n", large.n, toPlain(large, 2),
                toPlain(large, 3), large.cases[5].seconds / large.cases[7].seconds);
  }
  std::printf("goals at %zu names:\n", large.n);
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
  if (counted) {
    std::printf("  instructions per name on %%f\\n (%zu names) <= 300: %.0f: %s\n", counted->n,
                counted->listcraftInstructions, Verdict(counted->listcraftInstructions <= 300));
  }
  double tmpfs = 0, disk = 0;
  for (const auto& [kind, seconds] : setups) {
    if (kind == "tmpfs") {
      tmpfs = tmpfs > 0 ? std::min(tmpfs, seconds) : seconds;
    } else {
      disk = std::max(disk, seconds);
    }
  }
  if (tmpfs > 0 && disk > 0) {
    std::printf("  --setup of 50 patterns on disk <= 2 x on tmpfs: %.2f: %s\n", disk / tmpfs,
                Verdict(disk / tmpfs <= 2));
  }
  return 0;
}
