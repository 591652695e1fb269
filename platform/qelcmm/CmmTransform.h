// A colour transform: the settings it was made from and, per pair of pixel
// formats met, the Little CMS transform that runs them. Integer pixels of
// device spaces and Lab go instead through a grid sampled from the
// unoptimised Little CMS transform, made at the first such conversion and
// kept with the transform (so the transform cache keeps it too), unless
// Little CMS runs that pair of formats without a lookup table (then its own
// result is exact). Gamut checks, named colours and XYZ keep Little CMS's
// own path. Pixels with floats on either side, which single colours are,
// run through the unoptimised float transform: exact, where a grid is not.
#pragma once

#include "CmmFormats.h"
#include "CmmGrid.h"

#include <lcms2.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qelcmm {

class NCmmProfile;
class NCmmCache;

// One end of a profile chain: the colour space pixels enter or leave by.
struct TCmmSide {
    uint32_t sig = cmsSigRgbData;
    int code = 0; // colour-space code
    int channels = 3;
    int pixelType = PT_RGB;
    bool lab = false;
    bool xyz = false;
    bool ink = false; // Little CMS floats 0..100
};

// What a profile transform is made from.
struct TCmmRecipe {
    std::vector<NCmmProfile*> profiles; // one reference each, owned by the transform
    std::vector<int> intents;           // Little CMS intents, one per profile
    std::vector<cmsBool> blackPoint;    // one per profile
    uint32_t flags = 0;                 // our flags
    int engine = 0;
    int variant = 0;
    double density = 0;
    bool proofing = false;
    uint32_t proofFlags = 0;
    int gamutProfile = -1; // index of the profile the gamut check uses
    int gamutPosition = 0;
};

class NCmmTransform {
public:
    static constexpr uint32_t kMagic = 0x5158464D; // 'QXFM'
    enum class EKind { Direct, Identity, Chain };

    // The formula transform.
    static NCmmTransform* MakeDirect();
    // A profile transform; takes over the recipe's references. Null (and the
    // references released) when Little CMS cannot make it.
    static NCmmTransform* MakeProfiles(TCmmRecipe recipe);
    static NCmmTransform* FromHandle(const void* handle);
    // A chain of one profile is the identity in its space, unless the profile
    // converts by itself (a device link or an abstract profile).
    static EKind KindOf(const std::vector<NCmmProfile*>& profiles);
    // The key a recipe gives: equal keys make equal transforms.
    static std::string KeyOf(EKind kind, const TCmmRecipe& recipe);

    const std::string& Key() const { return _key; }
    EKind Kind() const { return _kind; }

    // 0, -50 for formats that do not fit, -1 when Little CMS fails. alarm is
    // the gamut colour (four bytes) or null.
    int Convert(const void* source, int sourceFormat, void* destination, int destinationFormat, size_t count,
                const uint8_t* alarm);
    // The same over pixels that are bands samples apart; the samples beyond
    // the format's own are copied where both sides have them, else set to
    // their maximum.
    int ConvertBands(const void* source, int sourceFormat, int sourceBands, void* destination,
                     int destinationFormat, int destinationBands, size_t count);

    static long Live() { return sLive.load(); }
    // The most pixels handed to Little CMS in one call; 0 restores the
    // largest count it takes. For tests of the parts larger counts go in.
    static void SetLargestCall(size_t pixels) { sLargestCall = pixels ? pixels : kLargestCall; }

private:
    friend class UCmmTransforms;
    NCmmTransform();
    ~NCmmTransform();

    bool fits(const TCmmFormat& format, const TCmmSide& side) const;
    cmsHTRANSFORM lcmsTransform(uint32_t inFormat, uint32_t outFormat, const uint8_t* alarm);
    // False when Little CMS could not build the gamut check the recipe asks for.
    bool gamutCheckBuilds() const;
    cmsHTRANSFORM build(cmsContext context, uint32_t inFormat, uint32_t outFormat,
                        uint32_t extraFlags = 0) const;
    // How a pair of formats runs through Little CMS: the formats of the
    // Little CMS transform, whether the pixels are its own (native) or are
    // unpacked into work values, and whether those are 16-bit or floats.
    struct TLcmsPath {
        bool words = true;
        uint32_t inNative = 0, outNative = 0; // 0: unpacked
        uint32_t inFormat = 0, outFormat = 0;
    };
    TLcmsPath lcmsPath(const TCmmFormat& in, const TCmmFormat& out) const;
    // Whether Little CMS runs that path without a lookup table (found out
    // once per pair of its formats).
    bool lcmsWithoutTable(const TLcmsPath& path);
    // The kernel that runs a pair of formats through the grid, or null:
    // integer pixels only, and only where Little CMS needs a lookup table.
    TGridKernel gridKernel(const TCmmFormat& in, const TCmmFormat& out, TGridOutputScale& scale);
    // The grid, sampled at the first call; null when it cannot be made.
    const TCmmGrid* grid();
    bool sampleGrid(TCmmGrid& grid) const;
    int convertChain(const uint8_t* source, const TCmmFormat& in, uint8_t* destination, const TCmmFormat& out,
                     size_t count, const uint8_t* alarm);

    uint32_t _magic = kMagic;
    EKind _kind = EKind::Direct;
    TCmmRecipe _recipe;
    std::string _key;
    TCmmSide _in, _out;
    uint32_t _lcmsFlags = 0;

    bool _gridServes = false; // the ends and the chain are of the kinds the grid takes
    std::once_flag _gridOnce;
    std::unique_ptr<TCmmGrid> _grid; // null until sampled, and when it cannot be

    std::shared_mutex _mutex;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, cmsHTRANSFORM> _lcms;
    std::map<std::pair<uint32_t, uint32_t>, bool> _plans; // Little CMS needs no lookup table

    // Owned by UCmmTransforms, under its lock.
    int _users = 1;
    NCmmCache* _cache = nullptr;
    bool _idle = false;
    std::list<NCmmTransform*>::iterator _idlePos;

    static std::atomic<long> sLive;
    static constexpr size_t kLargestCall = 0xFFFFFFFFu;
    static std::atomic<size_t> sLargestCall;
};

// The LRU cache of transforms.
class NCmmCache {
public:
    static constexpr uint32_t kMagic = 0x514C5255; // 'QLRU'
    static NCmmCache* FromHandle(const void* handle);

    uint32_t _magic = kMagic; // first word: tells a cache from a gamut colour
    size_t _capacity = 20;
    std::list<NCmmTransform*> _idle; // most recently closed first
    std::map<std::string, NCmmTransform*> _entries;
};

// Reference counting and cache bookkeeping of transforms, under one lock.
class UCmmTransforms {
public:
    // The cached transform for a key (one more user), or null.
    static NCmmTransform* Lookup(NCmmCache* cache, const std::string& key);
    // Enters a new transform into the cache; when another thread entered an
    // equal one first, that one is handed out and the new one destroyed.
    static NCmmTransform* Publish(NCmmTransform* transform, NCmmCache* cache);
    static void Retain(NCmmTransform* transform);
    // Drops one user. The last one leaves the transform idle in its cache;
    // one made without a cache stays idle in the cache it is closed through
    // (unless that cache has an equal one already), else it is destroyed.
    static void Release(NCmmTransform* transform, NCmmCache* through = nullptr);
    static NCmmCache* CreateCache(size_t capacity);
    static void DeleteCache(NCmmCache* cache);
};

// Little CMS intent of one of ours.
int LcmsIntent(int intent);

} // namespace qelcmm
