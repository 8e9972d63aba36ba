// The Windows clipboard as the copy operation uses it.
#pragma once

namespace listcraft {

/// Puts a copy of `text` on the clipboard as CF_TEXT. The clipboard is opened before the block
/// is allocated and emptied only once the block holds the text, so every failure but a refused
/// SetClipboardData leaves the old contents in place. False for a null text or a busy clipboard.
bool SetClipboardText(const char* text);

}  // namespace listcraft
