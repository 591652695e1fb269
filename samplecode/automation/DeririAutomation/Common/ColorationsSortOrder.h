#pragma once

// The order of the colorations list's sort command: true when a goes before
// b. Each coloration's "Name" (empty when missing) splits at its first "-"
// into a key and the decimal number at the start of the rest (leading
// blanks and one sign allowed, reading up to the first other character; 0
// when none, and for a name without a dash). Keys compare byte by byte,
// case-sensitive; equal keys compare by number. Objects that are not
// colorations count as empty names.

class NBaseObject;

bool _sortColorations(NBaseObject* a, NBaseObject* b);
