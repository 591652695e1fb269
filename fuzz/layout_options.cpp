// The options of layout elements come from layout files: every element kind
// reads them from the same text, the field item's formats are used on its
// values, and the values' delimited text form is read back from outside
// bytes. Every reader must stay inside the bytes it is given.
#include "CCard.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFilterRectItem.h"
#include "CLayoutHeader.h"
#include "CLayoutItem.h"
#include "CLayoutRules.h"
#include "CLayoutTextItem.h"
#include "CNewDataController.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const long length = long(size);
    CNewDataController heap;

    CLayoutBody body(&heap, nullptr);
    body.LoadOptionsFromStream(text.data(), length, "");
    CLayoutHeader header(&heap, nullptr);
    header.LoadOptionsFromStream(text.data(), length, "");
    CLayoutRules rules(&heap, nullptr);
    rules.LoadOptionsFromStream(text.data(), length, "");

    auto* item = new CLayoutItem(&heap, &body);
    item->LoadOptionsFromStream(text.data(), length, "");
    body.AddItem(item);
    // A card and its filter rectangle read the options of card files.
    CCard card(&heap, nullptr);
    card.LoadOptionsFromStream(text.data(), length, "");
    CLayoutFilterRectItem rect(&heap, &card, nullptr, nullptr, -1);
    rect.LoadOptionsFromStream(text.data(), length, "");
    rect.CalculateLayoutFilterRectItem(1.0, 300, 200);
    auto* label = new CLayoutTextItem(&heap, &body);
    label->LoadOptionsFromStream(text.data(), length, "");
    body.AddItem(label);

    // One field of each type reads the options and formats a value with them.
    for (uint8_t type : {2, 3, 4, 5, 8, 9, 12, 13, 16, 17, 19, 90, 91, 200}) {
        auto* field = new CLayoutFieldItem(&heap, &body);
        field->LoadOptionsFromStream(text.data(), length, "");
        field->SetFieldType(type);
        field->SetField(NString(text.substr(0, 64), 4));
        field->SetFieldAsLong(-12345);
        field->SetFieldAsULong(4000000000u);
        field->SetFieldAsDouble(-1.0e300);
        field->SetFieldAsDate(0xFFFFFFFFu);
        field->SetFieldAsTime(0xFFFFFFFFu);
        field->SetFieldAsString(NString(text.substr(0, 300), 4));
        field->SetFieldAsBoolean(true);
        field->SetFieldType(type);
        field->SetFieldBlank();
        body.AddItem(field);
    }

    // The delimited values: written and read back, then read from the input.
    std::string values(size_t(body.GetStreamSizeASCII()), '\0');
    body.SaveToStreamASCII(values.data());
    body.LoadFromStreamASCII(values.data(), long(values.size()));
    body.LoadFromStreamASCII(text.data(), length);
    return 0;
}
