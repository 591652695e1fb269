/*
 * Composes the row description as text, loads it into a CLayout and then adds the thumbnail item
 * in code. The text fields and the dialog's column titles share the header's position constants,
 * so the two move together.
 */
#include "SpanderaLayout.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutFilterRectItem.h"

namespace spanderalayout {

namespace {

constexpr double kRes = 72.0;
constexpr double kScale = 1.0;
constexpr int32_t kFitRate = 3;

std::string field(const char* name, int left, int width, const char* extra)
{
    std::string text = std::string("<FIELD NAME=\"") + name + "\"\t\tTOP=\"90\"\t\tLEFT=\"" + std::to_string(left) +
                       "\"\t\tWIDTH= \"" + std::to_string(width) +
                       "\"\t\tHEIGHT=\"10\"\t\tFONT_NAME=\"Geneva\"\t\tFONT_SIZE=\"9\"";
    if (*extra)
        text += std::string("\t\t") + extra;
    return text + "\t>";
}

} // namespace

const std::string& RowLayoutText()
{
    static const std::string text =
        "<TITLE\tSTRING=\"Spandera.lyt\"><BODY\tWIDTH=\"326\" HEIGHT=\"105\"\t" + field("Name", kNameLeft, kNameWidth, "") +
        "\t" +
        field("AmountOfGray", kGrayLeft, kReadingWidth, "FORMAT=\"%.2f\"\t\tSUFIX=\"%\"\t\tTEJUST=\"R\"") + "\t" +
        field("Coverage", kCoverageLeft, kReadingWidth, "FORMAT=\"%.2f\"\t\tSUFIX=\"%\"\t\tTEJUST=\"R\"") + ">";
    return text;
}

int16_t CreatePreviewLayout(CLayout& layout, std::vector<NBaseObject*>* items, CPILayerFilterCTNR* chain,
                            int32_t stageIndex, CLayoutFilterRectItem** thumbnail)
{
    // Cleared first, so a failed load leaves the caller with null and no stale pointer.
    if (thumbnail)
        *thumbnail = nullptr;
    const std::string& text = RowLayoutText();
    // The length counts the terminating zero, as the layout reader expects.
    if (const int16_t code = layout.LoadFromStream(text.c_str(), long(text.size() + 1), ""))
        return code;
    // The body is asked for only after the load has succeeded, and the thumbnail needs it as its
    // parent.
    CLayoutBody* body = layout.GetBody();
    if (!body)
        return -1;
    auto* item = new CLayoutFilterRectItem(body->GetMemoryController(), body, items, chain, stageIndex);
    item->SetLeftPix(kRes, 5, kScale);
    item->SetTopPix(kRes, 5, kScale);
    // From 5, a size of 80 ends at 85, above the text line at 90.
    item->SetWidthPix(kRes, 80, kScale);
    item->SetHeightPix(kRes, 80, kScale);
    item->SetFilterRateType(kFitRate);
    item->SetFilterFillRepeat(false);
    item->SetDataIndex(0);
    body->AddItem(item);
    if (thumbnail)
        *thumbnail = item;
    return 0;
}

} // namespace spanderalayout
