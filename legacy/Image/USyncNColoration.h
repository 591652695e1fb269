#pragma once

// Readers of a colour library record carried in a CDataContainer: the
// record's colour or gradient at an index (counted from 1 among the
// elements of the same tag with id 0, in container order) back into the
// colour model.
//
// At an index an object of the running process ('cPTR' a colour, 'gPTR' a
// gradient) goes before the XML text ('cXML', 'gXML'). The object element
// holds exactly the 8 bytes of a UFlavorObjects token of a live object of
// that kind; anything else is no object, and the XML at the index is read
// instead. Bytes from a file or another source never become an address.
// The XML text ends at its first zero byte or at the end of its element,
// whichever comes first.
//
// Text that is not well-formed XML throws the parser's exception of the
// NException family, with the container unlocked again. The field type is
// not read.

class CDataContainer;
class NColor;
class NGradient;

class USyncNColoration {
public:
    USyncNColoration() = delete;

    // True when the colour was set from the element at the index; false,
    // the colour untouched, when there is none.
    static bool GetColorByField(unsigned char fieldType, CDataContainer* container, int index,
                                NColor* colour);
    static bool GetGradientByField(unsigned char fieldType, CDataContainer* container, int index,
                                   NGradient* gradient);
};
