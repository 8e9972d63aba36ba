#include "shell/registrar/registration_script.h"

#include <cstring>

#include "platform/text.h"

namespace listcraft {
namespace {

enum class TokenKind { kEnd, kOpen, kClose, kEquals, kWord, kString, kError };

struct Token {
  TokenKind kind;
  std::string text;
  bool substituted = false;  ///< a string that named a variable or %%
};

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }
bool IsWordChar(char c) {
  return !IsAsciiSpace(c) && !IsControl(c) && c != '{' && c != '}' && c != '=' && c != '\'';
}

class Lexer {
 public:
  Lexer(std::string_view text, const std::vector<ScriptVariable>& variables)
      : text_(text), variables_(variables) {}

  Token Next() {
    while (pos_ < text_.size() && IsAsciiSpace(text_[pos_])) ++pos_;
    if (pos_ == text_.size()) return {TokenKind::kEnd, {}};
    char c = text_[pos_];
    if (c == '{' || c == '}' || c == '=') {
      ++pos_;
      return {c == '{' ? TokenKind::kOpen : c == '}' ? TokenKind::kClose : TokenKind::kEquals, {}};
    }
    if (c == '\'') return QuotedString();
    if (!IsWordChar(c)) return {TokenKind::kError, {}};
    size_t start = pos_;
    while (pos_ < text_.size() && IsWordChar(text_[pos_])) ++pos_;
    return {TokenKind::kWord, std::string(text_.substr(start, pos_ - start))};
  }

 private:
  // Variables are expanded here, into the token's text, so their values are never lexed.
  Token QuotedString() {
    std::string out;
    bool substituted = false;
    ++pos_;
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '\'') {
        if (pos_ < text_.size() && text_[pos_] == '\'') {
          out += '\'';
          ++pos_;
          continue;
        }
        return {TokenKind::kString, out, substituted};
      }
      if (IsControl(c)) return {TokenKind::kError, {}};
      if (c == '%') {
        if (!Variable(&out)) return {TokenKind::kError, {}};
        substituted = true;
        continue;
      }
      out += c;
    }
    return {TokenKind::kError, {}};  // not closed
  }

  bool Variable(std::string* out) {
    size_t end = text_.find('%', pos_);
    if (end == std::string_view::npos) return false;
    std::string_view name = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (name.empty()) {
      *out += '%';
      return true;
    }
    for (const ScriptVariable& v : variables_) {
      if (!EqualsAsciiNoCase(name, v.name)) continue;
      for (const char* p = v.value; *p; ++p) {
        if (IsControl(*p)) return false;
      }
      *out += v.value;
      return true;
    }
    return false;
  }

  std::string_view text_;
  const std::vector<ScriptVariable>& variables_;
  size_t pos_ = 0;
};

bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxRegistryName) return false;
  for (char c : name) {
    if (c == '\\' || c == '%' || IsControl(c)) return false;
  }
  return true;
}

bool IsKeyword(const std::string& word) {
  return EqualsAsciiNoCase(word, "val") || EqualsAsciiNoCase(word, "NoRemove") ||
         EqualsAsciiNoCase(word, "ForceRemove");
}

bool RootByName(const std::string& word, RegistryRoot* root) {
  struct Name {
    const char* text;
    RegistryRoot root;
  };
  static const Name kRoots[] = {
      {"HKCR", RegistryRoot::kClassesRoot},  {"HKEY_CLASSES_ROOT", RegistryRoot::kClassesRoot},
      {"HKCU", RegistryRoot::kCurrentUser},  {"HKEY_CURRENT_USER", RegistryRoot::kCurrentUser},
      {"HKLM", RegistryRoot::kLocalMachine}, {"HKEY_LOCAL_MACHINE", RegistryRoot::kLocalMachine},
      {"HKU", RegistryRoot::kUsers},         {"HKEY_USERS", RegistryRoot::kUsers},
  };
  for (const Name& n : kRoots) {
    if (EqualsAsciiNoCase(word, n.text)) {
      *root = n.root;
      return true;
    }
  }
  return false;
}

class Parser {
 public:
  Parser(std::string_view text, const std::vector<ScriptVariable>& variables)
      : lexer_(text, variables) {
    Advance();
  }

  bool Script(RegistrationScript* out) {
    while (token_.kind != TokenKind::kEnd) {
      ScriptRoot root;
      if (token_.kind != TokenKind::kWord || !RootByName(token_.text, &root.root)) return false;
      Advance();
      if (!Expect(TokenKind::kOpen)) return false;
      if (!Entries(&root.keys, nullptr, 1)) return false;
      if (!Expect(TokenKind::kClose)) return false;
      out->push_back(std::move(root));
    }
    return true;
  }

 private:
  void Advance() { token_ = lexer_.Next(); }

  bool Expect(TokenKind kind) {
    if (token_.kind != kind) return false;
    Advance();
    return true;
  }

  bool Name(std::string* out) {
    if (token_.kind != TokenKind::kWord && token_.kind != TokenKind::kString) return false;
    if (token_.substituted) return false;
    if (token_.kind == TokenKind::kWord && IsKeyword(token_.text)) return false;
    *out = token_.text;
    Advance();
    return ValidName(*out);
  }

  // '=' 's' string
  bool StringData(std::string* out) {
    if (!Expect(TokenKind::kEquals)) return false;
    if (token_.kind != TokenKind::kWord || !EqualsAsciiNoCase(token_.text, "s")) return false;
    Advance();
    if (token_.kind != TokenKind::kString) return false;
    *out = token_.text;
    Advance();
    return true;
  }

  // Entries up to the closing brace. `values` is null where values may not stand (a root).
  bool Entries(std::vector<ScriptKey>* keys, std::vector<ScriptValue>* values, size_t depth) {
    if (depth > kMaxScriptDepth) return false;
    while (token_.kind != TokenKind::kClose) {
      if (token_.kind == TokenKind::kWord && EqualsAsciiNoCase(token_.text, "val")) {
        if (!values) return false;
        Advance();
        ScriptValue value;
        if (!Name(&value.name) || !StringData(&value.data)) return false;
        values->push_back(std::move(value));
        continue;
      }
      ScriptKey key;
      if (token_.kind == TokenKind::kWord && EqualsAsciiNoCase(token_.text, "NoRemove")) {
        key.noRemove = true;
        Advance();
      } else if (token_.kind == TokenKind::kWord && EqualsAsciiNoCase(token_.text, "ForceRemove")) {
        key.forceRemove = true;
        Advance();
      }
      if (!Name(&key.name)) return false;
      if (token_.kind == TokenKind::kEquals) {
        if (!StringData(&key.defaultData)) return false;
        key.hasDefault = true;
      }
      if (token_.kind == TokenKind::kOpen) {
        Advance();
        if (!Entries(&key.subkeys, &key.values, depth + 1)) return false;
        if (!Expect(TokenKind::kClose)) return false;
      }
      keys->push_back(std::move(key));
    }
    return true;
  }

  Lexer lexer_;
  Token token_;
};

}  // namespace

bool ParseRegistrationScript(std::string_view text, const std::vector<ScriptVariable>& variables,
                             RegistrationScript* out) {
  out->clear();
  if (text.size() > kMaxScriptBytes || text.find('\0') != std::string_view::npos) return false;
  Parser parser(text, variables);
  RegistrationScript script;
  if (!parser.Script(&script)) return false;
  *out = std::move(script);
  return true;
}

}  // namespace listcraft
