// The simulation data brought in line with a resampled or cropped
// document: first its resolution, then its original size. Data without
// panels is re-labelled; data with panels changes only as the user chooses
// in the resolution alert (16020) and the size alert (16021). A silent play
// asks neither and takes what each alert offers first: OK, and in the size
// alert the data scaled to the document.

#include "LumetraRun.h"

#include "CLumetraData.h"
#include "LumetraResolutionScale.h"
#include "UUnitConvert.h"

#include <cmath>
#include <cstdlib>

namespace {

// Halves away from zero.
int32_t RoundAway(double value)
{
    return value < 0 ? int32_t(std::ceil(value - 0.5)) : int32_t(std::floor(value + 0.5));
}

// A scaled side within a pixel of the document's is the document's.
int32_t Snapped(int64_t scaled, int32_t document)
{
    return std::llabs(scaled - document) <= 1 ? document : int32_t(scaled);
}

} // namespace

void LumetraRun::ReconcileResolution()
{
    const double from = _data->GetResolution();
    const double to = _documentInfo.resolution;
    if (from == to)
        return;
    if (_data->CountItems() == 0) {
        _data->SetResolution(to, false);
        return;
    }
    if (!Silent() && RunResolutionAlert() != 1)
        return;
    _data->SetResolution(to, true);
    const int32_t width = Snapped(_scaleValueByResolution(_data->GetOriginalSizeX(), from, to),
                                  int32_t(_documentInfo.width));
    const int32_t height = Snapped(_scaleValueByResolution(_data->GetOriginalSizeY(), from, to),
                                   int32_t(_documentInfo.height));
    _data->SetOriginalSize(width, height, false);
    qelTypes::VPoint start{}, end{};
    if (_data->GetRuleSegment(&start, &end)) {
        for (qelTypes::VPoint* p : {&start, &end}) {
            p->h = int32_t(_scaleValueByResolution(p->h, from, to));
            p->v = int32_t(_scaleValueByResolution(p->v, from, to));
        }
        _data->SetRuleSegment(start, end);
    }
}

void LumetraRun::ReconcileSize()
{
    const int32_t w = _data->GetOriginalSizeX(), h = _data->GetOriginalSizeY();
    const int32_t W = int32_t(_documentInfo.width), H = int32_t(_documentInfo.height);
    if (w == W && h == H)
        return;
    if (_data->CountItems() == 0) {
        _data->SetOriginalSize(W, H, false);
        return;
    }
    TLumetraSizeAlertValues values;
    values.offsetX = double(W - w);
    values.offsetY = double(H - h);
    values.resolution = _documentInfo.resolution;
    if (!Silent() && RunSizeAlert(values) != 1)
        return;
    qelTypes::VPoint start{}, end{};
    const bool rule = _data->GetRuleSegment(&start, &end);
    if (values.option == 0) {
        _data->SetOriginalSize(W, H, true);
        if (rule) {
            // A side of no pixels has nothing to scale from.
            const double sx = w != 0 ? double(W) / w : 1, sy = h != 0 ? double(H) / h : 1;
            for (qelTypes::VPoint* p : {&start, &end}) {
                p->h = RoundAway(p->h * sx);
                p->v = RoundAway(p->v * sy);
            }
            _data->SetRuleSegment(start, end);
        }
    } else if (values.option == 1) {
        const double resolution = _documentInfo.resolution;
        const int32_t dx = RoundAway(
            UUnitConvert::Convert(values.offsetX, resolution, 0, short(values.unitsX), UUnitConvert::kPixels));
        const int32_t dy = RoundAway(
            UUnitConvert::Convert(values.offsetY, resolution, 0, short(values.unitsY), UUnitConvert::kPixels));
        _data->ApplyOffset(dx, dy);
        _data->SetOriginalSize(W, H, false);
        if (rule) {
            for (qelTypes::VPoint* p : {&start, &end}) {
                p->h += dx;
                p->v += dy;
            }
            _data->SetRuleSegment(start, end);
        }
    }
}
