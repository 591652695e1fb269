#pragma once

// A "file:" URL that a ticket gives where a path is meant (a Source's "URL"
// written as a browser or a file manager copies it): "file:///work/a.tif",
// "file://localhost/work/a.tif" and "file:/work/a.tif" all name the local
// path "/work/a.tif", its %XX escapes decoded ("%20" a blank). Only a name
// that begins "file:/" (any case) is such a URL; any other is a name as it
// is, a ":" in it part of the name. A URL of another host, one whose path
// is not absolute, or one with a bad or NUL escape names no file of this
// machine and is refused in words. A name that begins with another scheme
// and "://" ("http://host/a.png", "ftp://...") is a URL of a kind the engine
// does not read (it reads files only), refused as such rather than read as
// a path.

#include <string>

namespace NRipFileUrl {

// Whether `text` is written as a file URL.
bool IsFileUrl(const std::string& text);

// The scheme ("http") when `text` is written as a URL of another scheme
// than "file:", else empty.
std::string OtherScheme(const std::string& text);

// The local path `url` (a file URL) names; false with the reason ("names
// the host server, not this machine") when it names none.
bool LocalPath(const std::string& url, std::string& path, std::string& reason);

} // namespace NRipFileUrl
