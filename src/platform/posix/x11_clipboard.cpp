// The CLIPBOARD selection owned and served through libxcb, which is loaded at run time: the
// program itself needs nothing but the C library, and a machine without X libraries still copies
// through a clipboard program.
#include "platform/posix/x11_clipboard.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace listcraft {
namespace {

// The libxcb calls used here, looked up once in libxcb.so.1.
struct Xcb {
  decltype(&xcb_connect) connect;
  decltype(&xcb_connection_has_error) has_error;
  decltype(&xcb_disconnect) disconnect;
  decltype(&xcb_get_file_descriptor) get_file_descriptor;
  decltype(&xcb_get_setup) get_setup;
  decltype(&xcb_setup_roots_iterator) setup_roots_iterator;
  decltype(&xcb_screen_next) screen_next;
  decltype(&xcb_generate_id) generate_id;
  decltype(&xcb_create_window) create_window;
  decltype(&xcb_change_window_attributes) change_window_attributes;
  decltype(&xcb_intern_atom) intern_atom;
  decltype(&xcb_intern_atom_reply) intern_atom_reply;
  decltype(&xcb_change_property) change_property;
  decltype(&xcb_set_selection_owner) set_selection_owner;
  decltype(&xcb_get_selection_owner) get_selection_owner;
  decltype(&xcb_get_selection_owner_reply) get_selection_owner_reply;
  decltype(&xcb_send_event) send_event;
  decltype(&xcb_flush) flush;
  decltype(&xcb_wait_for_event) wait_for_event;
};

template <typename F>
bool Find(void* library, const char* name, F* out) {
  *out = reinterpret_cast<F>(dlsym(library, name));
  return *out != nullptr;
}

bool LoadXcb(Xcb* x, std::string* why) {
  // Never closed: the serving process uses it until it ends.
  void* library = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* error = dlerror();
    *why = std::string("libxcb cannot be loaded: ") + (error ? error : "unknown error");
    return false;
  }
  const bool all = Find(library, "xcb_connect", &x->connect) &&
                   Find(library, "xcb_connection_has_error", &x->has_error) &&
                   Find(library, "xcb_disconnect", &x->disconnect) &&
                   Find(library, "xcb_get_file_descriptor", &x->get_file_descriptor) &&
                   Find(library, "xcb_get_setup", &x->get_setup) &&
                   Find(library, "xcb_setup_roots_iterator", &x->setup_roots_iterator) &&
                   Find(library, "xcb_screen_next", &x->screen_next) &&
                   Find(library, "xcb_generate_id", &x->generate_id) &&
                   Find(library, "xcb_create_window", &x->create_window) &&
                   Find(library, "xcb_change_window_attributes", &x->change_window_attributes) &&
                   Find(library, "xcb_intern_atom", &x->intern_atom) &&
                   Find(library, "xcb_intern_atom_reply", &x->intern_atom_reply) &&
                   Find(library, "xcb_change_property", &x->change_property) &&
                   Find(library, "xcb_set_selection_owner", &x->set_selection_owner) &&
                   Find(library, "xcb_get_selection_owner", &x->get_selection_owner) &&
                   Find(library, "xcb_get_selection_owner_reply", &x->get_selection_owner_reply) &&
                   Find(library, "xcb_send_event", &x->send_event) &&
                   Find(library, "xcb_flush", &x->flush) &&
                   Find(library, "xcb_wait_for_event", &x->wait_for_event);
  if (!all) *why = "libxcb lacks a call it should have";
  return all;
}

// The atoms the owner speaks, in the order they are interned.
enum Atom {
  kClipboard,
  kTargets,
  kTimestamp,
  kIncr,
  kUtf8String,
  kTextPlainUtf8,
  kText,
  kAtomCount
};
const char* const kAtomNames[kAtomCount] = {
    "CLIPBOARD", "TARGETS", "TIMESTAMP", "INCR", "UTF8_STRING", "text/plain;charset=utf-8", "TEXT"};

// Texts larger than this go by INCR, in pieces of this size: well below the smallest maximum
// request (256 KiB without BIG-REQUESTS), and large enough that a list of names crosses in few.
constexpr size_t kPiece = 64 * 1024;

// One INCR transfer in progress: the requestor deletes the property each time it has read it,
// and the next piece follows; an empty piece ends it.
struct Transfer {
  xcb_window_t requestor;
  xcb_atom_t property;
  xcb_atom_t type;
  size_t offset;
  bool ended;  // the empty piece is written: done once the requestor has deleted it
};

class Owner {
 public:
  Owner(const Xcb& x, xcb_connection_t* c, std::string text)
      : x_(x), c_(c), text_(std::move(text)) {}

