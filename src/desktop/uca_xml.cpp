#include "desktop/uca_xml.h"

#include <cstring>

#include "platform/text.h"

namespace listcraft {
namespace {

// The deepest nesting read: the checker descends once per element, so an unbounded depth
// would let a file of nested tags run it out of stack. Thunar's own actions are three deep.
constexpr int kMaxDepth = 256;

bool IsNameStart(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
bool IsNameChar(unsigned char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

std::string Trimmed(const std::string& text) {
  size_t a = 0, b = text.size();
  while (a < b && IsAsciiSpace(text[a])) ++a;
  while (b > a && IsAsciiSpace(text[b - 1])) --b;
  return text.substr(a, b - a);
}

// A small well-formedness checker that remembers where the root's children are.
class Parser {
 public:
  explicit Parser(const std::string& text) : t_(text) {}

  UcaDocument Run() {
    UcaDocument doc;
    if (t_.size() >= 3 && t_.compare(0, 3, "\xEF\xBB\xBF") == 0) at_ = 3;
    bool sawRoot = false;
    while (Ok()) {
      SkipBlanks();
      if (at_ >= t_.size()) break;
      if (!Starts("<")) {
        Fail("text outside the root element");
        break;
      }
      if (Starts("<?")) {
        Skip("?>", "an unfinished processing instruction");
      } else if (Starts("<!--")) {
        Comment();
      } else if (Starts("<!DOCTYPE")) {
        Doctype();
      } else if (sawRoot) {
        Fail("a second root element");
        break;
      } else {
        sawRoot = true;
        Root(&doc);
      }
    }
    if (Ok() && !sawRoot) Fail("no root element");
    doc.ok = Ok();
    doc.error = error_;
    if (!doc.ok) doc.actions.clear();
    return doc;
  }

 private:
  bool Ok() const { return error_.empty(); }
  bool Starts(const char* s) const { return t_.compare(at_, std::strlen(s), s) == 0; }
  UcaDocument Fail(const std::string& why) {
    if (error_.empty()) {
      size_t line = 1;
      for (size_t i = 0; i < at_ && i < t_.size(); ++i) line += t_[i] == '\n';
      error_ = "line " + std::to_string(line) + ": " + why;
    }
    return UcaDocument();
  }
  void SkipBlanks() {
    while (at_ < t_.size() && IsAsciiSpace(t_[at_])) ++at_;
  }
  void Skip(const char* end, const char* why) {
    size_t found = t_.find(end, at_);
    if (found == std::string::npos) {
      Fail(why);
      at_ = t_.size();
      return;
    }
    at_ = found + std::strlen(end);
  }
  void Comment() {
    at_ += 4;
    size_t found = t_.find("--", at_);
    if (found == std::string::npos || t_.compare(found, 3, "-->") != 0) {
      Fail("an unfinished comment, or \"--\" in one");
      at_ = t_.size();
      return;
    }
    at_ = found + 3;
  }
  void Doctype() {
    int depth = 0;
    for (; at_ < t_.size(); ++at_) {
      char c = t_[at_];
      if (c == '[') ++depth;
      if (c == ']') --depth;
      if (c == '>' && depth == 0) {
        ++at_;
        return;
      }
    }
    Fail("an unfinished doctype");
  }
  std::string Name() {
    size_t start = at_;
    if (at_ >= t_.size() || !IsNameStart(static_cast<unsigned char>(t_[at_]))) {
      Fail("a tag without a name");
      return "";
    }
    while (at_ < t_.size() && IsNameChar(static_cast<unsigned char>(t_[at_]))) ++at_;
    return t_.substr(start, at_ - start);
  }
  // "&name;" or "&#N;" or "&#xH;" at at_.
  void Reference() {
    size_t semi = t_.find(';', at_);
    if (semi == std::string::npos || semi - at_ > 12) {
      Fail("a bare '&'");
      return;
    }
    std::string ref = t_.substr(at_ + 1, semi - at_ - 1);
    bool ok = ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos";
    if (!ok && ref.size() > 1 && ref[0] == '#') {
      bool hex = ref[1] == 'x';
      ok = ref.size() > (hex ? 2u : 1u);
      for (size_t i = hex ? 2 : 1; i < ref.size() && ok; ++i) {
        char c = ref[i];
        ok = (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
      }
    }
    if (!ok) {
      Fail("an unknown reference &" + ref + ";");
      return;
    }
    at_ = semi + 1;
  }
  // A start tag at at_ ("<name ...>"); returns its name, and whether it closed itself.
  std::string StartTag(bool* empty) {
    ++at_;
    std::string name = Name();
    std::set<std::string> seen;
    while (Ok()) {
      size_t before = at_;
      SkipBlanks();
      if (at_ >= t_.size()) return Fail("an unfinished tag"), name;
      if (Starts("/>")) {
        at_ += 2;
        *empty = true;
        return name;
      }
      if (t_[at_] == '>') {
        ++at_;
        *empty = false;
        return name;
      }
      if (before == at_) return Fail("no blank before an attribute"), name;
      std::string attribute = Name();
      if (!Ok()) return name;
      if (!seen.insert(attribute).second) return Fail("attribute " + attribute + " twice"), name;
      SkipBlanks();
      if (at_ >= t_.size() || t_[at_] != '=') return Fail("an attribute without a value"), name;
      ++at_;
      SkipBlanks();
      if (at_ >= t_.size() || (t_[at_] != '"' && t_[at_] != '\'')) {
        return Fail("an attribute value without quotes"), name;
      }
      char quote = t_[at_++];
      while (Ok() && at_ < t_.size() && t_[at_] != quote) {
        if (t_[at_] == '<') return Fail("'<' in an attribute value"), name;
        if (t_[at_] == '&') {
          Reference();
        } else {
          ++at_;
        }
      }
      if (at_ >= t_.size()) return Fail("an unfinished attribute value"), name;
      ++at_;
    }
    return name;
  }
  // The content of an element named `name` up to and including its end tag. `text`, when not
  // null, collects its character data (references left as written).
  void Content(const std::string& name, int depth, UcaDocument* doc, UcaDocument::Action* action,
               std::string* text) {
    while (Ok()) {
      if (at_ >= t_.size()) return (void)Fail("<" + name + "> is not closed");
      char c = t_[at_];
      if (c == '&') {
        size_t start = at_;
        Reference();
        if (text) text->append(t_, start, at_ - start);
        continue;
      }
      if (c != '<') {
        if (Starts("]]>")) return (void)Fail("\"]]>\" in text");
        if (text) *text += c;
        ++at_;
        continue;
      }
      if (Starts("<!--")) {
        Comment();
      } else if (Starts("<![CDATA[")) {
        size_t start = at_ + 9;
        Skip("]]>", "an unfinished CDATA section");
        if (Ok() && text) text->append(t_, start, at_ - 3 - start);
      } else if (Starts("<?")) {
        Skip("?>", "an unfinished processing instruction");
      } else if (Starts("</")) {
        at_ += 2;
        std::string closing = Name();
        SkipBlanks();
        if (Ok() && (at_ >= t_.size() || t_[at_] != '>'))
          return (void)Fail("an unfinished end tag");
        if (Ok() && closing != name) {
          return (void)Fail("</" + closing + "> closes <" + name + ">");
        }
        ++at_;
        return;
      } else {
        ChildElement(name, depth, doc, action);
      }
    }
  }
  void ChildElement(const std::string& parent, int depth, UcaDocument* doc,
                    UcaDocument::Action* action) {
    if (depth >= kMaxDepth) {
      return (void)Fail("elements nested deeper than " + std::to_string(kMaxDepth));
    }
    size_t blanks = at_;
    while (blanks > 0 && IsAsciiSpace(t_[blanks - 1])) --blanks;
    size_t tagStart = at_;
    bool empty = false;
    std::string name = StartTag(&empty);
    if (!Ok()) return;
    if (depth == 1 && parent == "actions" && name == "action") {
      UcaDocument::Action found;
      found.begin = blanks < lastEnd_ ? tagStart : blanks;
      if (!empty) Content(name, depth + 1, doc, &found, nullptr);
      found.end = at_;
      lastEnd_ = at_;
      found.uniqueId = Trimmed(found.uniqueId);
      doc->actions.push_back(found);
      return;
    }
    std::string text;
    bool id = action && depth == 2 && name == "unique-id";
    bool command = action && depth == 2 && name == "command";
    if (!empty) Content(name, depth + 1, doc, nullptr, id || command ? &text : nullptr);
    if (id) action->uniqueId = text;
    if (command) action->command = text;
    if (depth == 1) lastEnd_ = at_;
  }
  void Root(UcaDocument* doc) {
    size_t start = at_;
    bool empty = false;
    std::string name = StartTag(&empty);
    if (!Ok()) return;
    if (name != "actions") return (void)Fail("the root element is <" + name + ">, not <actions>");
    lastEnd_ = at_;
    if (empty) {
      doc->rootEmpty = true;
      doc->rootBegin = start;
      doc->rootEnd = at_;
      return;
    }
    Content(name, 1, doc, nullptr, nullptr);
    if (!Ok()) return;
    size_t close = t_.rfind("</", at_);
    size_t insert = close;
    while (insert > lastEnd_ && IsAsciiSpace(t_[insert - 1])) --insert;
    doc->insertAt = insert;
  }

  const std::string& t_;
  size_t at_ = 0;
  size_t lastEnd_ = 0;  // the end of the root's last child or of the root's start tag
  std::string error_;
};

}  // namespace

UcaDocument ParseUca(const std::string& text) { return Parser(text).Run(); }

std::string EditUca(const std::string& text, const UcaDocument& document,
                    const std::set<std::string>& remove, const std::string& added) {
  return EditUca(
      text, document,
      [&](const UcaDocument::Action& action) { return remove.count(action.uniqueId); }, added);
}

std::string EditUca(const std::string& text, const UcaDocument& document,
                    const std::function<bool(const UcaDocument::Action&)>& remove,
                    const std::string& added) {
  if (document.rootEmpty) {
    return text.substr(0, document.rootBegin) + "<actions>" + added + "\n</actions>" +
           text.substr(document.rootEnd);
  }
  std::string edited;
  size_t from = 0;
  for (const UcaDocument::Action& action : document.actions) {
    if (!remove(action)) continue;
    edited.append(text, from, action.begin - from);
    from = action.end;
  }
  size_t insert = document.insertAt;
  if (insert < from) insert = from;  // cannot happen: the actions come before the end tag
  edited.append(text, from, insert - from);
  edited += added;
  edited.append(text, insert, std::string::npos);
  return edited;
}

bool UcaHasNoActions(const UcaDocument& document) { return document.actions.empty(); }

std::string NewUcaFile(const std::string& added) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>" + added + "\n</actions>\n";
}

}  // namespace listcraft
