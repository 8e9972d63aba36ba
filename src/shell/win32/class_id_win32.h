// The module's class identifiers as the platform's GUIDs (the same values as shell/class_id.h).
#pragma once

#include <windows.h>

#include "shell/class_id.h"

namespace listcraft {

// {172F472B-9D60-49B1-8F02-48DC64D42520}
constexpr CLSID kListcraftClsid = {
    0x172F472B, 0x9D60, 0x49B1, {0x8F, 0x02, 0x48, 0xDC, 0x64, 0xD4, 0x25, 0x20}};

// {24FEF444-983F-449A-AFBE-9175F951C22D}
constexpr CLSID kListcraftCommandClsid = {
    0x24FEF444, 0x983F, 0x449A, {0xAF, 0xBE, 0x91, 0x75, 0xF9, 0x51, 0xC2, 0x2D}};

}  // namespace listcraft
