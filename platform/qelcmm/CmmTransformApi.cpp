// The transform half of the C interface.
#include "qelCMM.h"

#include "CmmApi.h"
#include "CmmChecksum.h"
#include "CmmFormats.h"
#include "CmmFormulas.h"
#include "CmmTransform.h"

#include <lcms2.h>

#include <cstring>

using namespace qelcmm;

namespace {

// Intent and flags for a conversion between two profiles (either may be null).
void defaultSettings(const NCmmProfile* source, const NCmmProfile* destination, int& intent, int& flags)
{
    // These defaults stand unless a case below changes them, so a null profile on either side
    // still gives relative colorimetric with black-point compensation. Both outputs are written on
    // every path.
    intent = qelCMM_IntentRelative;
    flags = qelCMM_FlagBlackPoint;
    if (source && destination) {
        // Classes as the profiles answer them (selector 9): a built-in
        // profile has the class of the built-in table, whatever its bytes say.
        const TProfileFacts& s = source->Facts();
        const TProfileFacts& d = destination->Facts();
        // A2B0 and B2A0 are the ICC perceptual tables out of and into the device. An output
        // profile lacking either one keeps the relative intent, as does a source that is not an
        // RGB display or input profile. For example, an RGB display profile to a CMYK output
        // profile with both tables gives perceptual.
        const bool printer = destination->ClassFlag() == qelCMM_ClassOutput && d.hasA2B0 && d.hasB2A0;
        const uint32_t sourceClass = source->ClassFlag();
        const bool rgbDevice = s.colorSig == cmsSigRgbData &&
                               (sourceClass == qelCMM_ClassDisplay || sourceClass == qelCMM_ClassInput);
        if (printer && rgbDevice)
            intent = qelCMM_IntentPerceptual;
    }
    auto connection = [](const NCmmProfile* p) {
        return p && (p->Facts().space == qelCMM_SpaceLab || p->Facts().space == qelCMM_SpaceXYZ);
    };
    // With Lab or XYZ at either end, even when the other profile is null, black-point compensation
    // is dropped. The intent chosen above is left as it is.
    if (connection(source) || connection(destination))
        flags = 0;
}

// The Little CMS intent of the link between two profiles.
int linkIntent(int intent, const NCmmProfile* from, const NCmmProfile* to)
{
    // Only the default code is resolved from the pair of profiles; an explicit intent goes
    // straight to the mapping. The flags worked out alongside are discarded, because black-point
    // compensation is settled by the callers for the whole chain.
    if (intent == qelCMM_IntentDefault) {
        int flags;
        defaultSettings(from, to, intent, flags);
    }
    return LcmsIntent(intent);
}

// Fills the list with borrowed pointers: no reference is taken here, so callers may drop the list
// on failure without releasing anything. One handle that is not a profile fails the whole chain,
// even though earlier entries have already been added.
bool collect(const qelCMM_Profile* handles, int count, std::vector<NCmmProfile*>& profiles)
{
    if (!handles || count < 1 || count > 255)
        return false;
    for (int i = 0; i < count; ++i) {
        NCmmProfile* p = NCmmProfile::FromHandle(handles[i]);
        if (!p)
            return false;
        profiles.push_back(p);
    }
    return true;
}

// Hands out the cached transform for the recipe or makes one.
qelCMM_Transform make(TCmmRecipe recipe, NCmmCache* cache)
{
    // The key must be computed before the recipe is moved away below. A hit returns before any
    // profile is retained, so the borrowed pointers in the recipe need no release.
    if (cache) {
        const std::string key = NCmmTransform::KeyOf(NCmmTransform::KindOf(recipe.profiles), recipe);
        if (NCmmTransform* hit = UCmmTransforms::Lookup(cache, key))
            return hit;
    }
    // One reference is taken per entry, not per distinct profile: a proof device named twice is
    // retained twice. MakeProfiles takes these references over and releases them itself when it
    // fails, which is why nothing is undone here.
    for (NCmmProfile* p : recipe.profiles)
        p->Retain();
    NCmmTransform* t = NCmmTransform::MakeProfiles(std::move(recipe));
    // The handle returned may differ from t: if an equal transform entered the cache in the
    // meantime, Publish destroys t and answers the other one. Do not use t after this call.
    return t ? UCmmTransforms::Publish(t, cache) : nullptr;
}

// XYZ and Lab count as interchangeable connection spaces in the walk below, so a profile
// connecting through XYZ may follow one that connects through Lab.
bool connectionSpace(uint32_t sig)
{
    return sig == cmsSigXYZData || sig == cmsSigLabData;
}

// A chain names a device profile between two others once, meaning the colour
// goes through that device: into it from the connection space and back out.
// Little CMS takes each profile one way only, so the profile is named a
// second time where the colour must leave the device again. Directions
// follow Little CMS's own rule (a profile reads device data unless the
// colour is in a connection space); chains Little CMS takes as they stand
// are left alone.
void throughMiddleDevices(TCmmRecipe& r)
{
    // A chain of one or two profiles has no middle device to leave again.
    if (r.profiles.size() < 3)
        return;
    std::vector<NCmmProfile*> profiles;
    std::vector<int> intents;
    std::vector<cmsBool> blackPoint;
    // The space the colour is in before the profile at hand. It starts as the first profile's own
    // colour space and is updated after every profile added.
    uint32_t current = r.profiles[0]->Facts().colorSig;
    bool lastWasOutput = false;
    for (size_t i = 0; i < r.profiles.size(); ++i) {
        const TProfileFacts& f = r.profiles[i]->Facts();
        const bool link = f.classSig == cmsSigLinkClass || f.classSig == cmsSigAbstractClass;
        // Whether the profile is read from its device side. The first profile is, unless it is a
        // link or abstract profile; a later one is whenever the colour is still in device values.
        const bool input = (i == 0 && !link) || !connectionSpace(current);
        const uint32_t in = input || link ? f.colorSig : f.pcsSig;
        const bool compatible = in == current || (connectionSpace(in) && connectionSpace(current));
        // Example: RGB, CMYK, RGB with intents a, b, c. After the CMYK profile the colour is CMYK,
        // and the last profile would be read from its RGB side, which does not match. The CMYK
        // profile is added again, giving RGB, CMYK, CMYK, RGB with intents a, b, c, c. If the
        // third profile were CMYK too, the spaces would match and nothing would be inserted.
        if (i > 0 && input && !link && !compatible && lastWasOutput &&
            profiles.back()->Facts().colorSig == current) {
            // Back out of the device just entered, with the intent and black
            // point of the link leaving it.
            profiles.push_back(profiles.back());
            intents.push_back(r.intents[i]);
            blackPoint.push_back(r.blackPoint[i]);
            // The colour is now back in the connection space, so on the second pass the same
            // profile is entered from that side and no further copy is inserted. That is what ends
            // the repetition. The index cannot wrap, since this branch needs i above 0.
            current = profiles.back()->Facts().pcsSig;
            --i; // the profile is taken again from the connection space
            lastWasOutput = false;
            continue;
        }
        profiles.push_back(r.profiles[i]);
        intents.push_back(r.intents[i]);
        blackPoint.push_back(r.blackPoint[i]);
        current = input || link ? f.pcsSig : f.colorSig;
        // Link and abstract profiles never count as a device just entered, so they are not doubled
        // to get back out.
        lastWasOutput = !input && !link;
    }
    r.profiles = std::move(profiles);
    r.intents = std::move(intents);
    r.blackPoint = std::move(blackPoint);
}

// A chain with count - 1 link intents (or one intent for every link).
qelCMM_Transform makeChain(const qelCMM_Profile* handles, int count, const int* intents, int commonIntent,
                           bool blackPoint, uint32_t flags, int engine, int variant, double density,
                           qelCMM_Cache cacheHandle)
{
    TCmmRecipe r;
    if (!collect(handles, count, r.profiles))
        return nullptr;
    auto intentOfLink = [&](int link) { return intents ? intents[link] : commonIntent; };
    // Little CMS takes one intent per profile: the first profile that of the
    // first link, each further one that of the link entering it.
    r.intents.resize(count);
    // A lone profile has no partner to resolve the default intent against, so the default becomes
    // relative colorimetric here instead of going through linkIntent.
    if (count == 1) {
        // No links: the intent array has no entry to read.
        const int intent = intents ? qelCMM_IntentRelative : commonIntent;
        r.intents[0] = LcmsIntent(intent == qelCMM_IntentDefault ? qelCMM_IntentRelative : intent);
    }
    // For three profiles with link intents a and b, the profiles get a, a, b. The link index stays
    // at count - 2 or below, so link + 1 is a valid profile; the count test keeps a single profile
    // out of this loop.
    for (int k = 0; count > 1 && k < count; ++k) {
        const int link = k == 0 ? 0 : k - 1;
        r.intents[k] = linkIntent(intentOfLink(link), r.profiles[link], r.profiles[link + 1]);
    }
    r.blackPoint.assign(count, blackPoint ? 1 : 0);
    // The bit is rebuilt from the blackPoint argument so that the recipe's flags and its
    // per-profile list agree, also for qelCMM_CreateProfileColorTransEx, which passes flags of 0
    // and the choice separately.
    r.flags = flags & ~uint32_t(qelCMM_FlagBlackPoint);
    if (blackPoint)
        r.flags |= qelCMM_FlagBlackPoint;
    r.engine = engine;
    r.variant = variant;
    r.density = density;
    // This may lengthen the profile, intent and black-point lists together, so it has to run
    // before the gamut indices are taken. A chain of three grown to four must have its gamut check
    // at index 3, not 2.
    throughMiddleDevices(r);
    if ((flags & qelCMM_FlagGamutCheck) && count >= 2) {
        r.gamutProfile = int(r.profiles.size()) - 1;
        r.gamutPosition = int(r.profiles.size()) - 1;
    }
    return make(std::move(r), NCmmCache::FromHandle(cacheHandle));
}

// The token of qelCMM_LockTransform: it holds the transform for its user.
struct TLock {
    static constexpr uint32_t kMagic = 0x514C434B; // 'QLCK'
    // The magic has to stay the first member: qelCMM_ConvertColorsEx takes either a transform or a
    // lock through the same untyped handle, and this word tells them apart.
    uint32_t magic;
    NCmmTransform* transform;
};

NCmmTransform* lockedTransform(const void* handle)
{
    const auto* l = static_cast<const TLock*>(handle);
    return l && l->magic == TLock::kMagic ? l->transform : nullptr;
}

// The inputs arrive by value and the formula writes to a local array, so the result places may be
// the very variables the inputs were read from. If one place is missing, none is written.
int threeFloats(float* o0, float* o1, float* o2, float i0, float i1, float i2,
                void (*formula)(const float*, float*))
{
    if (!o0 || !o1 || !o2)
        return qelCMM_ParamErr;
    const float in[3] = {i0, i1, i2};
    float out[3];
    formula(in, out);
    *o0 = out[0];
    *o1 = out[1];
    *o2 = out[2];
    return qelCMM_NoErr;
}

} // namespace

