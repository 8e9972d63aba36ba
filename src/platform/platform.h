// The services the engine reaches, bundled so that one value selects the host or the fakes.
#pragma once

#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/text_rules.h"

namespace listcraft {

struct Platform {
  FileSystem* files;
  TextRules* text;
  PathStyle pathStyle;
};

/// The real services of the platform this is built for.
inline Platform HostPlatform() {
  return Platform{&HostFileSystem(), &HostTextRules(), HostPathStyle()};
}

}  // namespace listcraft
