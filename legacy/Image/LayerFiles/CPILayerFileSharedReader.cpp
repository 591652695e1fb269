/*
 * Feeds a shared image file into a filter chain as its first source. SetFilePath exchanges the
 * reference held in the list, and the getters and DoFilter then fetch the file's item through
 * _read when they need it, so the reader keeps no port of its own. DoFilter fills only the dirty
 * part of a view: it aligns the rectangle to the tile grid, maps it back to file coordinates,
 * copies the pixels and marks the area done.
 */
#include "CPILayerFileSharedReader.h"

#include "CPILayerPort.h"
#include "CPILayerView.h"
#include "CStProgress.h"
#include "CStTestAbort.h"
#include "UImageIterator.h"
#include "UPSLayerProcs.h"
#include "UScale.h"
#include "USameFile.h"

#include <algorithm>

namespace {

// Rectangles that do not overlap give an inverted result: rows 0 to 10 against 20 to 30 yield top
// 20 and bottom 10.
qelTypes::VRect intersect(const qelTypes::VRect& a, const qelTypes::VRect& b)
{
    return qelTypes::VRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                           std::min(a.right, b.right)};
}

// Clears the busy flag on every way out.
class TBusy {
public:
    explicit TBusy(CPILayerFilter& filter) : _filter(filter) { _filter.SetBusy(1); }
    ~TBusy() { _filter.SetBusy(0); }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    CPILayerFilter& _filter;
};

} // namespace

CPILayerFileSharedReader::CPILayerFileSharedReader(PSChannelPortsSuite1* suite, CMemoryController* controller,
                                                   CPIFileSharedList* list)
    : CPILayerFilterItem(suite, controller, nullptr), _list(list)
{
    ClearMap(_srcMap);
}

int16_t CPILayerFileSharedReader::SetFilePath(const NString& path)
{
    const bool emptyNew = path.Data().empty(), emptyOld = _path.Data().empty();
    if (emptyNew && emptyOld)
        return 0;
    // Another spelling of the same file keeps the present path and reference, so the count in the
    // list does not grow.
    if (!emptyNew && !emptyOld && USameFile::Same(path, _path))
        return 0;
    if (!_list)
        return -108;
    // The new reference is taken before the old one is released. If the list refuses it, the
    // reader still holds its old file and path. An empty new path only releases.
    if (!emptyNew && _list->AddFileRef(path) != 0)
        return -108;
    if (!emptyOld)
        _list->RemoveFileRef(_path);
    _path = NPath(path);
    return 0;
}

void CPILayerFileSharedReader::GetFilePath(NString& path) const
{
    path.Assign(_path.Data(NString::kEncodingUTF8), NString::kEncodingUTF8);
}

// Asks the list afresh on each call, so a failure here is not remembered and a later call may
// succeed.
int16_t CPILayerFileSharedReader::_read(TFileSharedItem& item)
{
    if (!_list)
        return -1;
    return _list->GetReadFileItem(_path, &item);
}

CPILayerPort* CPILayerFileSharedReader::GetFileLayerPort()
{
    TFileSharedItem item;
    return _read(item) == 0 ? item.port : nullptr;
}

// A result of 0 also stands for a file that could not be read.
int32_t CPILayerFileSharedReader::GetFileHResolution()
{
    TFileSharedItem item;
    return _read(item) == 0 ? item.hres : 0;
}

int32_t CPILayerFileSharedReader::GetFileVResolution()
{
    TFileSharedItem item;
    return _read(item) == 0 ? item.vres : 0;
}

int16_t CPILayerFileSharedReader::GetRapportInfo(qelTypes::TVRapportInfo* rapport)
{
    TFileSharedItem item;
    const int16_t result = _read(item);
    // On failure the caller's structure is left untouched, so the code must be checked before it
    // is used.
    if (result == 0 && rapport)
        *rapport = item.rapport;
    return result;
}

int16_t CPILayerFileSharedReader::GetRepeatInfo(qelTypes::TRepeatInfo* repeat)
{
    TFileSharedItem item;
    const int16_t result = _read(item);
    if (result == 0 && repeat)
        *repeat = item.repeat;
    return result;
}

