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

  int writes = 0;       ///< write calls made, successful or not
  int conversions = 0;  ///< files turned from Windows-1252 into UTF-16 LE

  /// From now on a file without a byte-order mark is Windows-1252, as the profile calls of a
  /// Western Windows keep an ANSI file, instead of UTF-8: the calls convert as that code page
  /// does (its five unassigned bytes as the C1 controls of the same value, as Windows maps
  /// them), and a write of a character it lacks first turns the whole file into UTF-16 LE with
  /// its mark, as the store on Windows does. A file in UTF-16 LE or UTF-8 with a mark is read
  /// and written in its own form in either mode.
  void UseWindows1252() { windows1252_ = true; }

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
  enum class Form { kPlain, kWindows1252, kUtf16, kUtf8Mark };
  /// The UTF-8 text of the file's `bytes`, and their form.
  Form Decode(const std::string& bytes, std::string* text) const;
  /// The Windows-1252 bytes of the UTF-8 `text`; false when the code page lacks a character.
  static bool ToWindows1252(const std::string& text, std::string* out);
  /// The UTF-8 text of `file` (empty when it is missing).
  std::string Text(const char* file) const;
  /// Applies `edit` to the file's UTF-8 text and stores it in the file's form, under the
  /// platform's write rules.
  bool Edit(const char* file, const std::function<bool(std::string&)>& edit);
  FakeFileSystem& files_;
  bool windows1252_ = false;
};

}  // namespace listcraft
