// command_standin: a program that tests put in place of a system tool that the platform here
// lacks (the installer's PowerShell). Run as PATH.exe, it appends its whole command line in
// UTF-8 as one line to PATH.exe.log and exits with the number that PATH.exe.exit holds (0 when
// there is no such file); when that is not 0 it also writes "stand-in refused" to standard
// error, as a failing tool gives its reason.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "shell_host.h"

int main() {
  wchar_t own[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  std::string path = listcraft::host::Narrow(own, length);
  std::ofstream(path + ".log", std::ios::app | std::ios::binary)
      << listcraft::host::Narrow(GetCommandLineW(), wcslen(GetCommandLineW())) << "\n";
  int code = 0;
  std::ifstream exit(path + ".exit");
  if (exit >> code && code != 0) std::fputs("stand-in refused\n", stderr);
  return code;
}
