#pragma once

// The name fields of the settings streams kept with documents: fixed areas
// that hold either a length byte and the characters (older streams, Mac
// Roman unless the characters begin with the UTF-8 byte-order mark) or
// zero-terminated bytes (the mark first when the text is UTF-8). Texts are
// cut to their field at a character boundary, so a UTF-8 name never ends in
// half a character.

#include "NString.h"

#include <cstddef>
#include <string>

class CSerializer;
class CStreamCursor;

namespace USettingsText {

// The text's bytes as DataBOM gives them, cut to at most `maxBytes` (the
// mark counts); a UTF-8 text is cut before the character that does not fit.
std::string Cut(const NString& text, size_t maxBytes);
// The text read as a byte string (mark detection as NString does), kept
// within `maxBytes` of its DataBOM form.
NString Limited(const std::string& bytes, size_t maxBytes);
// A length-prefixed string of at most `maxChars` characters: the first byte
// the length, then the characters, cut at a character boundary when the
// characters begin with the UTF-8 mark. The source holds `sourceSize` bytes
// (its length byte included); a length past them is cut to what is there.
void CutPascal(const unsigned char* source, unsigned char* destination, size_t maxChars,
               size_t sourceSize = 256);

// Writes the text into a field of `fieldSize` bytes: zero-terminated (at most
// fieldSize - 1 bytes of text) and zero-padded.
void PutTerminated(char* field, size_t fieldSize, const NString& text);
// A name's bytes as a stream field held them, made the text that saves and
// loads back unchanged: the bytes up to the first zero byte (where the
// zero-terminated form ends), every byte-order mark at their start removed
// (the first one says the encoding), in a UTF-8 name each byte that does not
// begin a UTF-8 character replaced by U+FFFD, and the whole kept within
// `maxBytes` of its DataBOM form as Limited keeps it.
NString Name(const std::string& bytes, size_t maxBytes);
// Reads a zero-terminated field of `fieldSize` bytes (the text ends at the
// first zero byte or the field's end) as a Name of at most `maxBytes`.
NString TakeTerminated(CStreamCursor& in, size_t fieldSize, size_t maxBytes);
// Reads a length-prefixed field of `fieldSize` bytes as a Name of at most
// `maxBytes`; a length byte past the field is cut to what the field holds.
NString TakePascal(CStreamCursor& in, size_t fieldSize, size_t maxBytes);

// Writes `count` zero bytes (a reserved area).
void PutZeros(CSerializer& out, int count);

// Copies the DataBOM bytes and a terminator when they are shorter than the
// buffer; otherwise leaves the buffer as it was. A null buffer or size 0:
// nothing.
void CopyOut(const NString& text, char* buffer, size_t size);

} // namespace USettingsText
