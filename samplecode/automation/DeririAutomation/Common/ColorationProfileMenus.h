#pragma once

// The popup menus in which the user picks a colour profile, or an ink set,
// for a colour space given as the host's number (0 RGB, 2 CMYK, 3 Lab).
//
// A profile menu starts with the working-profile entry (the plug-in's string
// 16205, " (", the working profile's name, ")"), then the space's profiles
// of the profile list: those held in memory (from documents and
// colorations), then those from files, each group after a separator. An
// ink-set menu (bit 0x4000 of the space) holds the built-in "Generic RGB
// Inkset" (RGB) or "Generic CMYK Inkset" (CMYK), then, after a separator,
// the RIP settings' ink schemes of the space in folder order, the built-in
// names never twice. A separator stands only before a group that has
// entries and follows others. Other spaces give an empty menu.

#include "ADMHandles.h"
#include "NString.h"

#include <qelsdk/SPPlugins.h>

#include <cstddef>
#include <cstdint>

// The working-profile entry's text into the buffer: the whole text when it
// is shorter than the size; otherwise as much of it as fits in size - 4
// bytes, cut before a character that does not fit whole, then "..." and
// the terminating zero. The label is UTF-8 with its byte-order mark, and so
// is the whole text then.
void ColorationWorkingProfileTextInfo(SPPluginRef plugin, int16_t space, char* buffer, size_t size);

// Empties and fills the list, then selects the current name's entry: true
// for an empty name (the first entry selected) or a name found; false, the
// first entry selected, for a name the menu does not hold.
bool ColorationFillColorProfileMenu(IADMList list, SPPluginRef plugin, int16_t space, const NString& current);
