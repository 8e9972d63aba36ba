#include "support/held_file_win32.h"

#include "support/wait_win32.h"

namespace listcraft {
namespace testing_support {
namespace {

// The test host beside the running test program.
std::string HostBesideThisProgram() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "";
  std::string host(path, length);
  const size_t slash = host.find_last_of("\\/");
  return host.substr(0, slash + 1) + "listcraft_host.exe";
}

}  // namespace

HeldByAnotherProgram::HeldByAnotherProgram(const std::string& path) : ready_(path + ".held") {
  DeleteFileA(ready_.c_str());
  std::string line = "\"" + HostBesideThisProgram() + "\" lock \"" + path + "\" \"" + ready_ + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &started)) {
    return;
  }
  CloseHandle(started.hThread);
  process_.Reset(started.hProcess);
  held_ = WaitUntil(
              [&]() {
                return GetFileAttributesA(ready_.c_str()) != INVALID_FILE_ATTRIBUTES ||
                       WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0;
              },
              10000) &&
          GetFileAttributesA(ready_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HeldByAnotherProgram::~HeldByAnotherProgram() { Release(); }

bool HeldByAnotherProgram::Release() {
  held_ = false;
  if (!process_) return false;
  DeleteFileA(ready_.c_str());
  DWORD code = 1;
  const bool ended = WaitForSingleObject(process_.get(), 10000) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(process_.get(), &code) && code == 0;
  if (!ended) TerminateProcess(process_.get(), 1);
  process_.Reset();
  return ended;
}

}  // namespace testing_support
}  // namespace listcraft
