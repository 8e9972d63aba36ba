// The profile calls on the files of a FakeFileSystem, with the INI rules of ini_text.h: a write
// needs the file's folder to exist and fails on a read-only file, as the platform's does.
#pragma once

#include <functional>
#include <string>

#include "platform/fake/fake_file_system.h"
#include "platform/profile.h"

namespace listcraft {

class FakeProfile : public Profile {
 public:
  explicit FakeProfile(FakeFileSystem& files) : files_(files) {}

  int writes = 0;  ///< write calls made, successful or not

  /// From now on the files' text is Windows-1252, as the profile calls of a Western Windows
  /// keep an ANSI file, instead of UTF-8: the calls convert as that code page does (its five
  /// unassigned bytes as the C1 controls of the same value, as Windows maps them), and
  /// FirstUnheld names, and the writes refuse, every character it lacks.
  void UseWindows1252() { windows1252_ = true; }

  const char* FirstUnheld(const char* file, const char* text) override;

  size_t GetString(const char* file, const char* section, const char* key, const char* fallback,
                   char* out, size_t size) override;
  int32_t GetInt(const char* file, const char* section, const char* key, int32_t fallback) override;
  size_t GetSection(const char* file, const char* section, char* out, size_t size) override;
  bool WriteString(const char* file, const char* section, const char* key,
                   const char* value) override;
  bool WriteSection(const char* file, const char* section, const char* list) override;
  bool GetStruct(const char* file, const char* section, const char* key, void* data,
                 size_t size) override;
  bool WriteStruct(const char* file, const char* section, const char* key, const void* data,
                   size_t size) override;

 private:
  std::string Text(const char* file) const;
  /// The UTF-8 form of the file's `text`, and the file's form of the UTF-8 `text` (false when
  /// the file cannot hold it); both unchanged unless the files are Windows-1252.
  std::string FromFile(const std::string& text) const;
  bool ToFile(const char* text, std::string* out) const;
  /// Applies `edit` to the file's text and stores it, under the platform's write rules.
  bool Edit(const char* file, const std::function<bool(std::string&)>& edit);
  FakeFileSystem& files_;
  bool windows1252_ = false;
};

}  // namespace listcraft
