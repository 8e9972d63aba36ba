// Thunar's custom actions file (uca.xml) edited as XML text: the actions of others are kept
// byte for byte, only the actions named by their unique id are taken out or put in.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace listcraft {

/// Where things are in a well-formed uca.xml.
struct UcaDocument {
  struct Action {
    size_t begin = 0;      ///< offset of the whitespace run before "<action", or of "<" itself
    size_t end = 0;        ///< offset just after "</action>" (or "/>")
    std::string uniqueId;  ///< the text of its <unique-id>, blanks at the ends taken off
    std::string command;   ///< the text of its <command>, references left as written
  };
  bool ok = false;
  std::string error;       ///< why the text is not a well-formed actions file, with a line number
  size_t insertAt = 0;     ///< where new actions go: before the blanks that precede </actions>
  bool rootEmpty = false;  ///< the root is written "<actions/>"
  size_t rootBegin = 0, rootEnd = 0;  ///< the "<actions/>" tag, when rootEmpty
  std::vector<Action> actions;
};

/// Checks that `text` is well-formed XML (elements, attributes, comments, processing
/// instructions, CDATA, a simple doctype, character and entity references) whose root element
/// is <actions>, and finds its <action> children. Elements nested deeper than a few hundred
/// levels are refused as a fault, with the line.
UcaDocument ParseUca(const std::string& text);

/// `text` without the actions whose unique id is in `remove` (each with the blanks before it),
/// and with `added` (ThunarActionsXml) put before the closing tag. `document` is ParseUca(text).
std::string EditUca(const std::string& text, const UcaDocument& document,
                    const std::set<std::string>& remove, const std::string& added);
/// The same, taking out the actions for which `remove` is true.
std::string EditUca(const std::string& text, const UcaDocument& document,
                    const std::function<bool(const UcaDocument::Action&)>& remove,
                    const std::string& added);

/// Whether the document holds no action at all.
bool UcaHasNoActions(const UcaDocument& document);

/// The file a set-up makes when the user has none.
std::string NewUcaFile(const std::string& added);

}  // namespace listcraft
