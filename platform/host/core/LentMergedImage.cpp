/*
 * Puts off computing a document's merged planes until plane() asks for one or makeBefore()
 * announces a change that affects them, then keeps the result. The shape is recorded at
 * construction and checked when the planes are made.
 */
#include "LentMergedImage.h"

#include "HostError.h"

namespace qelhost {

LentMergedImage::LentMergedImage(const Document& doc)
    : _doc(doc), _width(doc.width), _height(doc.height), _modes(size_t(doc.modeChannelCount()))
{
    _depths.assign(_modes, doc.depth);
    if (doc.mergedHasCoverage())
        _depths.push_back(doc.mergedCoverageDepth());
}

// Expects _mutex to be held. _planes is set only after the shape check, so a refused image leaves
// it empty and the next call tries again.
void LentMergedImage::makeLocked()
{
    if (!_planes.empty() || _depths.empty())
        return;
    PlanePtr coverage;
    std::vector<PlanePtr> planes = _doc.merged(&coverage);
    // Coverage goes last, matching the order of _depths.
    if (coverage)
        planes.push_back(std::move(coverage));
    // The channels were described as the call started: an image of another
    // shape would be read past its planes.
    bool same = planes.size() == _depths.size();
    for (size_t c = 0; same && c < planes.size(); ++c)
        same = planes[c]->width == _width && planes[c]->height == _height && planes[c]->depth == _depths[c];
    if (!same)
        throw HostError(kErrParam, "the merged image changed before the filter call made it");
    _planes = std::move(planes);
}

void LentMergedImage::makeBefore(const Plane* written)
{
    std::lock_guard<std::mutex> lock(_mutex);
    if (_planes.empty() && (!written || _doc.mergedReads(written)))
        makeLocked();
}

bool LentMergedImage::made()
{
    std::lock_guard<std::mutex> lock(_mutex);
    return !_planes.empty();
}

PlanePtr LentMergedImage::plane(size_t channel)
{
    std::lock_guard<std::mutex> lock(_mutex);
    makeLocked();
    return _planes.at(channel);
}

} // namespace qelhost
