#pragma once

// The card every coloration gets in the colorations list, and the preview
// canvas of each preview mode.
//
// The card is a colour layout read from a fixed template (a body 124 x 130
// pixels with one field "Name"), to which the run adds, in pixels at 72
// dots per inch and scale 1: the design preview (5, 5, 114 x 65) drawn
// through the coloration filter of the preview's layer chain, one 12 x 12
// swatch per coloration item in rows of 13-pixel cells (the first row at
// top 75, each further row 14 lower and pushing the name down by 14; full
// rows centred, a short first row starting at 5), and four 16 x 16 marks:
// locked (bottom right), local, remote and older binary (top right). The
// body ends 16 pixels under the name's top.
//
// Preview modes: 0 the whole document (a canvas without bounds, one million
// pixels each way), 1 the repeat preview (the repeat tile record's canvas
// as stored), 2 one repeat tile at the origin.

#include "qelRapport.h"
#include "qelTypes.h"

#include <cstdint>

class CLayout;
class CLayoutFilterRectItem;
class CLayoutIconItem;
class CPILayerFilterCTNR;
class NColorations;

namespace colorationscard {

// The template handed to the layout reader: 162 characters and a zero.
extern const char kTemplate[163];
// The built-in colour-item layout: 473 characters and a zero.
extern const char kChannelLayout[474];

struct TPictures {
    void* padlock = nullptr;
    void* folder = nullptr;
    void* world = nullptr;
    void* version = nullptr;
};

struct TItems {
    CLayoutFilterRectItem* preview = nullptr;
    CLayoutIconItem* lock = nullptr;
    CLayoutIconItem* local = nullptr;
    CLayoutIconItem* remote = nullptr;
    CLayoutIconItem* binary = nullptr;
};

// Reads the template into the layout and adds the preview, `swatches`
// swatches and the four marks (owned by the layout; the pictures are not).
// Answers 0 or the reader's code, in which case nothing was added.
// Another template text may be given (the body's "Name" field is optional:
// without it the body is 16 high).
int16_t Build(CLayout& layout, NColorations* colorations, CPILayerFilterCTNR* filters, int32_t filterIndex,
              int swatches, const TPictures& pictures, TItems& items, const char* text = kTemplate,
              long length = long(sizeof kTemplate));

// The swatches in a row of a body `width` pixels wide (at least 1).
int SwatchesPerRow(long width);

// The canvas of a preview mode; answers its bottom.
int32_t PreviewSizeByMode(int32_t mode, const qelTypes::TVRapportInfo& rapport, qelTypes::VRect& rect);

} // namespace colorationscard
