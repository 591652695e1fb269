// Card files (`crd`) are outside input: the bytes are read as a card file
// from a folder that holds a layout file, so that envelopes whose "PATH="
// names it relative to the card load it. The card is then measured, hit
// tested, copied, rendered without a layer into a small pixel block and
// emptied. Every step must stay inside the bytes it is given.
#include "CCard.h"
#include "CLayoutFilterRectItem.h"
#include "CNewDataController.h"
#include "FuzzImageBlock.h"
#include "FuzzInputFile.h"
#include "UCardFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char kLegend[] = "<HEADER WIDTH=\"100\" HEIGHT=\"24\" <TEXT STRING=\"Card\" TOP=\"4\" LEFT=\"6\" "
                           "WIDTH=\"80\" HEIGHT=\"16\" FONT_SIZE=\"12\">><BODY WIDTH=\"100\" HEIGHT=\"36\" "
                           "<FILTERCOLOR NAME=\"Color\" TOP=\"4\" LEFT=\"6\" WIDTH=\"60\" HEIGHT=\"28\">>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = qelfuzz::WriteInputFile("card_file", "card.crd", data, size);
    if (path.empty())
        return 0;
    // The fixture folder's layout file, beside the card.
    static const bool legend = [&] {
        const std::string folder = path.substr(0, path.rfind('/'));
        const std::string file = folder + "/legend.lyt";
        if (FILE* f = std::fopen(file.c_str(), "wb")) {
            std::fwrite(kLegend, 1, sizeof kLegend - 1, f);
            std::fclose(f);
        }
        return true;
    }();
    (void)legend;

    CNewDataController heap;
    CCard card(&heap, nullptr);
    UCardFile::TBindings bindings;
    bindings.resolution = 144;
    if (UCardFile::ReadFile(&heap, &card, path.c_str(), bindings) != 0)
        return 0;
    card.GetWidthPt(1);
    card.GetHeightPt(1);
    card.GetElementByPosition(10, 10, 1);
    CCard copy(card, true);

    qelfuzz::TImageBlock block;
    card.ShowEmptyArea(1);
    card.FilterSelf(&block.area, &block.image, 3, 0, 1, "", 0, 0, 0);
    copy.Empty();
    return 0;
}
