// The class identifiers of the module's classes, fixed for every build. The registration script
// (resources/listcraft.rgs) and the package's manifest name the same GUIDs; tests hold them
// together.
#pragma once

namespace listcraft {

/// The shell extension: the classic context-menu handler and the ".Listcraft" drop handler.
constexpr const char kListcraftClsidText[] = "{172F472B-9D60-49B1-8F02-48DC64D42520}";

/// The command of Windows 11's own context menu (IExplorerCommand), declared by the package.
constexpr const char kListcraftCommandClsidText[] = "{24FEF444-983F-449A-AFBE-9175F951C22D}";

}  // namespace listcraft
