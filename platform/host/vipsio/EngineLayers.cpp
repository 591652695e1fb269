/*
 * Packs a document into a byte string and, on opening, takes its layers back from that string if
 * they still describe the flat pixels. Every check in the restore runs before the first assignment
 * to the opened document, so a refusal leaves it as it was.
 */
#include "EngineLayers.h"

#include "HostError.h"
#include "io/DocumentIO.h"

#include <glib.h>

namespace qelhost {

namespace {

bool samePixels(const Plane& a, const Plane& b, uint32_t tolerance)
{
    if (a.width != b.width || a.height != b.height || a.depth != b.depth)
        return false;
    if (tolerance == 0)
        return a.bytes == b.bytes;
    // Samples may differ by up to the tolerance, inclusive.
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x) {
            const uint32_t u = a.sample(x, y), v = b.sample(x, y);
            // Subtracts the smaller from the larger, as unsigned 3 - 5 would wrap to a huge
            // difference.
            if ((u > v ? u - v : v - u) > tolerance)
                return false;
        }
    return true;
}

} // namespace

std::string layersBlockOf(const Document& doc)
{
    // The document is const, so the parts to leave out are cleared on a clone.
    std::unique_ptr<Document> copy = doc.clone();
    copy->resources.clear();
    copy->path.clear();
    return qhdBytes(*copy);
}

bool restoreLayers(Document& opened, const std::string& block, uint32_t tolerance)
{
    std::unique_ptr<Document> saved;
    try {
        saved = documentFromQhd(block);
    } catch (const HostError& e) {
        g_log("qelhost", G_LOG_LEVEL_MESSAGE, "the layers kept in the file do not read (%s); it opens flat",
              e.what());
        return false;
    }
    // Shape comes first: the loops below index the opened document's planes by the saved one's
    // counts.
    bool same = saved->width == opened.width && saved->height == opened.height &&
                saved->mode == opened.mode && saved->depth == opened.depth &&
                saved->channelCount() == opened.channelCount();
    if (same) {
        const std::vector<PlanePtr> merged = saved->merged();
        for (size_t c = 0; same && c < merged.size(); ++c)
            same = samePixels(*merged[c], *opened.layers.front().planes[c], tolerance);
        for (size_t a = 0; same && a < saved->alphas.size(); ++a)
            same = saved->alphas[a].plane &&
                   samePixels(*saved->alphas[a].plane, *opened.alphas[a].plane, tolerance);
    }
    if (!same) {
        g_log("qelhost", G_LOG_LEVEL_MESSAGE,
              "the layers kept in the file no longer match its pixels; it opens flat");
        return false;
    }
    // The id counters move along with the layers and channels they belong to.
    opened.layers = std::move(saved->layers);
    opened.alphas = std::move(saved->alphas);
    opened.targetLayers = std::move(saved->targetLayers);
    opened.modeVisible = std::move(saved->modeVisible);
    opened.modeTargeted = std::move(saved->modeTargeted);
    opened.nextLayerId = saved->nextLayerId;
    opened.nextAlphaId = saved->nextAlphaId;
    return true;
}

} // namespace qelhost
