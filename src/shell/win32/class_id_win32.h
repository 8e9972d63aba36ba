// The module's class identifier as the platform's GUID (the same value as kListcraftClsidText).
#pragma once

#include <windows.h>

#include "shell/class_id.h"

namespace listcraft {

// {172F472B-9D60-49B1-8F02-48DC64D42520}
constexpr CLSID kListcraftClsid = {
    0x172F472B, 0x9D60, 0x49B1, {0x8F, 0x02, 0x48, 0xDC, 0x64, 0xD4, 0x25, 0x20}};

}  // namespace listcraft
