#include "engine/win32/copy_win32.h"

namespace listcraft {

HdropList::HdropList(HDROP drop, TextRules& text)
    : lock_(reinterpret_cast<HGLOBAL>(drop)), names_(lock_.data(), lock_.size(), text) {}

}  // namespace listcraft
