// qel_proofingcmm: an image shown as it would print on a proof device and
// then appear in a destination profile. The source is the image's own
// profile, else the built-in or working profile of its interpretation.

#include "QelCmmConversion.h"
#include "QelCmmFormats.h"
#include "QelOperations.h"
#include "QelProofingSpy.h"

#include <memory>
#include <mutex>

namespace {

std::mutex spyLock;
QelProofingCall lastCall;

void record(const char* proof, const char* destination, int intent, unsigned long flags, unsigned long proofFlags)
{
    std::lock_guard<std::mutex> hold(spyLock);
    ++lastCall.calls;
    lastCall.proof = proof ? proof : "";
    lastCall.destination = destination ? destination : "";
    lastCall.intent = intent;
    lastCall.flags = flags;
    lastCall.proofFlags = proofFlags;
}

} // namespace

QelProofingCall qel_proofingcmmTest_LastCall()
{
    std::lock_guard<std::mutex> hold(spyLock);
    return lastCall;
}

void qel_proofingcmmTest_Reset()
{
    std::lock_guard<std::mutex> hold(spyLock);
    lastCall = QelProofingCall();
}

extern "C" int qel_proofingcmm(VipsImage* in, VipsImage* out, const char* proof, const char* destination,
                               int intent, unsigned long flags, double density, unsigned long proofFlags)
{
    record(proof, destination, intent, flags, proofFlags);
    if (!in || !out)
        return -1;
    auto c = std::make_unique<qelvips::CmmConversion>();
    c->proofing = true;
    c->density = density;
    c->intents[0] = intent;
    c->flags = flags;
    c->proofFlags = proofFlags;
    c->engine = 0;

    qelCMM_Profile source = qelvips::ImageProfile(in);
    if (!source) {
        bool listed = false;
        source = qelvips::DefaultProfile(in, listed);
        if (!source)
            return -1;
    }
    c->Append(source);
    c->invertIn =
        in->Type == VIPS_INTERPRETATION_CMYK ||
        (in->Type == VIPS_INTERPRETATION_MULTIBAND && vips_image_get_typeof(in, qelvips::kIccChecksumKey));
    qelCMM_Profile proofProfile = proof ? qelCMM_LoadProfileFromFile(proof) : nullptr;
    qelCMM_Profile destinationProfile = destination ? qelCMM_LoadProfileFromFile(destination) : nullptr;
    if (!proofProfile || !destinationProfile) {
        qelCMM_CloseProfile(&proofProfile);
        qelCMM_CloseProfile(&destinationProfile);
        return -1;
    }
    c->Append(proofProfile);
    c->Append(destinationProfile);

    int32_t space = -1;
    qelCMM_GetProfileInformation(destinationProfile, qelCMM_InfoSpace, &space, sizeof space);
    c->inFormat = qelvips::CmmInputFormat(in, true);
    c->outFormat = qelvips::CmmOutputFormat(space, flags, in);
    qelvips::CmmFormatDescription d;
    if (c->inFormat < 0 || !qelvips::DescribeCmmFormat(c->outFormat, d))
        return -1;
    c->inBands = in->Bands;
    c->outBands = qelvips::CmmFormatBands(c->outFormat, d.bands);

    qelCMM_LockProfile(source, 1);
    // The result names the destination: it is kept too, so that the name
    // still finds its profile once this conversion has gone.
    const uint32_t tag = qelCMM_ChecksumProfile(qelCMM_LockProfile(destinationProfile, 1));
    if (qelvips::GenerateCmmConversion(in, out, c.release()))
        return -1;
    qelvips::SetCmmTags(out, tag, false);
    return 0;
}
