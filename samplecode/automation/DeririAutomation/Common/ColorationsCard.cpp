/*
 * Turns a template text into one coloration card: Build loads the text into the layout, then adds
 * the preview, the swatches and the four marks at pixel positions computed from the body's width.
 * Each extra swatch row pushes the name field down, and the name's final top sets the body height
 * and with it the place of the lock mark, so the swatches have to be laid out before the marks.
 * PreviewSizeByMode stands apart and only works out a canvas rectangle.
 */
#include "ColorationsCard.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutFilterRectItem.h"
#include "CLayoutIconItem.h"
#include "ULayoutFieldName.h"

#include <cstring>
#include <string>

namespace colorationscard {

// The array size is the text plus its closing zero, and Build's default length is the sizeof of
// this array. After an edit the number must match again: a longer text does not compile, and a
// shorter one is padded with zeros that count in the length.
const char kTemplate[163] =
    "<TITLE\tSTRING=\"Coloration\">"
    "<BODY\tWIDTH=\"124\"\tHEIGHT=\"130\"\t"
    "<FIELD\t\tNAME=\"Name\"\t\tTOP=\"111\"\t\tLEFT=\"5\"\t\tWIDTH=\"114\"\t\tHEIGHT=\"11\""
    "\t\tFONT_NAME=\"Geneva\"\t\tFONT_SIZE=\"9\"\t>>";

const char kChannelLayout[474] =
    "<TITLE\tSTRING=\"Channel extended\">"
    "<BODY\tWIDTH=\"100\"\tHEIGHT=\"110\""
    "\t<FILTERCOLOR\t\tNAME=\"Color\"\t\tTOP=\"0\"\t\tLEFT=\"0\"\t\tWIDTH=\"100\"\t\tHEIGHT=\"60\"\t>"
    "\t<FIELD\t\tNAME=\"ChannelName\"\t\tTOP=\"68\"\t\tLEFT=\"5\"\t\tWIDTH=\"90\"\t\tHEIGHT=\"11\""
    "\t\tFONT_NAME=\"Geneva\"\t\tFONT_SIZE=\"9\"\t>"
    "\t<FIELD\t\tNAME=\"Name\"\t\tTOP=\"80\"\t\tLEFT=\"5\"\t\tWIDTH=\"90\"\t\tHEIGHT=\"11\""
    "\t\tFONT_NAME=\"Geneva\"\t\tFONT_SIZE=\"9\"\t\tFONT_STYLE=\"BOLD\"\t>"
    "\t<FIELD\t\tNAME=\"Library\"\t\tTOP=\"92\"\t\tLEFT=\"5\"\t\tWIDTH=\"90\"\t\tHEIGHT=\"11\""
    "\t\tFONT_NAME=\"Geneva\"\t\tFONT_SIZE=\"9\"\t>"
    ">";

namespace {

constexpr double kRes = 72.0;
constexpr double kScale = 1.0;

// Every position in this card goes through here, so the pixel numbers in Build all share one
// resolution and scale.
void place(CLayoutElement& item, long left, long top, long width, long height)
{
    item.SetLeftPix(kRes, left, kScale);
    item.SetTopPix(kRes, top, kScale);
    item.SetWidthPix(kRes, width, kScale);
    item.SetHeightPix(kRes, height, kScale);
}

// Finds the field by its name and not by its place, so a template may hold other items before it.
// The answer is null when no field is called "Name", and Build has to cope with that.
CLayoutFieldItem* nameItem(const CLayoutBody& body)
{
    for (int i = 0; i < body.CountItems(); ++i) {
        auto* field = dynamic_cast<CLayoutFieldItem*>(body.GetItem(i));
        if (!field)
            continue;
        char name[ULayoutFieldName::kNameSize] = {};
        field->GetFieldName(name, sizeof name);
        ULayoutFieldName::DropMark(name);
        if (std::strcmp(name, "Name") == 0)
            return field;
    }
    return nullptr;
}

// The body's layout owns the new item once AddItem has it; the returned pointer is only for
// finding the mark again.
CLayoutIconItem* mark(CLayoutBody& body, const char* field, void* picture, long left, long top)
{
    auto* icon = new CLayoutIconItem(body.GetMemoryController(), &body);
    icon->SetFieldName(NString(field));
    icon->SetIcon(picture);
    place(*icon, left, top, 16, 16);
    body.AddItem(icon);
    return icon;
}

} // namespace

// Starts from the count of bare 12-pixel swatches and steps down until the 13-pixel cells plus one
// closing pixel fit. For a width of 124 the start is 10, but 13 * 10 + 1 = 131 is too wide, so the
// answer is 9 with 118 pixels.
int SwatchesPerRow(long width)
{
    int n = int(width / 12);
    while (n > 1 && 13L * n + 1 > width)
        --n;
    // A body too narrow for one cell still shows one swatch a row.
    return n < 1 ? 1 : n;
}

int16_t Build(CLayout& layout, NColorations* colorations, CPILayerFilterCTNR* filters, int32_t filterIndex,
              int swatches, const TPictures& pictures, TItems& items, const char* text, long length)
{
    // Cleared before the load, so a failed load leaves null pointers and not those of an earlier
    // card.
    items = TItems();
    if (const int16_t code = layout.LoadFromStream(text, length, ""))
        return code;
    CLayoutBody* body = layout.GetBody();
    CLayoutFieldItem* name = nameItem(*body);

    auto* preview =
        new CLayoutFilterRectItem(body->GetMemoryController(), body, colorations, filters, filterIndex);
    preview->SetDataKind(CLayoutFilterRectItem::kColorationCollection);
    place(*preview, 5, 5, 114, 65);
    preview->SetFilterRateType(3);
    preview->SetFilterFillRepeat(false);
    preview->SetDataIndex(0);
    body->AddItem(preview);
    items.preview = preview;

    const long width = body->GetWidthPix(kRes, kScale, 0);
    long nameTop = 92;
    if (name)
        name->SetTopPix(kRes, nameTop, kScale);
    const int perRow = SwatchesPerRow(width);
    const long rowWidth = 13L * perRow + 1;
    const long x0 = width / 2 - rowWidth / 2;
    // With the template's width of 124 a row is 118 wide and x0 is 62 - 59 = 3. Nine or more
    // swatches start there, fewer start at 5. Later rows use x0 even when they are not full.
    long rowStart = swatches >= perRow ? x0 : 5;
    long top = 75;
    for (int k = 0; k < swatches; ++k) {
        const int inRow = k % perRow;
        // The test on k keeps the first swatch from opening a second row. With 20 swatches the row
        // changes at k = 9 and k = 18, so top goes from 75 to 103 and nameTop from 92 to 120.
        if (k > 0 && inRow == 0) {
            rowStart = x0;
            top += 14;
            nameTop += 14;
            if (name)
                name->SetTopPix(kRes, nameTop, kScale);
        }
        auto* swatch = new CLayoutFilterColorItem(body->GetMemoryController(), body, nullptr);
        swatch->SetFieldName(NString("__CLR_ITM_" + std::to_string(k) + "_Color"));
        place(*swatch, rowStart + 13L * inRow + 1, top, 12, 12);
        body->AddItem(swatch);
    }
    // The height follows the name's final top: 92 + 16 = 108 for a single row, 136 for three rows.
    const long height = name ? name->GetTopPix(kRes, kScale) + 16 : 16;
    body->SetHeightPix(kRes, height, kScale);

    items.lock = mark(*body, "LockEdit", pictures.padlock, width - 12, height - 16);
    items.local = mark(*body, "LocalLocation", pictures.folder, width - 15, 4);
    items.remote = mark(*body, "RemoteLocation", pictures.world, width - 16, 4);
    items.binary = mark(*body, "BinaryLocation", pictures.version, width - 16, 4);
    return 0;
}

int32_t PreviewSizeByMode(int32_t mode, const qelTypes::TVRapportInfo& rapport, qelTypes::VRect& rect)
{
    if (mode == 2) {
        const qelTypes::VRect& tile = rapport.rapportRect;
        rect = {0, 0, tile.bottom - tile.top, tile.right - tile.left};
    } else if (mode == 1) {
        rect = rapport.finalRect;
    } else {
        // Any mode other than 1 and 2 lands here, unknown values included. In mode 2 above only
        // the tile's size counts: a tile with top 10, left 20, bottom 110, right 220 becomes 0, 0,
        // 100, 200 and the answer is 100.
        rect = {-1000000, -1000000, 1000000, 1000000};
    }
    return rect.bottom;
}

} // namespace colorationscard