extern "C" {

qelCMM_Transform qelCMM_CreateProfileColorTrans(const qelCMM_Profile* profiles, const int* intents, int count,
                                                uint32_t flags, int engine, qelCMM_Cache cache)
{
    return Guard<qelCMM_Transform>(nullptr, [&] {
        // Variant 0 and density 0 make this the same recipe that qelCMM_CreateProfileColorTrans2
        // builds when given those two values.
        return makeChain(profiles, count, intents, qelCMM_IntentDefault, flags & qelCMM_FlagBlackPoint, flags,
                         engine, 0, 0.0, cache);
    });
}

qelCMM_Transform qelCMM_CreateProfileColorTrans2(const qelCMM_Profile* profiles, const int* intents,
                                                 int count, uint32_t flags, int engine, int variant,
                                                 double density, qelCMM_Cache cache)
{
    return Guard<qelCMM_Transform>(nullptr, [&] {
        return makeChain(profiles, count, intents, qelCMM_IntentDefault, flags & qelCMM_FlagBlackPoint, flags,
                         engine, variant, density, cache);
    });
}

qelCMM_Transform qelCMM_CreateProofingColorTrans(qelCMM_Profile source, int intent, qelCMM_Profile proof,
                                                 qelCMM_Profile destination, uint32_t flags,
                                                 uint32_t proofFlags, double density, qelCMM_Cache cache)
{
    return Guard<qelCMM_Transform>(nullptr, [&]() -> qelCMM_Transform {
        // The proof device is named twice, once to enter it and once to leave it. The chain is
        // therefore already complete and is not passed to throughMiddleDevices.
        const qelCMM_Profile handles[4] = {source, proof, proof, destination};
        TCmmRecipe r;
        if (!collect(handles, 4, r.profiles))
            return nullptr;
        // Source to the proof device with the intent asked for, the proof
        // device as it prints (paper white shown with the absolute intent),
        // then to the destination, where leaving out the black-point
        // compensation shows the ink black.
        const bool paperWhite = (flags | proofFlags) & qelCMM_ProofAbsolute;
        const bool inkBlack = (flags | proofFlags) & qelCMM_ProofNoBlackPoint;
        const bool blackPoint = flags & qelCMM_FlagBlackPoint;
        // A default intent is resolved for the step from source to proof device only; the
        // destination has no say in it.
        const int toProof = linkIntent(intent, r.profiles[0], r.profiles[1]);
        r.intents = {toProof, toProof, INTENT_RELATIVE_COLORIMETRIC,
                     paperWhite ? INTENT_ABSOLUTE_COLORIMETRIC : INTENT_RELATIVE_COLORIMETRIC};
        // The caller's black-point flag governs only the way into the proof device. The step out
        // of it has none, and the destination has it unless ink black is to be shown, whatever the
        // caller's flag says.
        r.blackPoint = {blackPoint, blackPoint, 0, !inkBlack};
        r.flags = flags;
        r.proofing = true;
        r.proofFlags = proofFlags;
        r.density = density;
        // The check is against the proof device at its first place in the chain, whereas makeChain
        // checks against the last profile.
        if (flags & qelCMM_FlagGamutCheck) {
            r.gamutProfile = 1;
            r.gamutPosition = 1;
        }
        return make(std::move(r), NCmmCache::FromHandle(cache));
    });
}

qelCMM_Transform qelCMM_CreateProfileColorTransEx(const qelCMM_Profile* profiles, int intent, int count,
                                                  int blackPoint, int engine)
{
    return Guard<qelCMM_Transform>(nullptr, [&] {
        // Flags of 0 mean this form never asks for a gamut check, and without a cache each call
        // makes a transform of its own.
        return makeChain(profiles, count, nullptr, intent, blackPoint != 0, 0, engine, 0, 0.0, nullptr);
    });
}

qelCMM_Transform qelCMM_CreateDirectColorTrans(qelCMM_Cache cacheHandle)
{
    return Guard<qelCMM_Transform>(nullptr, [&]() -> qelCMM_Transform {
        NCmmCache* cache = NCmmCache::FromHandle(cacheHandle);
        // The formula transform has no settings, so an empty recipe gives the one key under which
        // a cache holds it.
        if (NCmmTransform* hit =
                UCmmTransforms::Lookup(cache, NCmmTransform::KeyOf(NCmmTransform::EKind::Direct, {})))
            return hit;
        return UCmmTransforms::Publish(NCmmTransform::MakeDirect(), cache);
    });
}

qelCMM_Transform qelCMM_DuplicateTransform(qelCMM_Transform transform)
{
    NCmmTransform* t = NCmmTransform::FromHandle(transform);
    // No copy is made: the same pointer comes back with one more user, and each holder has to
    // close it once.
    if (t)
        UCmmTransforms::Retain(t);
    return t;
}

void qelCMM_CloseTransform(qelCMM_Transform* transform, qelCMM_Cache cache)
{
    if (!transform)
        return;
    // The cache matters for a transform made without one: its last close can leave it idle in the
    // cache named here. The variable is cleared even if the handle was not recognised.
    if (NCmmTransform* t = NCmmTransform::FromHandle(*transform))
        UCmmTransforms::Release(t, NCmmCache::FromHandle(cache));
    *transform = nullptr;
}

uint32_t qelCMM_ChecksumTransform(qelCMM_Transform transform)
{
    const NCmmTransform* t = NCmmTransform::FromHandle(transform);
    // The sum is taken over the settings key, not over converted colours. A handle that is no
    // transform answers 0.
    return t ? UCmmChecksum::Crc32(t->Key()) : 0;
}

// The first word of extra is examined to tell a cache from a colour, so a non-null pointer must
// lead to at least four readable bytes. Lock tokens are not accepted here, only by
// qelCMM_ConvertColorsEx.
int qelCMM_ConvertColors(qelCMM_Transform transform, const void* source, int sourceFormat, void* destination,
                         int destinationFormat, size_t count, const void* extra)
{
    NCmmTransform* t = NCmmTransform::FromHandle(transform);
    if (!t)
        return qelCMM_Failed;
    // The last argument is a cache (ignored) or a gamut colour.
    const uint8_t* alarm =
        extra && !NCmmCache::FromHandle(extra) ? static_cast<const uint8_t*>(extra) : nullptr;
    return Guard<int>(qelCMM_Failed, [&] {
        return t->Convert(source, sourceFormat, destination, destinationFormat, count, alarm);
    });
}

int qelCMM_ConvertColorsEx(qelCMM_Transform transform, const void* source, int sourceFormat, int sourceBands,
                           void* destination, int destinationFormat, int destinationBands, size_t count,
                           uint32_t)
{
    NCmmTransform* t = NCmmTransform::FromHandle(transform);
    if (!t)
        t = lockedTransform(transform);
    if (!t)
        return qelCMM_Failed;
    return Guard<int>(qelCMM_Failed, [&] {
        return t->ConvertBands(source, sourceFormat, sourceBands, destination, destinationFormat,
                               destinationBands, count);
    });
}

qelCMM_TransformLock qelCMM_LockTransform(qelCMM_Transform transform)
{
    return Guard<qelCMM_TransformLock>(nullptr, [&]() -> qelCMM_TransformLock {
        NCmmTransform* t = NCmmTransform::FromHandle(transform);
        if (!t)
            return nullptr;
        // The token has a reference of its own, so the transform survives its user closing the
        // original handle while the lock is held.
        UCmmTransforms::Retain(t);
        return new TLock{TLock::kMagic, t};
    });
}

void qelCMM_UnlockTransform(qelCMM_TransformLock lock)
{
    auto* l = static_cast<TLock*>(lock);
    if (!l || l->magic != TLock::kMagic)
        return;
    l->magic = 0;
    // No cache is passed, so a transform that belongs to none and has no other user is destroyed
    // here instead of being kept idle.
    UCmmTransforms::Release(l->transform);
    delete l;
}

qelCMM_Cache qelCMM_CreateLRUTransformCache(int capacity)
{
    return Guard<qelCMM_Cache>(nullptr, [&]() -> qelCMM_Cache {
        // Negative capacities become 0 before the cast; -1 turned straight into size_t would be
        // the largest possible capacity.
        return UCmmTransforms::CreateCache(capacity > 0 ? static_cast<size_t>(capacity) : 0);
    });
}

void qelCMM_DeleteLRUTransformCache(qelCMM_Cache* cache)
{
    if (!cache)
        return;
    if (NCmmCache* c = NCmmCache::FromHandle(*cache))
        UCmmTransforms::DeleteCache(c);
    *cache = nullptr;
}

int qelCMM_DefaultColorSettings(qelCMM_Profile source, qelCMM_Profile destination, int* intent, int* flags)
{
    if (!intent || !flags)
        return qelCMM_ParamErr;
    defaultSettings(NCmmProfile::FromHandle(source), NCmmProfile::FromHandle(destination), *intent, *flags);
    return qelCMM_NoErr;
}

int qelCMM_MatchEngine(int engine, uint32_t flags)
{
    // The arguments are only recorded; the answer is 0 for every engine code.
    UCmmEngineSpy::Record(engine, flags);
    return 0;
}

int qelCMM_IsEngineAvailable(int engine)
{
    if (UCmmEngineSpy::Refused())
        return 0;
    return engine == 0 ? 1 : 0;
}

int qelCMM_ConvertLab2Lab(const void* source, int sourceFormat, void* destination, int destinationFormat,
                          size_t count)
{
    const TCmmFormat* in = UCmmFormats::Find(sourceFormat);
    const TCmmFormat* out = UCmmFormats::Find(destinationFormat);
    // The range test relies on the five Lab codes, 25 to 29, being consecutive. It also turns away
    // unknown formats, for which Find answers null, and the host Lab encoding, 41.
    auto isLab = [](const TCmmFormat* f) {
        return f && f->code >= qelCMM_LabFloat && f->code <= qelCMM_LabS;
    };
    if (!isLab(in) || !isLab(out) || (count && (!source || !destination)))
        return qelCMM_ParamErr;
    return UCmmFormats::ConvertPixels(source, *in, destination, *out, count);
}

int qelCMM_ConvertPS(const void* source, int sourceFormat, void* destination, int destinationFormat,
                     size_t count)
{
    const TCmmFormat* in = UCmmFormats::Find(sourceFormat);
    const TCmmFormat* out = UCmmFormats::Find(destinationFormat);
    // This changes encoding, not colour: the source must be an ordinary format, the destination a
    // host one, and both of the same class. Null buffers are accepted when count is 0.
    if (!in || !out || in->IsHost() || !out->IsHost() || in->cls != out->cls ||
        (count && (!source || !destination)))
        return qelCMM_ParamErr;
    return UCmmFormats::ConvertPixels(source, *in, destination, *out, count);
}

int qelCMM_ConvertRgb2Hsl(float* h, float* s, float* l, float r, float g, float b)
{
    return threeFloats(h, s, l, r, g, b, UCmmFormulas::RgbToHsl);
}

int qelCMM_ConvertHsl2Rgb(float* r, float* g, float* b, float h, float s, float l)
{
    return threeFloats(r, g, b, h, s, l, UCmmFormulas::HslToRgb);
}

int qelCMM_ConvertRgb2XYZ(float* x, float* y, float* z, float r, float g, float b)
{
    return threeFloats(x, y, z, r, g, b, UCmmFormulas::SrgbToXyz);
}

int qelCMM_ConvertXYZ2Rgb(float* r, float* g, float* b, float x, float y, float z)
{
    return threeFloats(r, g, b, x, y, z, UCmmFormulas::XyzToSrgb);
}

int qelCMM_ConvertLab2XYZ_D50(float* x, float* y, float* z, float l, float a, float b)
{
    return threeFloats(x, y, z, l, a, b, UCmmFormulas::LabToXyz);
}

int qelCMM_ConvertXYZ2Lab_D50(float* l, float* a, float* b, float x, float y, float z)
{
    return threeFloats(l, a, b, x, y, z, UCmmFormulas::XyzToLab);
}

int qelCMM_ChromaticAdaptation(const float* xyzIn, const float* sourceWhite, float* xyzOut,
                               const float* destinationWhite, size_t count)
{
    if (!sourceWhite || !destinationWhite || (count && (!xyzIn || !xyzOut)))
        return qelCMM_ParamErr;
    const cmsCIEXYZ from = {sourceWhite[0], sourceWhite[1], sourceWhite[2]};
    const cmsCIEXYZ to = {destinationWhite[0], destinationWhite[1], destinationWhite[2]};
    for (size_t i = 0; i < count; ++i) {
        // Each triple is read in full before its result is written, which is what lets input and
        // output be the same array.
        const cmsCIEXYZ value = {xyzIn[3 * i], xyzIn[3 * i + 1], xyzIn[3 * i + 2]};
        cmsCIEXYZ adapted;
        // A failure stops the loop at once; triples before this one have already been written to
        // the output.
        if (!cmsAdaptToIlluminant(&adapted, &from, &to, &value))
            return qelCMM_Failed;
        xyzOut[3 * i] = static_cast<float>(adapted.X);
        xyzOut[3 * i + 1] = static_cast<float>(adapted.Y);
        xyzOut[3 * i + 2] = static_cast<float>(adapted.Z);
    }
    return qelCMM_NoErr;
}

} // extern "C"
