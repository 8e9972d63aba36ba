// The Windows clipboard as the copy operation uses it.
#pragma once

namespace listcraft {

/// Puts a copy of `text` on the clipboard as CF_TEXT. The clipboard is opened before the block
/// is allocated and emptied only once the block holds the text, so every failure but a refused
/// SetClipboardData leaves the old contents in place. False for a null text or a busy clipboard.
bool SetClipboardText(const char* text);

/// Puts the UTF-8 `text` on the clipboard as CF_UNICODETEXT, its ANSI form as CF_TEXT
/// (WideCharToMultiByte of the ANSI code page, as the ANSI calls convert) and the user's locale
/// as CF_LOCALE. Every block is allocated and filled before the clipboard is emptied, so a
/// failure before the first SetClipboardData leaves the old contents. False for a null text, a
/// busy clipboard or no memory.
bool SetClipboardUnicodeText(const char* text);

}  // namespace listcraft
