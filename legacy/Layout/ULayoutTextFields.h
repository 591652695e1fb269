#pragma once

// Texts between layout fields and the older colorations model. The older
// classes hold length-prefixed texts (at most 255 bytes) that begin with
// the byte-order mark of their encoding; texts written from a field are
// UTF-8 with its mark, cut at a character boundary to fit.

#include "NString.h"

#include <array>

class CColoration;
class CLayoutFieldItem;

namespace ULayoutTextFields {

using TPascal = std::array<unsigned char, 256>;

// The field's text as UTF-8.
NString FieldText(const CLayoutFieldItem& element);
// The field's cropped text (what the field shows) as UTF-8.
NString CroppedText(const CLayoutFieldItem& element);
// A length-prefixed UTF-8 text with its mark, at most 255 bytes.
TPascal ToPascal(const NString& text);
// A length-prefixed text of `size` bytes at most (the length byte
// included); a length past them is cut to what is there.
NString FromPascal(const unsigned char* pascal, size_t size);

// A colour text from outside ("v,v,v,v") into the four bytes: never more
// values than fit; a piece that is no number ends the reading, the values
// before it kept and the rest 0.
void ColourBytes(const NString& text, unsigned char (&colour)[4]);

NString Name(const CColoration& coloration);
NString Comments(const CColoration& coloration);
void SetName(CColoration& coloration, const CLayoutFieldItem& element);
void SetComments(CColoration& coloration, const CLayoutFieldItem& element);

} // namespace ULayoutTextFields
