#pragma once

// The repeat plug-in's identity texts and those of the rapport plug-in,
// whose preference file it reads. The getters of PlugInIdentity.h give
// "Qz Repeat" (display name: alert title, preference file, history step,
// preview folder), "qèl Iterandor" (the former display name), "Quorvex
// Software" (the vendor's folder) and "Pavona" (the family folder of the
// preview image), each after the UTF-8 byte-order mark.

#include "PlugInIdentity.h"

#include <cstddef>
#include <string>

class CStPrefFileXML;

// The new document's prefix "R-" with its NUL (no mark) into the caller's
// buffer of `size` bytes; nothing when it does not fit.
void VendorIterelleDocPrefix(char* buffer, size_t size);

// The rapport plug-in: "Qz Rapport" and its vendor, marked; its event
// string is the given text followed by "Tvex", a blank and "Qz Rapport".
void VendorGetTessoloName(std::string& name);
void VendorGetTessoloVendor(std::string& vendor);
void VendorGetTessoloUniqueString(std::string& text);

// The rapport plug-in's preference file ("Qz Rapport.xprf" in its vendor's
// folder) opened as the current preference file; the caller deletes it.
CStPrefFileXML* GetTessoloPreferences();

// The plug-in's own preference file ("Qz Repeat.xprf" in the vendor's
// folder), taking over the file of the former name ("qèl Iterandor.xprf")
// when only that one exists; the caller deletes it. A take-over that fails
// is told on the standard error and the new file is opened all the same.
CStPrefFileXML* OpenIterellePreferences();

// A text without its leading byte-order mark.
std::string IterelleUnmarked(const std::string& text);
