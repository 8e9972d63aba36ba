#include "platform/host.h"
#include "platform/services.h"

namespace listcraft {

Services HostServices(ModuleHandle module) {
  return Services{HostFileSystem(),    HostTextRules(), HostClipboard(), HostProfile(),
                  HostModuleFolders(), module,          HostPathStyle()};
}

Services HostUtf8Services(ModuleHandle module) {
  return Services{HostUtf8FileSystem(), HostUtf8TextRules(), HostUtf8Clipboard(),
                  HostUtf8Profile(),    HostModuleFolders(), module,
                  HostPathStyle()};
}

}  // namespace listcraft
