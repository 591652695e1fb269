/*
 * Draws an image file, scaled and centred in a rectangle, by way of a list of rendered images that
 * is looked up by key. MakeReader puts a file reader into a filter chain and hands both out as one
 * opaque pointer, which Draw points at the current image's path on each call and DisposeReader
 * deletes. Draw builds the key from path, geometry, channels, mode and rate, adds a reference,
 * lets the list fill an item through the chain, displays it and removes the reference.
 */
#include "CLayoutSharedImageLayerDrawer.h"

#include "CPIImageRectSharedList.h"
#include "CPILayerFileSharedReader.h"
#include "CPILayerFilterCTNR.h"
#include "CStDraw.h"
#include "CStLogMessages.h"
#include "NChecksum.h"
#include "NDrawer.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int32_t kUtf8 = 4;

// One controller's reader: the container owns nothing, so both are kept.
struct TReader {
    // Members are destroyed in reverse order, so the chain goes first and never holds a pointer to
    // a deleted reader.
    std::unique_ptr<CPILayerFileSharedReader> file;
    std::unique_ptr<CPILayerFilterCTNR> chain;
};

} // namespace

CLayoutSharedImageLayerDrawer::CLayoutSharedImageLayerDrawer(PSChannelPortsSuite1* suite, CPIFileSharedList* files,
                                                             CPIImageRectSharedList* rects)
    : _suite(suite), _files(files), _rects(rects)
{
}

void* CLayoutSharedImageLayerDrawer::MakeReader(CMemoryController* controller)
{
    auto reader = std::make_unique<TReader>();
    reader->chain = std::make_unique<CPILayerFilterCTNR>(_suite, controller, nullptr, nullptr);
    reader->file = std::make_unique<CPILayerFileSharedReader>(_suite, controller, _files);
    const int index = reader->chain->AddFilter(reader->file.get());
    if (index < 0)
        return nullptr;
    reader->chain->EnableFilter(1, index);
    return reader.release();
}

void CLayoutSharedImageLayerDrawer::DisposeReader(void* reader)
{
    delete static_cast<TReader*>(reader);
}

// For a 400 by 200 image in a 100 by 100 area, fit gives 0.25 and fill 0.5, replacing the given
// rate; an image without size keeps the given one. Scale is applied last and the cap of 1.0 means
// an image is never enlarged.
double CLayoutSharedImageLayerDrawer::DrawingRate(int32_t rateType, double given, double scale, double imageWidth,
                                                 double imageHeight, double width, double height)
{
    double rate = given;
    if ((rateType == kRateFit || rateType == kRateFill) && imageWidth > 0 && imageHeight > 0) {
        const double h = width / imageWidth, v = height / imageHeight;
        rate = rateType == kRateFit ? std::min(h, v) : std::max(h, v);
    }
    return std::min(rate * scale, 1.0);
}

void CLayoutSharedImageLayerDrawer::Draw(void* reader, const CLayoutSharedImageController& image, void* drawer,
                                         const Rect& rect, double rate)
{
    auto* r = static_cast<TReader*>(reader);
    if (!_files || !_rects || !r || !r->chain)
        return;
    try {
        auto* file = dynamic_cast<CPILayerFileSharedReader*>(r->chain->GetFilter(0));
        if (!file)
            return;
        const std::string path = NString::RemoveBOMEncoding(image.FilePath().Data(kUtf8));
        // The reader takes the path before the file is looked for, so a missing file still
        // replaces the path of the previous call.
        if (file->SetFilePath(NString(path, kUtf8)) != 0)
            return;
        std::error_code error;
        if (path.empty() || !std::filesystem::exists(path, error))
            return;
        CPILayerPort* port = file->GetFileLayerPort();
        if (!port)
            return;
        // Made absolute so that a relative and a full path to one file give the same key.
        const std::string absolute = std::filesystem::absolute(path, error).string();
        NChecksum crc(NChecksum::kCRC32);
        crc.Update(absolute);

        const qelTypes::VRect bounds = port->GetBounds();
        const qelTypes::TChannelMap map = port->GetChannelMap();
        const int32_t mode = port->GetMode();
        const double width = rect.right - rect.left, height = rect.bottom - rect.top;
        const double drawn = DrawingRate(image.GetSharedImageRateType(), rate, image.GetScale(),
                                         bounds.right - bounds.left, bounds.bottom - bounds.top, width, height);

        const TImageRectSharedKey key(crc.Checksum(), bounds, map, mode, drawn, "");
        if (_rects->AddImageRectRef(key) != 0)
            return;
        TImageRectSharedItem item;
        if (_rects->GetImageRectItem(key, r->chain.get(), &item) == 0) {
            const qelTypes::VRect& b = item.imageRect.bounds;
            // Centres with the item's own bounds, not the file's. A 200 wide item in a 100 wide
            // rectangle starts 50 left of it.
            const int h = rect.left + int(width) / 2 - (b.right - b.left) / 2;
            const int v = rect.top + int(height) / 2 - (b.bottom - b.top) / 2;
            CStDraw::DisplayPixels(item.imageRect, h, v, mode,
                                   drawer ? static_cast<NDrawer*>(drawer)->GetPortRef() : nullptr, nullptr);
        }
        // Reached whether or not an item was obtained, to match the reference added above.
        _rects->RemoveImageRectRef(key);
    } catch (const std::exception& e) {
        // Drawing goes on without the image; the log keeps why.
        CStLogMessages::AddMessage((std::string("Shared image not drawn: ") + e.what()).c_str(), true);
    }
}
