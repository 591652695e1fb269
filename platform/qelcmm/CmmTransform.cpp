/*
 * Builds colour transforms from recipes of profiles, runs pixels through them and shares them
 * through caches. Conversion either recodes pixels without Little CMS or takes them through a
 * profile chain. A chain first tries an interpolation grid sampled from Little CMS, then Little
 * CMS on the caller's own pixel layout, then Little CMS on runs unpacked into per-thread scratch.
 * Little CMS transforms, table decisions and the grid are made on demand and kept inside the
 * transform, under its own lock or a once-flag. User counts and cache lists are guarded by a
 * single process-wide mutex.
 */
#include "CmmTransform.h"

#include "CmmFormulas.h"
#include "CmmLcmsPlan.h"
#include "CmmProfile.h"
#include "qelCMM.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <mutex>
#include <sstream>

namespace qelcmm {

// Raised by the constructor and lowered by the destructor, so it also counts transforms that sit
// idle in a cache.
std::atomic<long> NCmmTransform::sLive{0};
// Upper bound on the pixels handed to one cmsDoTransform call when both sides are in native
// layout; convertChain reads it once per conversion.
std::atomic<size_t> NCmmTransform::sLargestCall{kLargestCall};

namespace {

constexpr size_t kRun = 256; // pixels converted through scratch at a time
// Together with kRun this fixes the scratch sizes: 256 pixels of 16 samples at 4 bytes make 16384
// bytes. Loops over scratch must never take more than kRun pixels at once.
constexpr size_t kMaxChannels = 16;

TCmmSide sideOf(uint32_t sig)
{
    TCmmSide s;
    s.sig = sig;
    s.code = UCmmSpaces::Code(sig);
    s.channels = UCmmSpaces::Channels(sig);
    s.pixelType = UCmmSpaces::PixelType(sig);
    s.lab = sig == cmsSigLabData;
    s.xyz = sig == cmsSigXYZData;
    s.ink = UCmmSpaces::IsInk(sig);
    return s;
}

// The spaces a chain of profiles enters and leaves by, walked as Little CMS
// walks it: a profile is entered by its device side unless the previous one
// left in a connection space.
void chainSides(const std::vector<NCmmProfile*>& profiles, TCmmSide& in, TCmmSide& out)
{
    // Seeding with the first profile's colour space means that a first profile whose colour space
    // is itself Lab or XYZ is entered by its connection side, unless it is a device link or holds
    // named colours.
    uint32_t post = profiles.front()->Facts().colorSig;
    uint32_t first = post;
    for (size_t i = 0; i < profiles.size(); ++i) {
        const TProfileFacts& f = profiles[i]->Facts();
        const bool entersByDevice = post != cmsSigXYZData && post != cmsSigLabData;
        uint32_t enter, leave;
        // Named colours are entered by a single channel, the colour's index, wherever the profile
        // stands. Alone the profile yields its device colours, in a longer chain its connection
        // space.
        if (f.classSig == cmsSigNamedColorClass) {
            enter = cmsSig1colorData;
            leave = profiles.size() > 1 ? f.pcsSig : f.colorSig;
        } else if (entersByDevice || f.classSig == cmsSigLinkClass) {
            // A device link runs from colorSig to pcsSig whatever came before it. For an RGB
            // profile followed by a CMYK one, both with a Lab connection space, the first goes RGB
            // to Lab, the second is then entered by Lab, and the chain's sides are RGB and CMYK.
            enter = f.colorSig;
            leave = f.pcsSig;
        } else {
            enter = f.pcsSig;
            leave = f.colorSig;
        }
        if (i == 0)
            first = enter;
        post = leave;
    }
    in = sideOf(first);
    out = sideOf(post);
}

// Layout of a pixel in the work buffers: 16-bit words or 32-bit floats with no extra channels.
// toWork, fromWork and workBytes rely on exactly this layout, so they have to change together.
uint32_t workFormat(const TCmmSide& s, bool words)
{
    if (s.lab)
        return words ? TYPE_Lab_16 : TYPE_Lab_FLT;
    if (s.xyz)
        return words ? TYPE_XYZ_16 : TYPE_XYZ_FLT;
    return COLORSPACE_SH(s.pixelType) | CHANNELS_SH(s.channels) |
           (words ? BYTES_SH(2) : BYTES_SH(4) | FLOAT_SH(1));
}

// Bytes from one work pixel to the next; a three-channel side takes 6 bytes as words and 12 as
// floats.
size_t workBytes(const TCmmSide& s, bool words)
{
    return static_cast<size_t>(s.channels) * (words ? 2 : 4);
}

// The Little CMS format that reads a pixel format as it lies in memory, or 0
// when the pixels have to be unpacked first.
uint32_t nativeFormat(const TCmmFormat& f, const TCmmSide& s, bool allowFloat)
{
    if (s.lab) {
        switch (f.encoding) {
        case ECmmEncoding::LabFloat:
            return allowFloat ? TYPE_Lab_FLT : 0;
        case ECmmEncoding::LabPS:
            return TYPE_Lab_8;
        case ECmmEncoding::Lab16:
            return TYPE_Lab_16;
        default:
            return 0;
        }
    }
    if (s.xyz)
        return f.encoding == ECmmEncoding::XyzFloat && allowFloat ? TYPE_XYZ_FLT : 0;
    // The channel field of a Little CMS format is four bits wide, so 15 is the largest count it
    // holds; 16 would spill into the field for extra channels.
    if (f.channels != s.channels || f.channels > 15)
        return 0;
    const uint32_t base = COLORSPACE_SH(s.pixelType) | CHANNELS_SH(f.channels);
    switch (f.encoding) {
    case ECmmEncoding::U8:
        return base | BYTES_SH(1);
    case ECmmEncoding::U16:
        return base | BYTES_SH(2);
    case ECmmEncoding::Float:
        // Little CMS takes float ink as 0 to 100 while the floats decoded here run from 0 to 1, so
        // float ink has to be unpacked and rescaled by toWork and fromWork.
        return !s.ink && allowFloat ? base | BYTES_SH(4) | FLOAT_SH(1) : 0;
    default:
        return 0;
    }
}

// Rounds 0 to 1 onto 0 to 65535, halves upwards: 0.5 gives 32767.5 and so 32768. Defined has to
// come before the clamp, because std::clamp lets a NaN through and lround has no specified result
// for one.
inline uint16_t toWord(float v)
{
    const float defined = static_cast<float>(UCmmFormulas::Defined(v));
    return static_cast<uint16_t>(std::lround(std::clamp(defined, 0.0f, 1.0f) * 65535.0f));
}

// Writes one decoded pixel in the layout of workFormat. A connection-space side accepts both Lab
// and XYZ pixels, so the value is first brought into the side's own space when the pixel's class
// differs.
void toWork(const TCmmSide& s, ECmmClass cls, const float* v, uint8_t* w, bool words)
{
    if (s.lab || s.xyz) {
        float t[3];
        const float* src = v;
        if (s.lab && cls == ECmmClass::XYZ) {
            UCmmFormulas::XyzToLab(v, t);
            src = t;
        } else if (s.xyz && cls == ECmmClass::Lab) {
            UCmmFormulas::LabToXyz(v, t);
            src = t;
        }
        if (!words) {
            // Lab into the domain of its 16-bit encoding, a NaN at its
            // lower edge.
            float f[3];
            for (int c = 0; c < 3; ++c) {
                const float low = c == 0 ? 0.0f : -128.0f, high = c == 0 ? 100.0f : 127.0f;
                // XYZ floats pass unchanged. For Lab the NaN test must precede the clamp, which
                // would hand the NaN back: (120, -200, NaN) becomes (100, -128, -128).
                f[c] = !s.lab ? src[c] : std::isnan(src[c]) ? low : std::clamp(src[c], low, high);
            }
            std::memcpy(w, f, sizeof f);
            return;
        }
        cmsUInt16Number e[3];
        if (s.lab) {
            const cmsCIELab lab = {UCmmFormulas::Defined(src[0]), UCmmFormulas::Defined(src[1]),
                                   UCmmFormulas::Defined(src[2])};
            // Uses the encoding in which L* 100 is 65535 and a* or b* 0 is 32896; sampleGrid and
            // gridKernel work with the same numbers.
            cmsFloat2LabEncoded(e, &lab);
        } else {
            const cmsCIEXYZ xyz = {UCmmFormulas::Defined(src[0]), UCmmFormulas::Defined(src[1]),
                                   UCmmFormulas::Defined(src[2])};
            cmsFloat2XYZEncoded(e, &xyz);
        }
        std::memcpy(w, e, sizeof e);
        return;
    }
    // Applies to floats alone, since 16-bit ink spans the full word like any other channel: ink
    // 0.4 is stored as the float 40 or as the word 26214.
    const float scale = s.ink ? 100.0f : 1.0f;
    for (int c = 0; c < s.channels; ++c) {
        if (words) {
            const uint16_t e = toWord(v[c]);
            std::memcpy(w + 2 * c, &e, 2);
        } else {
            const float defined = static_cast<float>(UCmmFormulas::Defined(v[c]));
            const float e = std::clamp(defined, 0.0f, 1.0f) * scale;
            std::memcpy(w + 4 * c, &e, 4);
        }
    }
}

// Reverses toWork for one pixel, but without clamping: float results outside the nominal range are
// passed on to the encoder as Little CMS produced them.
void fromWork(const TCmmSide& s, ECmmClass cls, const uint8_t* w, float* v, bool words)
{
    if (s.lab || s.xyz) {
        float t[3];
        if (!words) {
            std::memcpy(t, w, sizeof t);
        } else {
            cmsUInt16Number e[3];
            std::memcpy(e, w, sizeof e);
            if (s.lab) {
                cmsCIELab lab;
                cmsLabEncoded2Float(&lab, e);
                t[0] = float(lab.L), t[1] = float(lab.a), t[2] = float(lab.b);
            } else {
                cmsCIEXYZ xyz;
                cmsXYZEncoded2Float(&xyz, e);
                t[0] = float(xyz.X), t[1] = float(xyz.Y), t[2] = float(xyz.Z);
            }
        }
        if (s.lab && cls == ECmmClass::XYZ)
            UCmmFormulas::LabToXyz(t, v);
        else if (s.xyz && cls == ECmmClass::Lab)
            UCmmFormulas::XyzToLab(t, v);
        else
            std::copy(t, t + 3, v);
        return;
    }
    // Brings float ink back from 0 to 100 into 0 to 1, matching the factor of 100 in toWork.
    const float scale = s.ink ? 0.01f : 1.0f;
    for (int c = 0; c < s.channels; ++c) {
        if (words) {
            uint16_t e;
            std::memcpy(&e, w + 2 * c, 2);
            v[c] = e / 65535.0f;
        } else {
            float e;
            std::memcpy(&e, w + 4 * c, 4);
            v[c] = e * scale;
        }
    }
}

// Packs the four alarm bytes into one number that serves as a map key: {255, 0, 0, 0} gives
// 0xFF000000. Four bytes are read whatever the channel count of the output.
uint32_t packAlarm(const uint8_t* alarm)
{
    return uint32_t(alarm[0]) << 24 | uint32_t(alarm[1]) << 16 | uint32_t(alarm[2]) << 8 | alarm[3];
}

// One Little CMS context per gamut colour: the alarm codes belong to the
// context, and transforms of different colours live side by side.
cmsContext alarmContext(const uint8_t* alarm)
{
    static std::mutex mutex;
    // The map and its contexts are never freed, so a context outlives each transform made in it,
    // even one deleted while the process shuts down. The number of contexts grows with the number
    // of distinct colours used.
    static auto* contexts = new std::map<uint32_t, cmsContext>;
    std::lock_guard lock(mutex);
    const uint32_t key = packAlarm(alarm);
    auto it = contexts->find(key);
    if (it != contexts->end())
        return it->second;
    cmsContext context = cmsCreateContext(nullptr, nullptr);
    // A failed creation is not remembered, so the next call with this colour tries again.
    if (!context)
        return nullptr;
    // Little CMS copies cmsMAXCHANNELS codes, hence the full-length array; channels after the
    // fourth keep 0. Multiplying by 257 widens a byte exactly, 255 to 65535 and 128 to 32896.
    cmsUInt16Number codes[cmsMAXCHANNELS] = {};
    for (int c = 0; c < 4; ++c)
        codes[c] = static_cast<cmsUInt16Number>(alarm[c] * 257);
    cmsSetAlarmCodesTHR(context, codes);
    contexts->emplace(key, context);
    return context;
}

// Stands in when the caller gives no gamut colour: first channel full, the others zero.
const uint8_t kDefaultAlarm[4] = {255, 0, 0, 0};

// Buffers for one run in convertChain, one set per thread. plain gives each pixel a fixed slot of
// kMaxChannels floats, while the work buffers are packed at workBytes per pixel.
struct TScratch {
    std::vector<float> plain = std::vector<float>(kRun * kMaxChannels);
    std::vector<uint8_t> workIn = std::vector<uint8_t>(kRun * kMaxChannels * 4);
    std::vector<uint8_t> workOut = std::vector<uint8_t>(kRun * kMaxChannels * 4);
};

} // namespace

// The numbering differs from that of Little CMS, where 1 is relative colorimetric and 2 is
// saturation. Passing the number straight through would swap the two; here 1 maps to saturation
// and 2 falls to the default.
int LcmsIntent(int intent)
{
    switch (intent) {
    case 0:
        return INTENT_PERCEPTUAL;
    case 1:
        return INTENT_SATURATION;
    case 3:
        return INTENT_ABSOLUTE_COLORIMETRIC;
    default:
        return INTENT_RELATIVE_COLORIMETRIC; // relative, matching, anything else
    }
}

NCmmTransform::NCmmTransform()
{
    ++sLive;
}

// The transform owns one reference on each profile of its recipe and gives it back here, along
// with the Little CMS transforms that lcmsTransform handed out without giving up ownership.
NCmmTransform::~NCmmTransform()
{
    for (auto& [key, x] : _lcms)
        cmsDeleteTransform(x);
    for (NCmmProfile* p : _recipe.profiles)
        p->Release();
    _magic = 0;
    --sLive;
}

// Returns null for a null handle or one whose magic does not match. The test reads through the
// pointer, so the handle must point at readable memory.
NCmmTransform* NCmmTransform::FromHandle(const void* handle)
{
    auto* t = static_cast<NCmmTransform*>(const_cast<void*>(handle));
    return t && t->_magic == kMagic ? t : nullptr;
}

// A direct transform has no profiles and ignores its sides, so all of them are interchangeable and
// share one key.
NCmmTransform* NCmmTransform::MakeDirect()
{
    auto* t = new NCmmTransform;
    t->_kind = EKind::Direct;
    t->_key = KeyOf(EKind::Direct, t->_recipe);
    return t;
}

// A lone device profile would leave pixels in the space they came in, so they need only recoding;
// a lone link or abstract profile still changes colours. The list must not be empty.
NCmmTransform::EKind NCmmTransform::KindOf(const std::vector<NCmmProfile*>& profiles)
{
    const uint32_t c = profiles.front()->Facts().classSig;
    const bool converts = c == cmsSigLinkClass || c == cmsSigAbstractClass;
    return profiles.size() == 1 && !converts ? EKind::Identity : EKind::Chain;
}

// Transforms with equal keys are treated as interchangeable: Publish drops a new one when its key
// is already cached. Anything added to the recipe that affects pixels therefore has to enter the
// key. Profiles count by checksum, not by address, so separate objects with equal checksums give
// the same key.
std::string NCmmTransform::KeyOf(EKind kind, const TCmmRecipe& r)
{
    if (kind == EKind::Direct)
        return "direct";
    std::ostringstream s;
    s << (kind == EKind::Identity ? "identity" : "chain");
    if (r.proofing)
        s << "/proof" << r.proofFlags;
    for (const NCmmProfile* p : r.profiles)
        s << '/' << std::hex << p->Checksum() << std::dec;
    // The markers keep neighbouring lists from running together: intents 0 and 1 with black-point
    // compensation on the second profile alone read "|i,0,1|b01".
    s << "|i";
    for (int i : r.intents)
        s << ',' << i;
    s << "|b";
    for (cmsBool b : r.blackPoint)
        s << (b ? '1' : '0');
    // Seventeen significant digits tell any two different doubles apart, so nearly equal densities
    // do not collapse into one key.
    s << "|f" << r.flags << "|e" << r.engine << "|v" << r.variant << "|d" << std::setprecision(17)
      << r.density << "|g" << r.gamutProfile << ',' << r.gamutPosition;
    return s.str();
}

// Takes over the recipe and the profile references in it. The result is null when Little CMS
// cannot make the chain; the profile list must not be empty.
NCmmTransform* NCmmTransform::MakeProfiles(TCmmRecipe recipe)
{
    auto* t = new NCmmTransform;
    t->_recipe = std::move(recipe);
    const std::vector<NCmmProfile*>& profiles = t->_recipe.profiles;
    t->_kind = KindOf(profiles);
    t->_key = KeyOf(t->_kind, t->_recipe);
    // Both sides are the profile's own colour space, and no Little CMS transform is made, since
    // Convert only recodes the pixels.
    if (t->_kind == EKind::Identity) {
        t->_in = t->_out = sideOf(profiles.front()->Facts().colorSig);
        return t;
    }
    chainSides(profiles, t->_in, t->_out);
    const uint32_t flags = t->_recipe.flags;
    // Black-point compensation goes by profile, in the recipe's array.
    t->_lcmsFlags = cmsFLAGS_NOCACHE;
    if (flags & qelCMM_FlagLowResPrecalc)
        t->_lcmsFlags |= cmsFLAGS_LOWRESPRECALC;
    if (flags & qelCMM_FlagHighResPrecalc)
        t->_lcmsFlags |= cmsFLAGS_HIGHRESPRECALC;
    if (t->_recipe.gamutProfile >= 0)
        t->_lcmsFlags |= cmsFLAGS_GAMUTCHECK;
    if (t->_recipe.proofing)
        t->_lcmsFlags |= cmsFLAGS_SOFTPROOFING;
    const bool named = std::any_of(profiles.begin(), profiles.end(), [](const NCmmProfile* p) {
        return p->Facts().classSig == cmsSigNamedColorClass;
    });
    // Interpolation needs values that vary smoothly: a named colour's index does not, and an alarm
    // colour would blend into its neighbours. XYZ is left out because sampleGrid and gridKernel
    // scale only Lab and device channels.
    t->_gridServes = !named && t->_recipe.gamutProfile < 0 && !t->_in.xyz && !t->_out.xyz &&
                     TCmmGrid::PointsFor(t->_in.channels) > 0 && t->_out.channels >= 1 &&
                     t->_out.channels <= TCmmGrid::kMaxOutputs;
    // Make the transform that unpacked pixels run through now: a chain Little
    // CMS refuses fails here rather than at the first conversion.
    const bool words = t->_recipe.gamutProfile >= 0;
    // The probe has to pass before the transform with the gamut check is made. The transform built
    // here stays in _lcms under the default alarm, so a conversion through the same formats finds
    // it ready.
    if ((words && !t->gamutCheckBuilds()) ||
        !t->lcmsTransform(workFormat(t->_in, words), workFormat(t->_out, words), kDefaultAlarm)) {
        // Deleting also releases the recipe's profiles, so after a null result the caller must not
        // release them again.
        delete t;
        return nullptr;
    }
    return t;
}

// Tells whether pixels of this format can stand on this side. A connection-space side takes Lab
// and XYZ alike because toWork and fromWork convert between them; a device side needs the exact
// channel count and refuses both.
bool NCmmTransform::fits(const TCmmFormat& f, const TCmmSide& s) const
{
    if (f.IsHost())
        return false;
    if (s.lab || s.xyz)
        return f.cls == ECmmClass::Lab || f.cls == ECmmClass::XYZ;
    if (f.cls == ECmmClass::Lab || f.cls == ECmmClass::XYZ || f.channels != s.channels)
        return false;
    return !f.IsHueBased() || s.code == 0 || s.code == 3;
}

namespace {

// Little CMS handles on a recipe's profiles, closed when it goes.
struct THandles {
    std::vector<cmsHPROFILE> list;
    bool complete = false;

