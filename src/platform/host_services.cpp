#include "platform/host.h"
#include "platform/services.h"

namespace listcraft {

Services HostServices(ModuleHandle module) {
  return Services{HostFileSystem(),    HostTextRules(), HostClipboard(), HostProfile(),
                  HostModuleFolders(), module,          HostPathStyle()};
}

}  // namespace listcraft
