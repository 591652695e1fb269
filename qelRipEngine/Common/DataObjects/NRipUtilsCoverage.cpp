// Ink coverage of an image: for every band the share of inked pixels, the
// mean ink in percent and the 256-value histogram, as the text of a small
// "ImageInfo" document the caller frees. Nothing reaches the error handler:
// any failure answers -1 and hands nothing to the caller.

#include "NRipUtils.h"

#include "NRipImageController.h"
#include "NXML.h"
#include "QelVImage.h"

#include <vips/vips.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string shortest(double value)
{
    NString text;
    text.InitWithDoubleFP(value);
    return text.Data(NString::kEncodingUTF8);
}

std::string counters(const unsigned int* histogram)
{
    std::string text;
    text.reserve(256 * 4);
    for (int v = 0; v < 256; ++v) {
        if (v)
            text += ',';
        text += std::to_string(histogram[v]);
    }
    return text;
}

bool isLab(const VipsImage* image)
{
    return image->Type == VIPS_INTERPRETATION_LAB || image->Type == VIPS_INTERPRETATION_LABQ ||
           image->Type == VIPS_INTERPRETATION_LABS || image->Coding == VIPS_CODING_LABQ;
}

// One element per band under a document of its own, set under `key`.
template <class Fill>
bool setList(NXML& document, const char* list, const char* item, size_t bands, Fill fill)
{
    NXML group;
    if (group.Create(list) < 0)
        return false;
    NDataContainerArray items;
    for (size_t b = 0; b < bands; ++b) {
        auto element = std::make_unique<NXML>();
        element->Create(item);
        fill(*element, b);
        items.push_back(element.release());
    }
    return group.InsertObjectsIntoKey(list, items) && document.SetObjectForKey(std::string("ImageInfo.") + list, group);
}

} // namespace

long NRipUtils::_getImageCoverage(const QelVImage& image, unsigned long* size, void** data)
{
    if (!size || !data || !HasPixelData(image))
        return -1;
    try {
        QelVImage second(image);
        if (isLab(second.image()))
            return -1;
        const size_t bands = size_t(second.image()->Bands);
        std::vector<double> quantity(bands), gray(bands);
        std::vector<std::vector<unsigned int>> tables(bands, std::vector<unsigned int>(256, 0));
        std::vector<unsigned int*> histograms;
        for (auto& t : tables)
            histograms.push_back(t.data());
        second.qelCoverage(quantity.data(), gray.data(), histograms.data());

        NXML document;
        if (document.Create("ImageInfo") < 0)
            return -1;
        const bool built =
            setList(document, "Coverages", "Coverage", bands,
                    [&](NXML& e, size_t b) {
                        e.SetAttributesForKey("Coverage", {{"quantity", shortest(quantity[b])},
                                                           {"gray", shortest(gray[b])},
                                                           {"index", std::to_string(b)}});
                    }) &&
            setList(document, "Histograms", "Histogram", bands, [&](NXML& e, size_t b) {
                e.SetValueForKey("Histogram", counters(tables[b].data()));
                e.SetAttributeForKey("Histogram", "index", std::to_string(b));
            });
        if (!built)
            return -1;
        std::ostringstream text;
        if (!document.SaveToStream(text, ~uint64_t(0)))
            return -1;
        const std::string bytes = text.str();
        char* buffer = static_cast<char*>(std::malloc(bytes.size() + 1));
        if (!buffer)
            return -1;
        std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
        *data = buffer;
        *size = bytes.size() + 1;
        return 0;
    } catch (const std::exception&) {
        // The measurement's own error or the document's: the caller only
        // learns that there is no coverage.
        return -1;
    }
}
