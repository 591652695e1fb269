// The list rows of the main dialog: the separation row, the filter row and
// the two indexed-colour rows, loaded from their layout texts; the
// selection row carries the selection icon in the middle of its body.
#include "CVaricompRun.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutIconItem.h"
#include "NString.h"

#include <cstring>

namespace {

// The adjacent literals join into one text with no separator, so each tab or space between
// attributes has to stand inside a piece. In the 124 by 31 body the colour box covers 2 to 22 from
// the left, and the name field starts at 28 and ends at 118.
const char kSeparationRow[] = "<TITLE\tSTRING=\"Separacion.lyt\"><BODY\tWIDTH= "
                              "\"124\"\tHEIGHT=\"31\"\t<FILTERCOLOR\t\tNAME=\"ColorBase\""
                              "\t\tTOP=\"5\"\t\tLEFT=\"2\"\t\tWIDTH= "
                              "\"20\"\t\tHEIGHT=\"20\"\t\tBORDER_COLOR=\"#808080\"\t\tBORDER_WIDTH=\"1\""
                              "\t\tBORDER_HEIGHT=\"1\"\t>\t<FIELD\t\tSTRING=\"S-\"\t\tNAME=\"Name\"\t\tTOP="
                              "\"12\"\t\tLEFT=\"28\"\t\tWIDTH= \"90\""
                              "\t\tHEIGHT=\"12\"\t\tFONT_NAME=\"Geneva\"\t\tFONT_SIZE=\"10\"\t>>";
const char kFilterRow[] =
    "<TITLE\tSTRING=\"Filtro separacion.lyt\"><BODY\tWIDTH= \"74\"\tHEIGHT=\"31\"\t<FIELD\t\tSTRING=\"F-\""
    "\t\tNAME=\"Name\"\t\tTOP=\"10\"\t\tLEFT=\"2\"\t\tWIDTH= \"60\"\t\tHEIGHT=\"12\"\t\tFONT_NAME=\"Geneva\""
    "\t\tFONT_SIZE=\"10\"\t>>";
// An 11 by 11 colour box at 2,2 inside a 15 by 15 body leaves 2 units on every side. Both
// indexed-colour rows load this same text.
const char kIndexedRow[] =
    "<TITLE\tSTRING=\"Indexed Color\"><BODY\tWIDTH= \"15\"\tHEIGHT=\"15\"\t<FILTERCOLOR\t\tNAME=\"ColorBase\""
    "\t\tTOP=\"2\"\t\tLEFT=\"2\"\t\tWIDTH=\"11\"\t\tHEIGHT=\"11\"\t>>";

} // namespace

void CVaricompRun::BuildLayouts(void* selectionIcon)
{
    // The order fixes the row indexes: 0 separation, 1 filter, 2 indexed colours, 3 indexed
    // intensities. Row 3 is the one that gets the icon below.
    const char* texts[4] = {kSeparationRow, kFilterRow, kIndexedRow, kIndexedRow};
    for (int i = 0; i < 4; ++i) {
        auto layout = std::make_unique<CLayout>(mMemory.get(), nullptr);
        if (const int16_t code = layout->LoadFromStream(texts[i], long(std::strlen(texts[i])), nullptr))
            throw int32_t(code);
        // A layout is stored only once its text has loaded, so a failure leaves no half-read row
        // behind.
        mLayouts[i] = std::move(layout);
    }
    CLayoutBody* body = mLayouts[3]->GetBody();
    if (!body)
        throw int32_t(-108);
    auto* icon = new CLayoutIconItem(body->GetMemoryController(), body);
    icon->SetFieldName(NString("SeparationSelect"));
    icon->SetIcon(selectionIcon);
    // Integer division applies: for the 15-wide body the left edge is 15 / 2 - 1 = 6, and the top
    // edge comes out as 6 the same way.
    icon->SetLeftPix(72, body->GetWidthPix(72, 1.0, 0) / 2 - 1, 1.0);
    icon->SetTopPix(72, body->GetHeightPix(72, 1.0, 0) / 2 - 1, 1.0);
    icon->SetWidthPix(72, 16, 1.0);
    icon->SetHeightPix(72, 16, 1.0);
    body->AddItem(icon);
}
