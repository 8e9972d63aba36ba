// The shipped string table's texts, built into the program: for the dialogs that have no
// module resources to load them from (GTK, the tests' prompts).
#pragma once

namespace listcraft {

/// The text of string `id` (resource.h) as the string table ships it, or null for an id it
/// does not have.
const char* ShippedText(unsigned id);

}  // namespace listcraft
