// The X clipboard owned by Listcraft itself: the CLIPBOARD selection served by a process of our
// own, so that a right-click's copy starts no clipboard program (xclip costs a few milliseconds
// to start and to load its libraries).
#pragma once

namespace listcraft {

/// The argument that runs the listcraft program as the clipboard's owner (RunXClipboardOwner);
/// only PosixClipboard passes it.
constexpr const char kServeXClipboardOption[] = "--serve-x-clipboard";

/// The status with which the owner ends when it cannot reach the X server at all (no libxcb, no
/// display): the clipboard then goes to a clipboard program as before.
constexpr int kXClipboardUnavailable = 69;

/// Reads the text from standard input to its end, takes the CLIPBOARD selection of `display`'s
/// screen ($DISPLAY when null) and leaves a process of its own (its own session, standard streams
/// on /dev/null, no other descriptor of ours) that serves the text until another program takes the
/// clipboard or the X server ends. Once the clipboard is ours it does not return: the calling
/// process ends there with status 0 (by _exit, which leaves the X connection it shares with the
/// serving process open). Otherwise it returns the status to end with, kXClipboardUnavailable or 1,
/// with one line on standard error saying why. libxcb is loaded when this runs, so the program
/// needs no X library to start.
///
/// The text is offered as UTF8_STRING, text/plain;charset=utf-8, STRING and TEXT (the same bytes
/// for each), with TARGETS and TIMESTAMP; a text larger than 64 KiB goes by INCR transfers.
int RunXClipboardOwner(const char* display);

}  // namespace listcraft
