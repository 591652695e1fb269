#pragma once

// The repeat dialog's name of the document to build: a field of 64 bytes
// that holds at most 63 and a closing zero. A longer name (titles reach 255
// bytes) is cut before the UTF-8 character that would not fit whole.

namespace iterelle {

void CopyDocumentName(char (&field)[64], const char* name);

} // namespace iterelle
