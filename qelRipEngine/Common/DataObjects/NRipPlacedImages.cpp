/*
 * Keeps made images in a map by textual key, each with the pre- and post-images its
 * transformations held. Keep walks the manager's transformations and records those images by
 * position; Find walks them the same way and hands them back. SourceName and PlacedBlankName build
 * the texts that tell one origin from another. One mutex guards the entries, the pyramid answers
 * and the placement counts, and Clear empties all three together.
 */
#include "NRipPlacedImages.h"

#include "NRImage.h"
#include "NRImageTIFF.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"

#include <cstdio>
#include <optional>

namespace {

// Every transformation of the manager's lists in the order they run.
template <typename Fn> void eachTransform(NRipTransformManager& manager, Fn&& fn)
{
    // Find and Keep both go through this walk, which is what makes position i mean the same
    // transformation in each. The lists are dereferenced unchecked, so the manager must return all
    // three.
    for (NRipTransformList* list : {manager.GetPreTransformationsPtr(), manager.GetTransformationsPtr(),
                                    manager.GetPostTransformationsPtr()})
        for (NRipTransform* transform : *list)
            fn(*transform);
}

} // namespace

std::string NRipPlacedImages::SourceName(NRImage& resource)
{
    if (auto* tiff = dynamic_cast<NRImageTIFF*>(&resource)) {
        bool pyramid = false;
        {
            std::lock_guard<std::mutex> hold(_lock);
            const auto at = _pyramids.find(&resource);
            if (at != _pyramids.end())
                pyramid = at->second;
            else
                pyramid = _pyramids[&resource] = tiff->IsPyramid();
        }
        if (pyramid)
            return {};
    }
    const QelVImage* image = resource.GetImage(nullptr);
    if (!image || !image->isValid())
        return {};
    char name[64];
    std::snprintf(name, sizeof name, "source %p image %p", static_cast<const void*>(&resource),
                  static_cast<const void*>(image->image()));
    return name;
}

std::string PlacedBlankName(int32_t space, int32_t channels, double resX, double resY, int32_t bits,
                            const std::string& profile)
{
    char name[160];
    // %a writes a double exactly, so resolutions that differ in the last bit get different names;
    // 300 becomes 0x1.2cp+8. The profile is appended outside the buffer, so its length is not cut.
    std::snprintf(name, sizeof name, "blank %d %d %a %a %d ", int(space), int(channels), resX, resY,
                  int(bits));
    return name + profile;
}

bool NRipPlacedImages::Find(const std::string& key, QelVImage& image, NRipTransformManager& manager) const
{
    // Copied under the lock, as a Clear may run on another thread; made only
    // on a hit, since an empty entry opens an image of libvips' (NRipNoImage.h).
    std::optional<TEntry> kept;
    {
        std::lock_guard<std::mutex> hold(_lock);
        const auto at = _entries.find(key);
        if (at == _entries.end())
            return false;
        kept.emplace(at->second);
    }
    const TEntry& found = *kept;
    // A disabled transformation is not linked, so it keeps what it held; the
    // key names the same switches, so the lists match one to one.
    size_t i = 0;
    eachTransform(manager, [&](NRipTransform& transform) {
        if (i < found.linked.size() && transform.IsEnabled()) {
            const TLinked& linked = found.linked[i];
            transform.TakeLinkedImages(linked.pre ? &*linked.pre : nullptr,
                                       linked.post ? &*linked.post : nullptr);
        }
        // Counted for disabled transformations too: with the second of three disabled, the third
        // still takes linked[2].
        ++i;
    });
    image = found.image;
    return true;
}

void NRipPlacedImages::Keep(const std::string& key, const QelVImage& image, NRipTransformManager& manager)
{
    TEntry entry{image, {}};
    // Adds a slot even for a transformation without images, as Find matches by position.
    eachTransform(manager, [&](NRipTransform& transform) {
        TLinked& linked = entry.linked.emplace_back();
        if (const QelVImage* pre = transform.GetPreImage())
            linked.pre.emplace(*pre);
        if (const QelVImage* post = transform.GetPostImage())
            linked.post.emplace(*post);
    });
    std::lock_guard<std::mutex> hold(_lock);
    _entries.insert_or_assign(key, std::move(entry));
}

void NRipPlacedImages::Clear()
{
    // Declared outside the locked block, so the old images are destroyed after the lock is
    // released and other threads do not wait for that.
    std::unordered_map<std::string, TEntry> gone;
    {
        std::lock_guard<std::mutex> hold(_lock);
        gone.swap(_entries);
        _pyramids.clear();
        _placements.clear();
        _counted = false;
    }
}

int64_t NRipPlacedImages::Placements(const std::string& id,
                                     const std::function<void(TPlacementCounts&)>& count)
{
    std::lock_guard<std::mutex> hold(_lock);
    if (!_counted) {
        _placements.clear();
        // Runs with the lock held, so `count` must not call back into this object's locking
        // methods. If it throws, _counted stays false and the next call starts again from an empty
        // map.
        count(_placements);
        _counted = true;
    }
    const auto found = _placements.find(id);
    return found == _placements.end() ? 0 : found->second;
}

size_t NRipPlacedImages::Size() const
{
    std::lock_guard<std::mutex> hold(_lock);
    return _entries.size();
}
