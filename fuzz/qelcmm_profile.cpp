// Profile bytes from outside (embedded in images and documents): loaded,
// asked for everything, and used in a conversion.
#include "qelCMM.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qelCMM_Profile profile = qelCMM_LoadProfileFromBufferWithName(data, size, "fuzz");
    if (!profile)
        return 0;
    char text[256];
    uint64_t number[2];
    for (int selector = 0; selector <= 11; ++selector) {
        qelCMM_GetProfileInformation(profile, selector, text, sizeof text);
        qelCMM_GetProfileInformation(profile, selector, number, sizeof number);
    }
    qelCMM_Profile lab = qelCMM_LoadStandardProfile(0);
    qelCMM_Profile chain[2] = {profile, lab};
    const int intents[1] = {-1};
    qelCMM_Transform t = qelCMM_CreateProfileColorTrans(chain, intents, 2, 1, 0, nullptr);
    if (t) {
        int32_t channels = 0;
        qelCMM_GetProfileInformation(profile, 0, &channels, sizeof channels);
        static const uint8_t in[2 * 16] = {0, 64, 128, 255, 32, 16,  200, 100, 1,  2, 3,
                                           4, 5,  6,   7,   8,  255, 0,   255, 0,  9, 9,
                                           9, 9,  10,  20,  30, 40,  50,  60,  70, 80};
        float out[2 * 3];
        // The device side's 8-bit format of that many channels, where there is one.
        const int formats[] = {0, 2, 59, 8, 11, 14, 17, 20, 23, 44, 47, 50, 53};
        if (channels > 0 && channels <= 12)
            qelCMM_ConvertColors(t, in, formats[channels], out, 25, 2, nullptr);
        qelCMM_CloseTransform(&t, nullptr);
    }
    // The profile as the gamut of a checked conversion and as a proofed device.
    qelCMM_Profile srgb = qelCMM_LoadStandardProfile(2);
    qelCMM_Profile toProfile[2] = {srgb, profile};
    qelCMM_Transform checked = qelCMM_CreateProfileColorTrans(toProfile, intents, 2, 0x100, 0, nullptr);
    qelCMM_Transform proof = qelCMM_CreateProofingColorTrans(srgb, 0, profile, srgb, 0x100, 0, 0.0, nullptr);
    static const uint8_t rgb[2 * 3] = {0, 64, 255, 200, 100, 1};
    uint8_t device[2 * 16];
    float labOut[2 * 3];
    if (checked)
        qelCMM_ConvertColors(checked, rgb, 8, labOut, 25, 2, nullptr);
    if (proof)
        qelCMM_ConvertColors(proof, rgb, 8, device, 8, 2, nullptr);
    qelCMM_CloseTransform(&checked, nullptr);
    qelCMM_CloseTransform(&proof, nullptr);
    qelCMM_CloseProfile(&srgb);
    qelCMM_CloseProfile(&lab);
    qelCMM_CloseProfile(&profile);
    return 0;
}
