// dialog_bench: how long listcraft-dialog takes from its start to its window shown, against a
// minimal GTK 3 window program in the same run, alternating the two. The time is from just
// before exec to the MapNotify of the program's top-level window on the display's root (no
// window manager runs, so the window maps at once). Runs on $DISPLAY, or on an Xvfb of its own
// when none is set. Prints the medians and their ratio (goal: at most 1.5).
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Milliseconds from the start of `args` to its first top-level window mapped; -1 on failure.
double TimeToWindow(Display* display, const std::vector<std::string>& args) {
  XSync(display, True);  // drops the events of earlier runs
  const Clock::time_point start = Clock::now();
  const pid_t child = Spawn(args);
  double ms = -1;
  const Clock::time_point deadline = start + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    if (XPending(display) == 0) {
      int status;
      if (waitpid(child, &status, WNOHANG) == child) return -1;
      usleep(200);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display)) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
  }
  kill(child, SIGTERM);
  int status;
  waitpid(child, &status, 0);
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Starts Xvfb on a display number of its choice; returns its pid, the name in `name`.
pid_t StartXvfb(std::string* name) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char buffer[32] = {};
  const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
  close(fds[0]);
  if (n <= 0) return -1;
  *name = ":" + std::to_string(std::strtoul(buffer, nullptr, 10));
  return child;
}

}  // namespace

int main() {
  pid_t xvfb = -1;
  const char* given = std::getenv("DISPLAY");
  if (given == nullptr || *given == '\0') {
    std::string name;
    xvfb = StartXvfb(&name);
    if (xvfb < 0) {
      std::fprintf(stderr, "dialog_bench: no DISPLAY, and Xvfb did not start\n");
      return 1;
    }
    setenv("DISPLAY", name.c_str(), 1);
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "dialog_bench: cannot open the display\n");
    return 1;
  }
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);

  // A user's settings file as --setup makes it, and three names to show, in a folder of its own.
  char folder[] = "/tmp/dialog_bench.XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  const std::string base = folder;
  const std::string settings = base + "/Lstcraft.ini";
  {
    std::ifstream sample(
        std::string(DIALOG_PROGRAM).substr(0, std::string(DIALOG_PROGRAM).rfind('/') + 1) +
            "sample.ini",
        std::ios::binary);
    std::ofstream out(settings, std::ios::binary);
    out << sample.rdbuf();
  }
  for (const char* name : {"a b.txt", "report.md"}) std::ofstream(base + "/" + name) << "x";
  mkdir((base + "/folder").c_str(), 0700);
  // The accessibility bridge off in both, so that neither waits for a bus the run lacks.
  setenv("NO_AT_BRIDGE", "1", 1);
  setenv("XDG_CONFIG_HOME", base.c_str(), 1);

  const std::vector<std::string> dialog = {
      DIALOG_PROGRAM,    "--settings",        settings,        "--",
      base + "/a b.txt", base + "/report.md", base + "/folder"};
  const std::vector<std::string> floor = {FLOOR_PROGRAM};
  std::vector<double> dialogTimes, floorTimes;
  TimeToWindow(display, floor);  // warms the caches of both
  TimeToWindow(display, dialog);
  for (int i = 0; i < kRuns; ++i) {
    const double f = TimeToWindow(display, floor);
    const double d = TimeToWindow(display, dialog);
    if (f < 0 || d < 0) {
      std::fprintf(stderr, "dialog_bench: a program showed no window\n");
      return 1;
    }
    floorTimes.push_back(f);
    dialogTimes.push_back(d);
  }
  const double f = Median(floorTimes);
  const double d = Median(dialogTimes);
  std::printf("start to window shown, median of %d runs each:\n", kRuns);
  std::printf("  gtk_floor (a GTK 3 window with a label)           %8.1f ms\n", f);
  std::printf("  listcraft-dialog (3 names, the sample's patterns) %8.1f ms\n", d);
  std::printf("  ratio %.2fx (goal <= 1.5x)\n", d / f);
  XCloseDisplay(display);
  std::filesystem::remove_all(base);
  if (xvfb > 0) {
    kill(xvfb, SIGTERM);
    int status;
    waitpid(xvfb, &status, 0);
  }
  return 0;
}
