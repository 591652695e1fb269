// A coloration read from outside fills a card: whatever its items,
// attributes, textures and information entries hold, every field of every
// kind fills and writes back within its own storage, for each repetition and
// for the mask sheet.
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillFromNColoration.h"
#include "CLayoutFilterColorItem.h"
#include "CLayoutGradientItem.h"
#include "CNewDataController.h"
#include "FuzzSupport.h"
#include "NColoration.h"
#include "ULayoutFiller.h"

#include <cstddef>
#include <cstdint>

namespace {

struct TField {
    const char* name;
    uint8_t type;
    // Selects the class built for the row; the type number is set on the item separately.
    int kind; // 0 field item, 1 filter colour item, 2 gradient item
};

// Some names appear twice with another type or class, such as Name as 19 in a field item and 102
// in a filter colour item, so one entry of the coloration is filled into different kinds of
// storage.
constexpr TField kFields[] = {
    {"Color", 100, 1},
    {"FullColor", 102, 1},
    {"Gradient", 107, 2},
    {"FullGradient", 123, 2},
    {"Name", 19, 0},
    {"Name", 102, 1},
    {"Swatch", 130, 1},
    {"Ramp", 141, 2},
    {"Visible", 2, 0},
    {"LockEdit", 2, 0},
    {"ChannelNo", 4, 0},
    {"Opacity", 4, 0},
    {"Method", 4, 0},
    {"Method", 19, 0},
    {"Comments", 19, 0},
    {"__Order", 13, 0},
    {"Texture", 91, 0},
    {"CurveName", 19, 0},
    {"Count", 9, 0},
    {"Ratio", 12, 0},
    {"__CLR_ITM_1_Color", 100, 1},
    {"__CLR_CountActiveItems", 9, 0},
    {"__CLR_ColorProfile", 19, 0},
    {"__USR_CLR_Note", 19, 0},
    {"__SYS_Date", 16, 0},
    {"__DOC_Name", 19, 0},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelfuzz::SilenceErrorHandler();

    // No load result is checked here, so the fills below also run on whatever object comes out of
    // damaged or empty input.
    NColoration coloration(reinterpret_cast<const char*>(data), static_cast<unsigned>(size), nullptr, nullptr,
                           0, nullptr);
    CNewDataController heap;
    CLayoutBody body(&heap, nullptr);
    for (const TField& f : kFields) {
        // Any kind other than 0 or 1 builds a gradient item.
        CLayoutFieldItem* field = f.kind == 0   ? new CLayoutFieldItem(&heap, &body)
                                  : f.kind == 1 ? new CLayoutFilterColorItem(&heap, &body, nullptr)
                                                : new CLayoutGradientItem(&heap, &body);
        field->SetFieldName(NString(f.name));
        field->SetFieldType(f.type);
        body.AddItem(field);
    }
    // Both fillers are given the address of the same coloration, which is declared earlier and
    // therefore outlives them.
    CLayoutFillFromNColoration filler(&coloration);
    CLayoutFillMaskFromNColoration mask(&coloration);
    // Index runs from -1 to 3, with three fills each, so the one body is filled fifteen times.
    // Every fill after the first starts from fields that already hold the values of the previous
    // one, which also tests replacing stored data.
    for (int32_t index = -1; index < 4; ++index) {
        filler.FillData(index, &body, 0);
        filler.FillData(index, &body, 1);
        mask.FillData(index, &body, 0);
    }
    // The static fillers come last, on the same used body; apart from the body, the coloration is
    // the only object they receive.
    ULayoutFillerNInformation::FillLayout(&body, nullptr, &coloration, nullptr, nullptr, nullptr);
    ULayoutFillerNInformation::FillData(&body, &coloration, nullptr, nullptr, nullptr);
    return 0;
}
