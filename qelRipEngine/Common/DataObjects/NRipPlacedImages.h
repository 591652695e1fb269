#pragma once

// NRipPlacedImages: what the placed objects of one job share. The image an
// object makes (its source, or the blank of the job's output, through its
// transformations and with its placement) is kept under a key that names
// everything the image is made of (NRipObject::_placedImageKey): the
// resource and the image it held, the object's own attributes but its Id
// and, unless one of its transformations depends on it, its place on the
// page, its members, every transformation of its lists as refactored, its
// matrices and its parent (the groups between it and its page by what they
// answer look-ups with, so the cells of the copies of a nested repetition
// share too). So a motif placed many times is opened, scaled,
// converted and transformed once, and every object that shows it holds the
// same image pipeline, whose pixels the image engine pulls through the
// page's tiles; nothing is kept per object. Beside the image, the pre- and
// post-image of each transformation of the object that made it, which the
// other objects' transformations take over, so a read of a transformation's
// image answers as it did when each object made its own.
//
// The job's source cache owns it (NRipCache::PlacedImages). It is emptied
// whenever what its images were made of may change: the job's refactored
// state dropped, its sources started, stopped, aborted or cleared, the
// engine's pages dropped; and it dies with the job. Nothing of it is
// process-wide, and no other job sees it. The lock makes it safe on any
// thread (the engine builds pages on the job's thread; the image engine
// evaluates the images on its own, which never come here).

#include "QelVImage.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class NRImage;
class NRipTransformManager;

// What a key names the blank of the job's output by: its space, bands,
// resolutions, depth and profile.
std::string PlacedBlankName(int32_t space, int32_t channels, double resX, double resY, int32_t bits,
                            const std::string& profile);

class NRipPlacedImages {
public:
    NRipPlacedImages() = default;
    NRipPlacedImages(const NRipPlacedImages&) = delete;
    NRipPlacedImages& operator=(const NRipPlacedImages&) = delete;

    // The image kept under `key` into `image`, and the kept pre- and
    // post-images into the transformations of `manager` (its pre-, main and
    // post-lists in order, which a key names alike); false when none is kept.
    bool Find(const std::string& key, QelVImage& image, NRipTransformManager& manager) const;
    // What a key names a source's resource by: the resource and the image it
    // holds now. Empty (its images are not shared) for a resource without an
    // image and for a pyramid TIFF, whose image changes with the scale an
    // object asks it for, so one object's image is not another's; whether a
    // TIFF is one is asked of its file once.
    std::string SourceName(NRImage& resource);
    // Keeps `image` under `key`, with the pre- and post-images that the
    // transformations of `manager` hold now (they have just made it).
    void Keep(const std::string& key, const QelVImage& image, NRipTransformManager& manager);
    // How many objects of the job place the source `id` (Ids compared in
    // lower case): `count` fills the counts of every source once, the next
    // call after a Clear counts again.
    using TPlacementCounts = std::unordered_map<std::string, int64_t>;
    int64_t Placements(const std::string& id, const std::function<void(TPlacementCounts&)>& count);
    void Clear();
    // The images kept.
    size_t Size() const;

private:
    // An image a transformation did not hold is kept as none: an empty
    // QelVImage would open an image of libvips' for every object.
    struct TLinked {
        std::optional<QelVImage> pre, post;
    };
    struct TEntry {
        QelVImage image;
        std::vector<TLinked> linked;
    };

    mutable std::mutex _lock;
    std::unordered_map<std::string, TEntry> _entries;
    std::unordered_map<const NRImage*, bool> _pyramids;
    TPlacementCounts _placements;
    bool _counted = false;
};
