/*
 * Serves view requests from a private port that a derived class fills on demand through _fill. A
 * dirty request is widened to whole tiles, clipped to the view, copied at the view's rate and then
 * marked clean; a clean request goes straight to the progress report. The port is kept between
 * calls, so filling happens again only after a failure.
 */
#include "CPILayerPrivatePortItem.h"

#include "CPILayerPort.h"
#include "UImageIterator.h"
#include "UPSLayerProcs.h"
#include "UScale.h"

#include <algorithm>

CPILayerPrivatePortItem::~CPILayerPrivatePortItem() = default;

int16_t CPILayerPrivatePortItem::_serve(CPILayerPort* srcPort, const VRect* request, bool cleanEveryView,
                                        unsigned char* changed, double* done, double* total, int viewId)
{
    // Cleared before the first possible return, so the caller sees a change only when pixels were
    // really copied.
    if (changed)
        *changed = 0;
    CPILayerView* view = _view(viewId);
    if (!view)
        return kMissingErr;
    BusyScope busy(*this);
    try {
        const VRect viewRect = view->GetViewRect();
        VRect rect = request ? *request : viewRect;
        if (IsDirty(viewId, &rect)) {
            if (!_port) {
                if (const int16_t code = _fill(srcPort); code != kNoErr) {
                    // Whatever a failed fill left behind is dropped, because a port that exists
                    // counts as complete on the next request.
                    _port.reset();
                    return code;
                }
            }
            const VPoint size = view->GetTileSize();
            const VPoint origin = view->GetTileOrigin();
            // Alignment comes before clipping, since widening to tiles can pass the view's edge.
            // With 64-row tiles from 0 and a view of rows 0-100, a request for rows 10-70 becomes
            // 0-128 and is then cut to 0-100.
            UImageIterator::AdjustVRect(rect, size.h, size.v, origin.h, origin.v);
            rect.top = std::max(rect.top, viewRect.top);
            rect.left = std::max(rect.left, viewRect.left);
            rect.bottom = std::min(rect.bottom, viewRect.bottom);
            rect.right = std::min(rect.right, viewRect.right);
            if (!EmptyRect(rect)) {
                VRect source = rect;
                // The private port holds unscaled pixels, so the source rectangle is converted
                // back by the view's rate while the destination keeps view coordinates.
                UScale::UnscaleVRect(source, view->GetViewRate());
                const TChannelMap& map = view->GetViewMap();
                const int16_t code =
                    UPSLayerProcs::PSCopyPixels(GetChannelPortsSuite(), GetMemoryController(), _port.get(),
                                                map, view->GetViewPort(), map, source, rect);
                // Returning before the clean mark leaves the area dirty, so a later request copies
                // it again from the port that is still held.
                if (code != kNoErr)
                    return code;
                if (cleanEveryView)
                    Dirty(0, &rect);
                else
                    Dirty(0, viewId, &rect);
                if (changed)
                    *changed = 1;
            }
        }
        // Progress is reported for clean and empty requests too, and a stop by the user replaces
        // the result even after a successful copy.
        if (ReportAndTestAbort(rect, done, total) != kNoErr)
            return kFailedErr;
        return kNoErr;
    } catch (int16_t) {
        // Exceptions end here as a plain failure code; the value of a thrown code is not passed
        // on.
        return kFailedErr;
    } catch (...) {
        return kFailedErr;
    }
}
