#pragma once

// Texts the plug-ins hand the host carry UTF-8 byte-order marks: at the
// start (their index strings and paths are marked so) and inside (a marked
// text joined to another, an alert's string and its error number). A mark
// is invisible noise on a terminal and a stray character in a file name,
// so the host takes every one out where a plug-in's text leaves it for
// either; the journal keeps the texts as they came.

#include <string>

namespace qelhost {

// The text with every UTF-8 byte-order mark (EF BB BF) taken out.
std::string withoutByteOrderMarks(std::string text);

} // namespace qelhost
