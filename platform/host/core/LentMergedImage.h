#pragma once

// The merged image a filter call lends its plug-in (the merged composite
// channels and merged transparency of the document description), made when
// it is first needed rather than when the call starts: at the first read of
// one of its channels, or before the call first changes what it is made of
// (Host::makeLentMergedImages: a write into one of its planes, any play),
// whichever comes first. A call that never reads it costs no image; one that
// does reads the document as composited at the start of the call, as when
// it was made there.
//
// Its channels are the mode channels, then the coverage where the merged
// image has one; their depths and the size are the document's as the call
// starts. It is made once, under its own lock (a plug-in may read its
// channels from band threads); a failure to make it (memory) is thrown to
// the read, write or play that needed it, and the next need tries again.

#include "Document.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qelhost {

class LentMergedImage {
public:
    explicit LentMergedImage(const Document& doc);
    LentMergedImage(const LentMergedImage&) = delete;
    LentMergedImage& operator=(const LentMergedImage&) = delete;

    int32_t width() const { return _width; }
    int32_t height() const { return _height; }
    size_t channels() const { return _depths.size(); }
    int32_t depth(size_t channel) const { return _depths.at(channel); }
    // The channel's plane, the image made first when it is not yet.
    PlanePtr plane(size_t channel);
    // Made, if not yet, before a change of the document: a write into
    // `written` (which changes the image only when it is made of it), or
    // any change when null. The document is not looked at once it is made
    // (a play may close it).
    void makeBefore(const Plane* written);
    bool made();

private:
    void makeLocked();

    const Document& _doc;
    const int32_t _width, _height;
    const size_t _modes;
    std::vector<int32_t> _depths;
    std::mutex _mutex;
    std::vector<PlanePtr> _planes; // empty until made
};

} // namespace qelhost
