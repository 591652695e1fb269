// The coloration colours of a mask separation's items, for the layer that
// shows the masks in colour.

#include "ColorationOptions.h"
#include "NMSeparation.h"

void NMSeparation::ColorationFilterData(ColorationOptions* out) const
{
    if (!out)
        return;
    out->outputs.clear();
    for (const NMSeparationItem* item : _items) {
        ColorOutput output;
        float colour[4] = {};
        item->ColorationRGB(colour);
        for (int c = 0; c < 3; ++c)
            output.rgb[c] = colour[c];
        bool visible = true;
        item->AttributeForKey("Visible", &visible);
        output.visible = visible ? 1 : 0;
        out->outputs.push_back(output);
    }
}