int16_t CPILayerFileSharedReader::GetFileColorProfile(void** bytes, uint32_t* size)
{
    TFileSharedItem item;
    const int16_t result = _read(item);
    if (result == 0) {
        if (bytes)
            *bytes = item.profile;
        if (size)
            *size = item.profileSize;
    }
    return result;
}

CPILayerFilter::TChannelMap* CPILayerFileSharedReader::GetSrcChannelMap()
{
    TFileSharedItem item;
    if (_read(item) != 0 || !item.port)
        return nullptr;
    // Refilled on each successful call. Earlier returned pointers refer to this same member and
    // see the new values.
    _srcMap = item.port->GetChannelMap();
    _srcMap.mode = int16_t(item.port->GetMode());
    return &_srcMap;
}

int16_t CPILayerFileSharedReader::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode,
                                                   double* srcRate, double* cost, const VRect* dstRect,
                                                   const TChannelMap*, int dstMode, double dstRate,
                                                   const TChannelMap*, int)
{
    // The reader reads its own source.
    if (srcRect)
        *srcRect = VRect{};
    // An empty rectangle and a cleared map ask the chain for no source pixels, and DoFilter
    // ignores its source port accordingly.
    if (srcMap)
        ClearMap(*srcMap);
    if (srcMode)
        *srcMode = dstMode;
    if (srcRate)
        *srcRate = dstRate;
    if (cost)
        *cost = dstRect ? double(dstRect->right - dstRect->left) * double(dstRect->bottom - dstRect->top) : 0.0;
    return 0;
}

int16_t CPILayerFileSharedReader::DoFilter(CPILayerPort*, const VRect* dstRect, const TChannelMap*,
                                           unsigned char* changed, double* done, double* total, int view)
{
    if (changed)
        *changed = 0;
    CPILayerView* v = _view(view);
    if (!v)
        return kMissingErr;
    try {
        // Declared inside the try block, so the flag is already cleared when a catch clause runs.
        TBusy busy(*this);
        const VPoint origin = v->GetTileOrigin(), size = v->GetTileSize();
        const VRect viewRect = v->GetViewRect();
        CPILayerPort* viewPort = v->GetViewPort();
        const TChannelMap viewMap = v->GetViewMap();
        const double rate = v->GetViewRate();
        VRect rect = dstRect ? *dstRect : viewRect;
        // A clean rectangle skips the file altogether but still counts as progress and still polls
        // for a stop.
        if (IsDirty(view, &rect)) {
            TFileSharedItem item;
            if (int16_t err = _read(item))
                return err;
            if (!item.port || !viewPort)
                return kFailedErr;
            if (size.h > 0 && size.v > 0)
                UImageIterator::AdjustVRect(rect, size.h, size.v, origin.h, origin.v);
            // Aligning to tiles can carry the rectangle past the view's edge, so it is cut back to
            // the view.
            rect = intersect(rect, viewRect);
            VRect fileRect = rect;
            // View coordinates become file coordinates: at rate 0.5, columns 0 to 100 of the view
            // come from columns 0 to 200 of the file.
            UScale::UnscaleVRect(fileRect, rate);
            fileRect = intersect(fileRect, item.port->GetBounds());
            if (int16_t err = UPSLayerProcs::PSCopyPixels(GetChannelPortsSuite(), GetMemoryController(), item.port,
                                                          viewMap, viewPort, viewMap, fileRect, rect))
                return err;
            // Marked only after the copy has succeeded, so a failed copy leaves the area dirty and
            // the next call reads it again.
            Dirty(0, view, &rect);
            if (changed)
                *changed = 1;
        }
        // Needs both pointers. The area added is that of the rectangle as adjusted above, which
        // can differ from the one asked for.
        if (done && total) {
            *done += double(rect.right - rect.left) * double(rect.bottom - rect.top);
            CStProgress::DoUpdateProgress(*done, *total);
        }
        // Tested after the copy: a stop returns the failure code, although pixels copied in this
        // call stay in the view and are no longer dirty.
        if (CStTestAbort::DoTest() != 0)
            return kFailedErr;
        return 0;
    } catch (int16_t code) {
        // A stop raised as an exception gives the same code as one found by the test above. Other
        // thrown codes reach the caller unchanged.
        return code == kAbortRaised ? kFailedErr : code;
    } catch (...) {
        return kFailedErr;
    }
}