  // Makes the window, learns a server time, and takes the clipboard at it. False with `why`.
  bool Take(int screenNumber, std::string* why) {
    xcb_screen_iterator_t screens = x_.setup_roots_iterator(x_.get_setup(c_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) x_.screen_next(&screens);
    if (screens.rem <= 0 || !screens.data) {
      *why = "the X display has no such screen";
      return false;
    }
    xcb_intern_atom_cookie_t cookies[kAtomCount];
    for (int i = 0; i < kAtomCount; ++i) {
      cookies[i] =
          x_.intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    }
    window_ = x_.generate_id(c_);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    x_.create_window(c_, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                     XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    for (int i = 0; i < kAtomCount; ++i) {
      xcb_intern_atom_reply_t* reply = x_.intern_atom_reply(c_, cookies[i], nullptr);
      atoms_[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
      std::free(reply);
      if (atoms_[i] == XCB_ATOM_NONE) {
        *why = std::string("the X server did not name the atom ") + kAtomNames[i];
        return false;
      }
    }
    // The selection must be taken at a real server time, not CurrentTime (requests and the
    // clearing are ordered by it): the time of a change to a property of our own window, here
    // nothing appended to one named TIMESTAMP. (The window has no name: nothing that lists
    // windows by name, as xdotool does, finds it.)
    x_.change_property(c_, XCB_PROP_MODE_APPEND, window_, atoms_[kTimestamp], XCB_ATOM_INTEGER, 32,
                       0, nullptr);
    x_.flush(c_);
    for (;;) {
      xcb_generic_event_t* event = x_.wait_for_event(c_);
      if (!event) {
        *why = "the X server closed the connection";
        return false;
      }
      const bool ours = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                        reinterpret_cast<xcb_property_notify_event_t*>(event)->window == window_;
      if (ours) time_ = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
      std::free(event);
      if (ours) break;
    }
    x_.set_selection_owner(c_, window_, atoms_[kClipboard], time_);
    xcb_get_selection_owner_reply_t* owner =
        x_.get_selection_owner_reply(c_, x_.get_selection_owner(c_, atoms_[kClipboard]), nullptr);
    const bool taken = owner && owner->owner == window_;
    std::free(owner);
    if (!taken) *why = "the X server did not give us the clipboard";
    return taken;
  }

  // Answers requests until another program takes the clipboard or the connection ends.
  void Serve() {
    x_.flush(c_);
    while (xcb_generic_event_t* event = x_.wait_for_event(c_)) {
      const uint8_t type = event->response_type & 0x7f;
      bool done = false;
      if (type == 0) {
        Failed(reinterpret_cast<xcb_generic_error_t*>(event));
      } else if (type == XCB_SELECTION_CLEAR) {
        done =
            reinterpret_cast<xcb_selection_clear_event_t*>(event)->selection == atoms_[kClipboard];
      } else if (type == XCB_SELECTION_REQUEST) {
        Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
      } else if (type == XCB_PROPERTY_NOTIFY) {
        Deleted(*reinterpret_cast<xcb_property_notify_event_t*>(event));
      }
      std::free(event);
      if (done) return;
      x_.flush(c_);
    }
  }

 private:
  bool IsText(xcb_atom_t target) const {
    return target == atoms_[kUtf8String] || target == atoms_[kTextPlainUtf8] ||
           target == atoms_[kText] || target == XCB_ATOM_STRING;
  }

  void Answer(const xcb_selection_request_event_t& request) {
    // Clients from before ICCCM 2 ask with no property: the answer goes into the target's.
    xcb_atom_t property = request.target;
    if (request.property != XCB_ATOM_NONE) property = request.property;
    // A request from before we took the clipboard is for the owner before us (server times
    // are milliseconds that wrap around every 49 days, hence the signed difference).
    const bool early =
        request.time != XCB_CURRENT_TIME && static_cast<int32_t>(request.time - time_) < 0;
    if (early || request.selection != atoms_[kClipboard]) {
      property = XCB_ATOM_NONE;
    } else if (request.target == atoms_[kTargets]) {
      const xcb_atom_t targets[] = {atoms_[kTargets],       atoms_[kTimestamp], atoms_[kUtf8String],
                                    atoms_[kTextPlainUtf8], XCB_ATOM_STRING,    atoms_[kText]};
      x_.change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_ATOM, 32,
                         sizeof targets / sizeof targets[0], targets);
    } else if (request.target == atoms_[kTimestamp]) {
      x_.change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, XCB_ATOM_INTEGER,
                         32, 1, &time_);
    } else if (IsText(request.target)) {
      // TEXT lets the owner choose the encoding: UTF-8, named as such.
      const xcb_atom_t type =
          request.target == atoms_[kText] ? atoms_[kUtf8String] : request.target;
      if (text_.size() <= kPiece) {
        x_.change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, type, 8,
                           static_cast<uint32_t>(text_.size()), text_.data());
      } else {
        // The requestor's property deletions tell us when to write the next piece; a transfer
        // into the same property before it (asked again) is given up.
        Drop(request.requestor, property);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        x_.change_window_attributes(c_, request.requestor, XCB_CW_EVENT_MASK, &events);
        const uint32_t size = static_cast<uint32_t>(std::min<size_t>(text_.size(), UINT32_MAX));
        x_.change_property(c_, XCB_PROP_MODE_REPLACE, request.requestor, property, atoms_[kIncr],
                           32, 1, &size);
        transfers_.push_back(Transfer{request.requestor, property, type, 0, false});
      }
    } else {
      property = XCB_ATOM_NONE;  // MULTIPLE and every other target: refused
    }
    xcb_selection_notify_event_t notify;
    std::memset(&notify, 0, sizeof notify);
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    x_.send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                  reinterpret_cast<const char*>(&notify));
  }

  void Deleted(const xcb_property_notify_event_t& event) {
    if (event.state != XCB_PROPERTY_DELETE) return;
    for (size_t i = 0; i < transfers_.size(); ++i) {
      Transfer& t = transfers_[i];
      if (t.requestor != event.window || t.property != event.atom) continue;
      if (t.ended) {
        Drop(t.requestor, t.property);
        return;
      }
      const size_t piece = std::min(kPiece, text_.size() - t.offset);
      x_.change_property(c_, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8,
                         static_cast<uint32_t>(piece), text_.data() + t.offset);
      t.offset += piece;
      t.ended = piece == 0;
      return;
    }
  }

  // A request on a requestor's window failed: the window is gone, and so is its transfer.
  void Failed(const xcb_generic_error_t* error) {
    for (size_t i = transfers_.size(); i-- > 0;) {
      if (transfers_[i].requestor == error->resource_id) {
        transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }

  // Ends the transfer into (requestor, property), if any, and stops listening to the window's
  // properties once no transfer uses it (the mask is ours alone: the requestor's stays).
  void Drop(xcb_window_t requestor, xcb_atom_t property) {
    bool others = false;
    for (size_t i = transfers_.size(); i-- > 0;) {
      if (transfers_[i].requestor != requestor) continue;
      if (transfers_[i].property == property) {
        transfers_.erase(transfers_.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        others = true;
      }
    }
    if (!others) {
      const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
      x_.change_window_attributes(c_, requestor, XCB_CW_EVENT_MASK, &none);
    }
  }

  const Xcb& x_;
  xcb_connection_t* c_;
  std::string text_;
  xcb_atom_t atoms_[kAtomCount] = {};
  xcb_window_t window_ = 0;
  xcb_timestamp_t time_ = XCB_CURRENT_TIME;
  std::vector<Transfer> transfers_;
};

bool ReadAll(int fd, std::string* text, std::string* why) {
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *why = std::string("cannot read the text: ") + std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    text->append(buffer, static_cast<size_t>(got));
  }
}

// The serving process keeps nothing of the caller's: no terminal, no standard streams (a
// caller reading our output would wait for them to close), no folder held, no other descriptor.
void Detach(int keep) {
  setsid();
  if (chdir("/") != 0) {
    // Nothing to do: the folder we were started in merely stays held.
  }
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = 0; fd < 3; ++fd) {
    if (null >= 0 && fd != keep) dup2(null, fd);
  }
  struct rlimit limit;
  const int top = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                      ? static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 65536))
                      : 1024;
  for (int fd = 3; fd < top; ++fd) {
    if (fd != keep) close(fd);
  }
}

}  // namespace

int RunXClipboardOwner(const char* display) {
  std::string why;
  std::string text;
  if (!ReadAll(0, &text, &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
  }
  Xcb x;
  if (!LoadXcb(&x, &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    return kXClipboardUnavailable;
  }
  int screen = 0;
  if (!display) display = std::getenv("DISPLAY");
  xcb_connection_t* c = x.connect(display, &screen);
  if (x.has_error(c)) {
    std::fprintf(stderr, "cannot open the X display %s\n", display ? display : "(none)");
    x.disconnect(c);
    return kXClipboardUnavailable;
  }
  Owner owner(x, c, std::move(text));
  if (!owner.Take(screen, &why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    x.disconnect(c);
    return 1;
  }
  std::fflush(nullptr);
  const pid_t server = fork();
  if (server < 0) {
    std::fprintf(stderr, "cannot start the process that serves the clipboard: %s\n",
                 std::strerror(errno));
    x.disconnect(c);
    return 1;
  }
  // Both ends by _exit: the X connection is shared, and closing it on one side (or any
  // destructor and exit handler of the caller's) must not touch the other's.
  if (server > 0) _exit(0);
  Detach(x.get_file_descriptor(c));
  owner.Serve();
  _exit(0);
}

}  // namespace listcraft
