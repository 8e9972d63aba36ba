// The class identifier of the module's one class, fixed for every build. The registration
// script (resources/listcraft.rgs) names the same GUID; a test holds the two together.
#pragma once

namespace listcraft {

constexpr const char kListcraftClsidText[] = "{172F472B-9D60-49B1-8F02-48DC64D42520}";

}  // namespace listcraft