    THandles(const std::vector<NCmmProfile*>& profiles, cmsContext context)
    {
        // When a profile fails to open, complete stays false and the list is shorter than the
        // recipe, so callers must test the flag before indexing. The handles opened so far are
        // still closed by the destructor.
        for (const NCmmProfile* p : profiles) {
            cmsHPROFILE h = p->Open(context);
            if (!h)
                return;
            list.push_back(h);
        }
        complete = true;
    }
    ~THandles()
    {
        for (cmsHPROFILE h : list)
            cmsCloseProfile(h);
    }
    // A copy would close the same handles a second time.
    THandles(const THandles&) = delete;
    THandles& operator=(const THandles&) = delete;
};

// For trial builds, where it matters only that the transform can be made.
bool deleteIfMade(cmsHTRANSFORM x)
{
    if (!x)
        return false;
    cmsDeleteTransform(x);
    return true;
}

} // namespace

// Must be called only when the recipe names a gamut profile, since gamutProfile is used as an
// index unchecked.
bool NCmmTransform::gamutCheckBuilds() const
{
    // Little CMS builds its gamut check from three transforms of its own: the
    // chain up to the gamut profile into Lab, and Lab to the gamut profile's
    // device and back. When one of them cannot be made it goes on without
    // the check and crashes at the first pixel, so they are tried here.
    const NCmmProfile* gamut = _recipe.profiles[_recipe.gamutProfile];
    const uint32_t space = gamut->Facts().colorSig;
    if (UCmmSpaces::Code(space) == 0xFFFF)
        return false;
    THandles handles(_recipe.profiles, nullptr);
    if (!handles.complete)
        return false;
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    if (!lab)
        return false;
    // Counts the profiles ahead of the gamut check and must not exceed the recipe's length. With
    // position 2 in a chain of four, the first two profiles and the Lab profile form a trial chain
    // of three, and each parallel array gets three entries too. Position 0 is refused below.
    const size_t position = static_cast<size_t>(_recipe.gamutPosition);
    std::vector<cmsHPROFILE> toLab(handles.list.begin(), handles.list.begin() + position);
    std::vector<cmsBool> bpc(_recipe.blackPoint.begin(), _recipe.blackPoint.begin() + position);
    std::vector<cmsUInt32Number> intents(_recipe.intents.begin(), _recipe.intents.begin() + position);
    toLab.push_back(lab);
    bpc.push_back(0);
    intents.push_back(INTENT_RELATIVE_COLORIMETRIC);
    std::vector<cmsFloat64Number> adaptation(toLab.size(), 1.0);
    // With no colour space set the format reads as PT_ANY, which Little CMS accepts for any
    // profile.
    const uint32_t words = CHANNELS_SH(UCmmSpaces::Channels(space)) | BYTES_SH(2);
    cmsHPROFILE device = handles.list[static_cast<size_t>(_recipe.gamutProfile)];
    const bool builds =
        position > 0 &&
        deleteIfMade(cmsCreateExtendedTransform(nullptr, static_cast<cmsUInt32Number>(toLab.size()),
                                                toLab.data(), bpc.data(), intents.data(), adaptation.data(),
                                                nullptr, 0, words, TYPE_Lab_DBL, cmsFLAGS_NOCACHE)) &&
        deleteIfMade(cmsCreateTransform(lab, TYPE_Lab_DBL, device, words, INTENT_RELATIVE_COLORIMETRIC,
                                        cmsFLAGS_NOCACHE)) &&
        deleteIfMade(cmsCreateTransform(device, words, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
                                        cmsFLAGS_NOCACHE));
    // The Lab profile is not in handles, so it needs its own close, and only after the last trial
    // that uses it.
    cmsCloseProfile(lab);
    return builds;
}

// Makes a new transform that the caller must delete or store, or returns null if a profile does
// not open or Little CMS refuses the chain. The profile handles close on return, which is allowed
// because a finished transform no longer needs them.
cmsHTRANSFORM NCmmTransform::build(cmsContext context, uint32_t inFormat, uint32_t outFormat,
                                   uint32_t extraFlags) const
{
    const size_t n = _recipe.profiles.size();
    THandles handles(_recipe.profiles, context);
    if (!handles.complete)
        return nullptr;
    // The intent and black-point arrays are copied because Little CMS takes them through non-const
    // pointers, and the recipe must stay as its key describes it.
    std::vector<cmsUInt32Number> intents(_recipe.intents.begin(), _recipe.intents.end());
    std::vector<cmsBool> bpc = _recipe.blackPoint;
    std::vector<cmsFloat64Number> adaptation(n, 1.0);
    cmsHPROFILE gamut = _recipe.gamutProfile >= 0 ? handles.list[_recipe.gamutProfile] : nullptr;
    return cmsCreateExtendedTransform(context, static_cast<cmsUInt32Number>(n), handles.list.data(),
                                      bpc.data(), intents.data(), adaptation.data(), gamut,
                                      static_cast<cmsUInt32Number>(_recipe.gamutPosition), inFormat,
                                      outFormat, _lcmsFlags | extraFlags);
}

// Returns the transform for a pair of formats, building it on first use. It remains the property
// of _lcms and lives until the destructor, so callers must not delete it. A failure returns null
// and is not stored, so a later call tries again.
cmsHTRANSFORM NCmmTransform::lcmsTransform(uint32_t inFormat, uint32_t outFormat, const uint8_t* alarm)
{
    const bool gamut = _recipe.gamutProfile >= 0;
    // The alarm enters the key only with a gamut check; otherwise callers passing different
    // colours share one transform.
    const auto key = std::make_tuple(inFormat, outFormat, gamut ? packAlarm(alarm) : 0u);
    {
        std::shared_lock lock(_mutex);
        auto it = _lcms.find(key);
        if (it != _lcms.end())
            return it->second;
    }
    std::unique_lock lock(_mutex);
    // Looked up again because another thread may have added the entry between the two locks.
    // Building under the exclusive lock keeps two threads from making the same transform.
    auto it = _lcms.find(key);
    if (it != _lcms.end())
        return it->second;
    cmsContext context = nullptr;
    if (gamut && !(context = alarmContext(alarm)))
        return nullptr;
    // Float pixels are converted exactly: the chain as the profiles give it.
    const bool floats = T_FLOAT(inFormat) || T_FLOAT(outFormat);
    cmsHTRANSFORM x = build(context, inFormat, outFormat, floats ? cmsFLAGS_NOOPTIMIZE : 0);
    if (x)
        _lcms.emplace(key, x);
    return x;
}

// Returns 0 on success, -50 for arguments or formats that do not fit and -1 when Little CMS cannot
// make the transform. The alarm colour reaches only the chain; null selects the default.
int NCmmTransform::Convert(const void* source, int sourceFormat, void* destination, int destinationFormat,
                           size_t count, const uint8_t* alarm)
{
    const TCmmFormat* in = UCmmFormats::Find(sourceFormat);
    const TCmmFormat* out = UCmmFormats::Find(destinationFormat);
    if (!in || !out || in->IsHost() || out->IsHost())
        return -50;
    // Tested after the formats and before the pointers: an empty conversion succeeds even with
    // null buffers, but an unknown format is still an error.
    if (count == 0)
        return 0;
    if (!source || !destination)
        return -50;
    switch (_kind) {
    case EKind::Direct:
        return UCmmFormats::ConvertPixels(source, *in, destination, *out, count);
    case EKind::Identity:
        if (!fits(*in, _in) || !fits(*out, _out))
            return -50;
        return UCmmFormats::ConvertPixels(source, *in, destination, *out, count);
    default:
        return convertChain(static_cast<const uint8_t*>(source), *in, static_cast<uint8_t*>(destination),
                            *out, count, alarm ? alarm : kDefaultAlarm);
    }
}

namespace {

// One extra sample from one sample width to another (1, 2 or 4 bytes, the
// last a float): 8 to 16 bits by 257, 16 to 8 rounded (word / 257, as
// Little CMS rounds it).
void copySample(const uint8_t* in, int inBytes, uint8_t* out, int outBytes)
{
    // Equal widths are copied bit for bit, so a float extra keeps even a NaN or a value outside 0
    // to 1.
    if (inBytes == outBytes) {
        std::memcpy(out, in, inBytes);
        return;
    }
    uint16_t word;
    float value;
    // Fills both the word and the float form, so that the second switch can pick either without
    // caring about the source width.
    switch (inBytes) {
    case 1:
        value = in[0] / 255.0f;
        word = static_cast<uint16_t>(in[0] * 257);
        break;
    case 2:
        std::memcpy(&word, in, 2);
        value = word / 65535.0f;
        break;
    default:
        std::memcpy(&value, in, 4);
        word = toWord(value);
        break;
    }
    switch (outBytes) {
    case 1:
        // The integer form stays within 32 bits: word 65535 gives 4286578943 before the shift and
        // 255 after it, and 32896 gives 128. Here an input that is not 2 bytes wide is a float, as
        // 1 to 1 byte has already returned.
        out[0] =
            inBytes == 2
                ? static_cast<uint8_t>((uint32_t(word) * 65281u + 8388608u) >> 24)
                : static_cast<uint8_t>(std::lround(
                      std::clamp(static_cast<float>(UCmmFormulas::Defined(value)), 0.0f, 1.0f) * 255.0f));
        break;
    case 2:
        std::memcpy(out, &word, 2);
        break;
    default:
        std::memcpy(out, &value, 4);
        break;
    }
}

// Full scale for an extra band that has no source: 255, 65535 or 1.0, which reads as opaque where
// the band is alpha.
void setMaximum(uint8_t* out, int bytes)
{
    const uint16_t word = 0xFFFF;
    const float one = 1.0f;
    switch (bytes) {
    case 1:
        out[0] = 255;
        break;
    case 2:
        std::memcpy(out, &word, 2);
        break;
    default:
        std::memcpy(out, &one, 4);
        break;
    }
}

// Kept apart from TScratch because Convert, called in the middle of a run, may use that one on the
// same thread. A packed pixel must fit in kMaxChannels * 4, or 64, bytes.
struct TBandScratch {
    std::vector<uint8_t> in = std::vector<uint8_t>(kRun * kMaxChannels * 4);
    std::vector<uint8_t> out = std::vector<uint8_t>(kRun * kMaxChannels * 4);
    std::vector<uint8_t> extras;
};

} // namespace

// Converts pixels that carry more bands than their formats describe. The colour bands of each run
// are packed together, converted by Convert and spread out again, with the extra bands copied or
// filled behind them. Fewer bands than the format has is an error.
int NCmmTransform::ConvertBands(const void* source, int sourceFormat, int sourceBands, void* destination,
                                int destinationFormat, int destinationBands, size_t count)
{
    const TCmmFormat* in = UCmmFormats::Find(sourceFormat);
    const TCmmFormat* out = UCmmFormats::Find(destinationFormat);
    if (!in || !out || sourceBands < in->bands || destinationBands < out->bands)
        return -50;
    if (sourceBands == in->bands && destinationBands == out->bands)
        return Convert(source, sourceFormat, destination, destinationFormat, count, nullptr);
    if (count == 0)
        return 0;
    if (!source || !destination)
        return -50;
    const size_t inPixel = in->PixelBytes(), outPixel = out->PixelBytes();
    const size_t inStride = static_cast<size_t>(sourceBands) * in->sampleBytes;
    const size_t outStride = static_cast<size_t>(destinationBands) * out->sampleBytes;
    const int extrasIn = sourceBands - in->bands, extrasOut = destinationBands - out->bands;
    const auto* src = static_cast<const uint8_t*>(source);
    auto* dst = static_cast<uint8_t*>(destination);
    std::vector<uint8_t> copy;
    // If ForwardSafe turns the layout down, the whole source is copied first, so that writing the
    // destination cannot alter pixels still to be read.
    if (!UCmmFormats::ForwardSafe(src, inStride, dst, outStride, count)) {
        copy.assign(src, src + inStride * count);
        src = copy.data();
    }
    static thread_local TBandScratch scratch;
    // With a 3-band format on both sides, 4 source bands and 5 destination bands, one extra is
    // copied and the second destination extra is set to its maximum.
    const int copied = std::min(extrasIn, extrasOut);
    scratch.extras.resize(static_cast<size_t>(std::max(copied, 0)) * in->sampleBytes);
    for (size_t base = 0; base < count; base += kRun) {
        const size_t n = std::min(kRun, count - base);
        for (size_t i = 0; i < n; ++i)
            std::memcpy(scratch.in.data() + i * inPixel, src + (base + i) * inStride, inPixel);
        // An error ends the call at once; runs finished before it are already in the destination.
        if (const int result =
                Convert(scratch.in.data(), sourceFormat, scratch.out.data(), destinationFormat, n, nullptr))
            return result;
        for (size_t i = 0; i < n; ++i) {
            // In place the pixel's colour may be wider than the one it
            // replaces and cover its extras: they are taken out first.
            const uint8_t* from = scratch.extras.data();
            if (!scratch.extras.empty())
                std::memcpy(scratch.extras.data(), src + (base + i) * inStride + inPixel,
                            scratch.extras.size());
            uint8_t* to = dst + (base + i) * outStride;
            std::memcpy(to, scratch.out.data() + i * outPixel, outPixel);
            to += outPixel;
            for (int e = 0; e < extrasOut; ++e, to += out->sampleBytes) {
                if (e < copied)
                    copySample(from + e * in->sampleBytes, in->sampleBytes, to, out->sampleBytes);
                else
                    setMaximum(to, out->sampleBytes);
            }
        }
    }
    return 0;
}

namespace {

// The encodings the grid reads and writes, on a device side or a Lab side:
// integers only, floats being converted exactly.
struct TGridEncoding {
    ECmmEncoding encoding;
    bool lab;
    EGridInput in;
    EGridOutput out;
};

constexpr TGridEncoding kGridEncodings[] = {
    {ECmmEncoding::U8, false, EGridInput::U8, EGridOutput::U8},
    {ECmmEncoding::U16, false, EGridInput::U16, EGridOutput::U16},
    {ECmmEncoding::LabPS, true, EGridInput::U8, EGridOutput::U8},
    {ECmmEncoding::Lab16, true, EGridInput::U16, EGridOutput::U16},
    {ECmmEncoding::LabQ, true, EGridInput::LabQ, EGridOutput::LabQ},
};

// Finds the row for a format on this side. Null means the grid cannot read or write it, as with
// floats, and the conversion goes to Little CMS.
const TGridEncoding* gridEncoding(const TCmmFormat& f, const TCmmSide& s)
{
    for (const TGridEncoding& e : kGridEncodings)
        if (e.encoding == f.encoding && e.lab == s.lab)
            return &e;
    return nullptr;
}

} // namespace

// Fills the grid by running its nodes through a transform made for this purpose alone; it bypasses
// _lcms and is deleted here whether or not the grid was built.
bool NCmmTransform::sampleGrid(TCmmGrid& grid) const
{
    // The unoptimised transform from 16-bit encodings to floats: the nodes
    // are Little CMS's own results, rounded once.
    cmsHTRANSFORM x = build(nullptr, workFormat(_in, true), workFormat(_out, false), cmsFLAGS_NOOPTIMIZE);
    if (!x)
        return false;
    const TCmmSide out = _out;
    std::vector<float> values;
    const bool built =
        grid.Build(_in.channels, _out.channels, [&](const uint16_t* in, uint16_t* words, size_t n) {
            const size_t samples = n * static_cast<size_t>(out.channels);
            values.resize(samples);
            cmsDoTransform(x, in, values.data(), static_cast<cmsUInt32Number>(n));
            for (size_t i = 0; i < samples; ++i) {
                const int c = static_cast<int>(i % out.channels);
                const double v = UCmmFormulas::Defined(values[i]);
                // Brings each float result onto the full word range. L* 20 gives 13107, a* 0 gives
                // 32896, ink 40 gives 26214 and any other channel at 1.0 gives 65535. The scales
                // in gridKernel undo this, so the two must stay in step.
                const double word =
                    out.lab ? (c == 0 ? v * 655.35 : (v + 128.0) * 257.0) : v * (out.ink ? 655.35 : 65535.0);
                words[i] = static_cast<uint16_t>(std::lround(std::clamp(word, 0.0, 65535.0)));
            }
            return true;
        });
    cmsDeleteTransform(x);
    return built;
}

// Samples the grid on first need and at most once. A failed build is final: later calls get null
// and do not try again. After the first call _grid no longer changes, so it can be read without a
// lock.
const TCmmGrid* NCmmTransform::grid()
{
    std::call_once(_gridOnce, [this] {
        auto made = std::make_unique<TCmmGrid>();
        if (sampleGrid(*made))
            _grid = std::move(made);
    });
    return _grid.get();
}

NCmmTransform::TLcmsPath NCmmTransform::lcmsPath(const TCmmFormat& in, const TCmmFormat& out) const
{
    // Little CMS answers out-of-gamut colours with the alarm only in integer
    // transforms, so gamut checks run on 16-bit work values; so do integer
    // pixels, for which Little CMS can precalculate the transform. Anything
    // with floats runs through the unoptimised float transform, integers on
    // the other side unpacked to floats rather than taken in 16 bits, and
    // float device and Lab pixels clamped into the domain on the way in.
    TLcmsPath path;
    const bool gamut = _recipe.gamutProfile >= 0;
    path.words = gamut || (in.sampleBytes < 4 && out.sampleBytes < 4);
    path.inNative = nativeFormat(in, _in, !gamut);
    path.outNative = nativeFormat(out, _out, !gamut);
    // From 8-bit to float RGB the input's native format is dropped and its pixels are unpacked to
    // floats, while the output stays native. Of the inputs, only float XYZ stays native here, as
    // toWork would not clamp it anyway.
    if (!path.words) {
        if (!T_FLOAT(path.inNative) || !_in.xyz)
            path.inNative = 0;
        if (!T_FLOAT(path.outNative))
            path.outNative = 0;
    }
    // A native format of 0 tells convertChain to go through scratch, so the format given to Little
    // CMS is then that of the work buffer.
    path.inFormat = path.inNative ? path.inNative : workFormat(_in, path.words);
    path.outFormat = path.outNative ? path.outNative : workFormat(_out, path.words);
    return path;
}

// Asks UCmmLcmsPlan whether Little CMS can run this pair of formats without a lookup table, and
// remembers the answer for the pair.
bool NCmmTransform::lcmsWithoutTable(const TLcmsPath& path)
{
    const auto key = std::make_pair(path.inFormat, path.outFormat);
    {
        std::shared_lock lock(_mutex);
        auto it = _plans.find(key);
        if (it != _plans.end())
            return it->second;
    }
    const UCmmLcmsPlan::EPlan plan =
        UCmmLcmsPlan::Of([&](cmsContext context) { return build(context, path.inFormat, path.outFormat); },
                         static_cast<uint32_t>(_recipe.intents.back()));
    const bool without = plan == UCmmLcmsPlan::EPlan::WithoutTable;
    // The plan is worked out with no lock held, so two threads may both do it. They arrive at the
    // same answer, and emplace keeps the first.
    std::unique_lock lock(_mutex);
    _plans.emplace(key, without);
    return without;
}

// Returns null whenever the grid should not serve the conversion. The cheap tests come first,
// because the plan has to build transforms and the grid has to be sampled.
TGridKernel NCmmTransform::gridKernel(const TCmmFormat& in, const TCmmFormat& out, TGridOutputScale& scale)
{
    const TGridEncoding* reads = gridEncoding(in, _in);
    const TGridEncoding* writes = gridEncoding(out, _out);
    if (!_gridServes || !reads || !writes)
        return nullptr;
    // Where Little CMS needs no lookup table its own result is exact, and
    // the grid's would not be.
    if (lcmsWithoutTable(lcmsPath(in, out)))
        return nullptr;
    const TCmmGrid* g = grid();
    if (!g)
        return nullptr;
    for (int c = 0; c < _out.channels; ++c) {
        const bool ab = _out.lab && c > 0;
        // Maps words back to Lab units or 0 to 1: L* 65535 becomes 100, and a* 32896 becomes 32896
        // / 257 - 128 = 0. Ink comes out as 0 to 1 here, not as the 0 to 100 of Little CMS.
        scale.scale[c] = _out.lab && c == 0 ? 100.0f / 65535.0f : ab ? 1.0f / 257.0f : 1.0f / 65535.0f;
        scale.offset[c] = ab ? -128.0f : 0.0f;
    }
    return UCmmGridKernels::Choose(g->Inputs(), g->Outputs(), reads->in, writes->out);
}

// Converts through the profiles by the first route that applies: grid kernel, one native Little
// CMS pass, or runs through scratch. The steps up to the choice of route are common to all three.
int NCmmTransform::convertChain(const uint8_t* src, const TCmmFormat& in, uint8_t* dst, const TCmmFormat& out,
                                size_t count, const uint8_t* alarm)
{
    if (!fits(in, _in) || !fits(out, _out))
        return -50;
    const size_t inBytes = in.PixelBytes(), outBytes = out.PixelBytes();
    std::vector<uint8_t> copy;
    if (!UCmmFormats::ForwardSafe(src, inBytes, dst, outBytes, count)) {
        copy.assign(src, src + inBytes * count);
        src = copy.data();
    }
    TGridOutputScale scale;
    if (const TGridKernel kernel = gridKernel(in, out, scale)) {
        // A non-null kernel implies that grid() has succeeded, so _grid is set and can be used
        // directly.
        kernel(*_grid, src, inBytes, dst, outBytes, count, scale);
        return 0;
    }
    const TLcmsPath path = lcmsPath(in, out);
    const bool words = path.words;
    const uint32_t inNative = path.inNative, outNative = path.outNative;
    cmsHTRANSFORM x = lcmsTransform(path.inFormat, path.outFormat, alarm);
    if (!x)
        return -1;
    if (inNative && outNative) {
        // Little CMS counts pixels in 32 bits: larger counts go in parts.
        const size_t part = sLargestCall.load(std::memory_order_relaxed);
        for (size_t done = 0; done < count; done += part)
            cmsDoTransform(x, src + done * inBytes, dst + done * outBytes,
                           static_cast<cmsUInt32Number>(std::min(part, count - done)));
        return 0;
    }
    static thread_local TScratch scratch;
    const size_t inWork = workBytes(_in, words), outWork = workBytes(_out, words);
    // Float Lab goes into the floats as given, so that a NaN reads as the
    // lower edge of its channel's domain (as 16-bit encodings clamped to
    // their range would have it), not as 0.
    const bool rawLab = !words && _in.lab && in.encoding == ECmmEncoding::LabFloat;
    for (size_t base = 0; base < count; base += kRun) {
        const size_t n = std::min(kRun, count - base);
        const uint8_t* runIn = src + base * inBytes;
        if (!inNative) {
            for (size_t i = 0; i < n; ++i) {
                float* plain = scratch.plain.data() + i * kMaxChannels;
                if (rawLab)
                    std::memcpy(plain, runIn + i * inBytes, 3 * sizeof(float));
                else
                    UCmmFormats::Decode(in, runIn + i * inBytes, plain);
                toWork(_in, in.cls, plain, scratch.workIn.data() + i * inWork, words);
            }
            runIn = scratch.workIn.data();
        }
        // A native output is written straight to the destination, even when the input had to be
        // unpacked.
        uint8_t* runOut = outNative ? dst + base * outBytes : scratch.workOut.data();
        cmsDoTransform(x, runIn, runOut, static_cast<cmsUInt32Number>(n));
        if (!outNative) {
            for (size_t i = 0; i < n; ++i) {
                // The same slots that held the decoded input can be reused, since those values
                // were already moved into workIn and transformed.
                float* plain = scratch.plain.data() + i * kMaxChannels;
                fromWork(_out, out.cls, runOut + i * outWork, plain, words);
                UCmmFormats::Encode(out, plain, dst + (base + i) * outBytes);
            }
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Reference counts and the cache

namespace {

// Guards the user counts, the idle marks and the contents of every cache. It is never destroyed,
// so transforms can still be released during static destruction.
std::mutex& transformsMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

} // namespace

NCmmCache* NCmmCache::FromHandle(const void* handle)
{
    // The pointer may be a gamut colour of four bytes at any alignment.
    uint32_t first = 0;
    // The first four bytes must be readable, and the test holds only while the magic is the
    // cache's first member. Copying them avoids a misaligned read.
    if (handle)
        std::memcpy(&first, handle, sizeof first);
    return first == kMagic ? static_cast<NCmmCache*>(const_cast<void*>(handle)) : nullptr;
}

// Returns the cached transform with one user added, which the caller must give back through
// Release. Taking it off the idle list keeps it from being evicted while in use.
NCmmTransform* UCmmTransforms::Lookup(NCmmCache* cache, const std::string& key)
{
    if (!cache)
        return nullptr;
    std::lock_guard lock(transformsMutex());
    auto it = cache->_entries.find(key);
    if (it == cache->_entries.end())
        return nullptr;
    NCmmTransform* t = it->second;
    ++t->_users;
    if (t->_idle) {
        cache->_idle.erase(t->_idlePos);
        t->_idle = false;
    }
    return t;
}

// Offers a new transform to the cache and returns the one to use. If another thread has published
// the same key first, the new one is deleted and the existing one comes back with a user added, so
// the caller must go on with the returned pointer only.
NCmmTransform* UCmmTransforms::Publish(NCmmTransform* transform, NCmmCache* cache)
{
    if (!cache)
        return transform;
    NCmmTransform* existing = nullptr;
    {
        std::lock_guard lock(transformsMutex());
        auto it = cache->_entries.find(transform->_key);
        if (it == cache->_entries.end()) {
            cache->_entries.emplace(transform->_key, transform);
            transform->_cache = cache;
            return transform;
        }
        existing = it->second;
        ++existing->_users;
        if (existing->_idle) {
            cache->_idle.erase(existing->_idlePos);
            existing->_idle = false;
        }
    }
    // Done outside the lock, as deleting closes Little CMS transforms and releases profiles. The
    // existing one cannot vanish meanwhile, because its user count was raised under the lock.
    delete transform;
    return existing;
}

// The caller must already hold a use of the transform: unlike Lookup, this does not take an idle
// one off the idle list.
void UCmmTransforms::Retain(NCmmTransform* transform)
{
    std::lock_guard lock(transformsMutex());
    ++transform->_users;
}

// Gives back one use. When the last user leaves, a cached transform turns idle and one without a
// cache is deleted, unless the cache in through can take it in.
void UCmmTransforms::Release(NCmmTransform* transform, NCmmCache* through)
{
    std::vector<NCmmTransform*> victims;
    {
        std::lock_guard lock(transformsMutex());
        if (--transform->_users > 0)
            return;
        // emplace fails when the cache already holds this key; the transform then stays without a
        // cache and is deleted below.
        if (!transform->_cache && through && through->_entries.emplace(transform->_key, transform).second)
            transform->_cache = through;
        NCmmCache* cache = transform->_cache;
        if (!cache) {
            victims.push_back(transform);
        } else {
            cache->_idle.push_front(transform);
            transform->_idlePos = cache->_idle.begin();
            transform->_idle = true;
            // The front holds the most recently released, so eviction from the back drops the one
            // idle longest. With a capacity of 0 the transform just released goes at once.
            while (cache->_idle.size() > cache->_capacity) {
                NCmmTransform* oldest = cache->_idle.back();
                cache->_idle.pop_back();
                cache->_entries.erase(oldest->_key);
                victims.push_back(oldest);
            }
        }
    }
    for (NCmmTransform* t : victims)
        delete t;
}

// The capacity limits idle transforms only; those in use stay in the cache however many there are.
NCmmCache* UCmmTransforms::CreateCache(size_t capacity)
{
    auto* cache = new NCmmCache;
    cache->_capacity = capacity;
    return cache;
}

// Idle transforms go with the cache, while busy ones are detached and live on with their users.
// The cache must not be null, and must not be passed to Release as through afterwards.
void UCmmTransforms::DeleteCache(NCmmCache* cache)
{
    std::vector<NCmmTransform*> victims;
    {
        std::lock_guard lock(transformsMutex());
        for (auto& [key, t] : cache->_entries) {
            if (t->_idle)
                victims.push_back(t);
            else
                t->_cache = nullptr; // busy: destroyed when its last user closes it
        }
        cache->_entries.clear();
        cache->_idle.clear();
        cache->_magic = 0;
    }
    for (NCmmTransform* t : victims)
        delete t;
    delete cache;
}

} // namespace qelcmm
