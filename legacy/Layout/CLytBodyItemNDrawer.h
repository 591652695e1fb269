#pragma once

// CLytBodyItemNDrawer: the drawer of one body cell of a layout in a view
// item: the body filled for record 0 and repeated across the update
// rectangle (in pixels of the layout at the record's scale), each element
// clipped to its own rectangle in the item colour, then the cell framed in
// the frame colour (one unit wide). Without a body, or one of no elements,
// it draws nothing; when the fill fails it draws only the frame's corner.
//
// Colours (16 bits a component): the first (white unless given; kept, not
// drawn), the frame and the item colour (black unless given). With a
// disabled colour, an item that shows in it keeps it: its owner paints the
// items the user may not edit so.

#include "CLytNDrawer.h"

struct TLytBodyItemContext {
    CLayout* layout;
    CLayoutFillData* filler;
    double scale;
};

class CLytBodyItemNDrawer : public CLytNDrawer {
public:
    explicit CLytBodyItemNDrawer(const NRGBColor* first = nullptr, const NRGBColor* frame = nullptr,
                                 const NRGBColor* item = nullptr, const NRGBColor* disabled = nullptr);
    int16_t UpdateDraw(const NRect<long>& rect, NDrawer* drawer, void* context) override;

private:
    NRGBColor _first{65535, 65535, 65535};
    NRGBColor _frame{0, 0, 0};
    NRGBColor _item{0, 0, 0};
    bool _keepsDisabled = false;
    NRGBColor _disabled{0, 0, 0};
};
