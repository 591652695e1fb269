/*
 * Proofs a rectangle in three passes over one scratch block: copy in, convert in place, copy out.
 * SetFilterData has to supply the record first, because Filter takes the source space, the source
 * profile and the proofing options from it. Exceptions do not leave Filter; they come back as
 * -108.
 */
#include "CProofingIF.h"

#include "CProofingInfo.h"
#include "CStConvertColor.h"
#include "NString.h"
#include "UCopyBits.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

int CProofingIF::LastPlane(int space)
{
    // Indexed by space, giving a last index and not a count: CMYK, 2, gives 3, so planes 0 to 3
    // are copied; grey, 4, gives 0, one plane.
    static constexpr int kLast[6] = {2, 2, 3, 2, 0, 2};
    return space >= 0 && space <= 5 ? kLast[space] : -1;
}

void CProofingIF::SetFilterData(char* data)
{
    if (!data)
        return;
    std::memcpy(&_data, data, sizeof(TProofingData));
    // The name is a text: keep it ending inside its field.
    _data.srcProfile[sizeof _data.srcProfile - 1] = '\0';
}

int16_t CProofingIF::Filter(TImageRect* src, TImageRect* dst, VRect* srcRect, VRect* dstRect)
{
    try {
        if (!_data.proofing)
            return kNoRecordErr;
        const int last = LastPlane(_data.srcSpace);
        if (last < 0)
            return kMemFullErr;
        if (!src || !dst || !srcRect || !dstRect)
            return kParamErr;
        const CProofingInfo& proofing = *_data.proofing;
        const bool show = proofing.GetShow() != 0;
        uint8_t gamut[4] = {255, 0, 0, 0};
        proofing.GetColorGammut(gamut);

        // Widened before subtracting, so that far apart 32-bit edges cannot overflow.
        const int64_t width = int64_t(srcRect->right) - srcRect->left;
        const int64_t height = int64_t(srcRect->bottom) - srcRect->top;
        if (width <= 0 || height <= 0)
            return 0;
        if (width * height > std::numeric_limits<int64_t>::max() / 4)
            return kMemFullErr;
        std::vector<uint8_t> scratch(size_t(width * height * 4));
        TImageRect work{};
        work.version = 3;
        work.bounds = VRect{0, 0, int32_t(height), int32_t(width)};
        work.loPlane = 0;
        work.hiPlane = 3;
        work.colBytes = 4;
        // Samples of a pixel lie side by side: with a width of 10 a row takes 40 bytes, and plane
        // 2 of pixel (3, 1) is at 40 + 12 + 2 = 54.
        work.rowBytes = 4 * width;
        work.planeBytes = 1;
        std::copy(qelTypes::kNormalPlaneMap.begin(), qelTypes::kNormalPlaneMap.end(), work.planeMap);
        work.data = scratch.data();
        work.depth = 8;
        const VRect local = work.bounds;

        // Planes count from the source's loPlane but land from plane 0. For grey the other three
        // samples stay at the zero the vector gave them.
        if (const int16_t r = UCopyBits::Copy(*src, work, *srcRect, local, src->loPlane,
                                              int16_t(src->loPlane + last), 0, int16_t(last)))
            return r;

        NString profile;
        proofing.GetProfileName(profile);
        const std::string proofProfile = profile.DataBOM(NString::kEncodingUTF8);
        bool converted = false;
        {
            // Held for the conversion alone, so the copies before and after it do not wait for
            // other bands.
            LockScope lock(*this);
            try {
                converted = CStConvertColor::ConvertImage(
                    &work, _data.srcSpace, 3, _data.srcProfile, kLabProfile,
                    short(proofing.GetRenderingIntent()), char(proofing.GetBlackPointCompensation()),
                    proofProfile.c_str(), char(proofing.GetWhitePaper()), char(proofing.GetBlackInk()), show,
                    char(proofing.GetShowGammut()), gamut);
            } catch (...) {
                converted = false;
            }
        }
        if (!converted)
            return kMemFullErr;
        // The block now holds Lab, so three planes go out whatever the source had; the fourth is
        // scratch.
        return UCopyBits::Copy(work, *dst, local, *dstRect, 0, 2, dst->loPlane, int16_t(dst->loPlane + 2));
    } catch (...) {
        return kMemFullErr;
    }
}
