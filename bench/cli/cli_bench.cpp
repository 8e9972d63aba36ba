// cli_bench: creates N files (10 000 and 100 000) in a temporary folder and runs, side by side
// in every round, three whole processes over the same list of names on standard input:
//   listcraft -o -p '%f\n' -             the command line
//   cli_floor                            a plain C loop of stat and one write of the same bytes
//   xargs -d '\n' stat --printf '%n\n'   the stat command
// Prints the best wall time of each, the peak memory (getrusage) of listcraft against the bytes
// of the names, and the ratios against the targets.
//   cli_bench [--rounds R]
#include <fcntl.h>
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
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Run {
  double seconds;
  long peakKilobytes;  // ru_maxrss of the child
};

// Runs `argv` with standard input from `input` and standard output into `output`; exits the
// benchmark when the program fails.
Run RunProgram(const std::vector<std::string>& argv, const std::string& input,
               const std::string& output) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  auto start = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    int in = open(input.c_str(), O_RDONLY);
    int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "cli_bench: %s failed (status %d)\n", argv[0].c_str(), status);
    std::exit(1);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return Run{seconds, usage.ru_maxrss};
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

struct Figures {
  size_t n;
  size_t nameBytes;
  double listcraft, floor, stat;
  long peakKilobytes;
};

Figures Measure(const fs::path& parent, size_t n, int rounds) {
  const fs::path folder = parent / ("n" + std::to_string(n));
  fs::create_directories(folder);
  std::string list;
  constexpr size_t kPerFolder = 1000;
  for (size_t i = 0; i < n; ++i) {
    fs::path sub = folder / ("d" + std::to_string(i / kPerFolder));
    if (i % kPerFolder == 0) fs::create_directories(sub);
    char name[32];
    std::snprintf(name, sizeof name, "f%07zu.dat", i);
    std::string path = (sub / name).string();
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
      std::fprintf(stderr, "cli_bench: cannot create %s\n", path.c_str());
      std::exit(1);
    }
    close(fd);
    list += path + "\n";
  }
  const std::string input = (parent / ("names" + std::to_string(n))).string();
  const std::string output = (parent / "out").string();
  {
    FILE* f = std::fopen(input.c_str(), "wb");
    std::fwrite(list.data(), 1, list.size(), f);
    std::fclose(f);
  }

  const std::vector<std::string> listcraft = {LISTCRAFT_PROGRAM, "-o", "-p", "%f\\n", "-"};
  const std::vector<std::string> floor = {FLOOR_PROGRAM};
  const std::vector<std::string> stat = {"xargs", "-d", "\n", "stat", "--printf", "%n\n"};
  // Each gives the same bytes; checked once before the timing.
  for (const auto* argv : {&listcraft, &floor, &stat}) {
    RunProgram(*argv, input, output);
    if (Slurp(output) != list) {
      std::fprintf(stderr, "cli_bench: %s wrote other text\n", (*argv)[0].c_str());
      std::exit(1);
    }
  }
  // The three are taken in turn in every round and the best round of each counts, so that a
  // busy moment of the machine does not fall on one of them only.
  Figures f{n, list.size(), 1e30, 1e30, 1e30, 0};
  for (int round = 0; round < rounds; ++round) {
    Run r = RunProgram(listcraft, input, output);
    f.listcraft = std::min(f.listcraft, r.seconds);
    f.peakKilobytes = std::max(f.peakKilobytes, r.peakKilobytes);
    f.floor = std::min(f.floor, RunProgram(floor, input, output).seconds);
    f.stat = std::min(f.stat, RunProgram(stat, input, output).seconds);
  }
  return f;
}

const char* Verdict(bool ok) { return ok ? "ok" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
  int rounds = 9;
  if (argc > 2 && std::strcmp(argv[1], "--rounds") == 0) rounds = std::max(1, std::atoi(argv[2]));
  fs::path folder = fs::temp_directory_path() / ("listcraft-cli-bench-" + std::to_string(getpid()));
  std::error_code error;
  fs::remove_all(folder, error);
  fs::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "cli_bench: cannot create %s\n", folder.string().c_str());
    return 1;
  }
  std::printf("cli_bench in %s, best of %d rounds\n  %s\n", folder.string().c_str(), rounds,
              LISTCRAFT_PROGRAM);
  std::vector<Figures> all;
  for (size_t n : {size_t{10000}, size_t{100000}}) all.push_back(Measure(folder, n, rounds));
  fs::remove_all(folder, error);

  std::printf("\n%8s %12s %12s %12s %10s %10s %12s %12s\n", "names", "listcraft ms", "floor ms",
              "stat ms", "/floor", "/stat", "peak MB", "limit MB");
  bool ok = true;
  for (const Figures& f : all) {
    double toFloor = f.listcraft / f.floor, toStat = f.listcraft / f.stat;
    double peak = f.peakKilobytes / 1024.0;
    double limit = (3.0 * static_cast<double>(f.nameBytes) + 8.0 * 1024 * 1024) / (1024.0 * 1024);
    std::printf("%8zu %12.2f %12.2f %12.2f %10.2f %10.2f %12.1f %12.1f\n", f.n, f.listcraft * 1e3,
                f.floor * 1e3, f.stat * 1e3, toFloor, toStat, peak, limit);
    ok = ok && toFloor <= 1.3 && toStat <= 0.7 && peak <= limit;
  }
  std::printf("targets: <= 1.3 x floor, <= 0.7 x stat, peak <= 3 x names + 8 MB: %s\n",
              Verdict(ok));
  double growth = all[1].listcraft / all[0].listcraft;
  std::printf("listcraft t(100000)/t(10000): %.2f (floor %.2f, stat %.2f; target <= 11): %s\n",
              growth, all[1].floor / all[0].floor, all[1].stat / all[0].stat,
              Verdict(growth <= 11));
  return 0;
}
