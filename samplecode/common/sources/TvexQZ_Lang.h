#pragma once

// The interface language of the product's plug-ins, shared by all of them
// through "General.Languaje" (spelled so) of the shared preference file
// "<product bundle identifier>.xml" in the user's preferences folder.
// Numbers are of the older toolkit numbering (WxLanguage30).
//
// An existing file decides (a missing key leaves the system language); with
// no file a real system language (2 or more) is stored, creating the file,
// and default or unknown stores nothing. The answer may be a language the
// system cannot provide.
//
// The shared file is opened as the process-wide preference file, so the
// call closes (and saves) any preference file that was open: it runs before
// a plug-in opens its own.

#include <string>

int TvexQZ_Lang(int systemLanguage);

// The path of the shared preference file.
std::string TvexQZ_LangFilePath();
