#pragma once

// The repeat preview plug-in's identity texts. The getters of
// PlugInIdentity.h give "Qz Repeat View" (display name: alert and dialog
// title, preference file), "qèl Orvanti" (the former display name, whose
// preference file is taken over), "Quorvex Software" (the vendor's folder
// of the preference file and the profile list) and "Pavona", each after
// the UTF-8 byte-order mark.

#include "PlugInIdentity.h"

#include <cstddef>
#include <string>

class CStPrefFileXML;

// "Qz Repeat View", the name of the history step inside the preview
// document, and "qelRep " (with its closing blank), the prefix of the
// preview document's name: unmarked and zero-terminated into the caller's
// buffer of `size` bytes; nothing when it does not fit.
void TilerunModuleNameVendor(char* buffer, size_t size);
void TilerunDocPrefixVendor(char* buffer, size_t size);

// The plug-in's preference file ("Qz Repeat View.xprf" in the vendor's
// folder), taking over the file of the former name ("qèl Orvanti.xprf")
// when only that one exists; the caller deletes it.
CStPrefFileXML* OpenTilerunPreferences();

// A text without its leading byte-order mark.
std::string TilerunUnmarked(const std::string& text);
