// The copy operation: a selection and a pattern in, one text on the clipboard out.
#pragma once

#include <cstddef>

#include "platform/drop_list.h"
#include "platform/services.h"

namespace listcraft {

/// Builds the list from `drop`, applies a leading ordering directive, expands the rest of the
/// pattern for every entry in list order, joins the texts with nothing between them and hands
/// the result to the clipboard of `services`. True when the clipboard took the text. False, with
/// the clipboard untouched, for a null or empty pattern (the drop list is then not read), an empty
/// selection, no memory, or an entry whose attributes cannot be read; otherwise whatever the
/// clipboard answers. A pattern that is only a directive gives the empty text.
bool CopyFileNames(const Services& services, DropList& drop, const char* pattern);

/// Reallocates the C heap block `block` (null: a new block) to `newSize` bytes with its contents
/// kept. Returns the block, or null after freeing the old one.
char* GrowBuffer(char* block, size_t newSize);

}  // namespace listcraft
