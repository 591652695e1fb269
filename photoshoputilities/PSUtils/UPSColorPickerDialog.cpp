#include "UPSColorPickerDialog.h"

#include "UColor32.h"

#include <qelsdk/PIColorSpace.h>
#include <qelsdk/PIUSuites.h>

#include <cstring>

namespace {

constexpr short kParameterError = -50;
constexpr short kCMYK = 2, kGray = 4;

// The host's colour records keep a three-component colour in their last
// three bytes and gray in the last; CMYK fills all four.
void toHost(short space, const unsigned char in[4], unsigned char out[4])
{
    if (space == kCMYK) {
        std::memcpy(out, in, 4);
    } else if (space == kGray) {
        out[0] = out[1] = out[2] = 0;
        out[3] = in[0];
    } else {
        out[0] = 0;
        out[1] = in[0];
        out[2] = in[1];
        out[3] = in[2];
    }
}

void fromHost(short space, const unsigned char in[4], unsigned char out[4])
{
    if (space == kCMYK) {
        std::memcpy(out, in, 4);
    } else if (space == kGray) {
        out[0] = in[3];
        out[1] = out[2] = out[3] = 0;
    } else {
        out[0] = in[1];
        out[1] = in[2];
        out[2] = in[3];
        out[3] = 0;
    }
}

} // namespace

short UPSColorPickerDialog::PickColor(float* colour, short* space, char*, unsigned char* changed, CListener*,
                                      CProfileInfo*, CProofingInfo*, unsigned char*, qelTypes::TRipInkColors*,
                                      qelTypes::TRipInkLevels*, int, short, char*, char*)
{
    if (!colour || !space)
        return kParameterError;
    const PSColorSpaceSuite1* suite = nullptr;
    try {
        suite = sPSColorSpace.get();
    } catch (int32 code) {
        return short(code); // no colour-space suite: nothing can be picked
    }
    if (!suite)
        return kParameterError;
    unsigned char bytes[4] = {}, host[4] = {};
    UColor32::Color32ToColor(colour, bytes, *space);
    toHost(*space, bytes, host);
    ColorID id = nullptr;
    SPErr err = suite->Make(&id);
    if (err == 0)
        err = suite->StuffComponents(id, ColorSpace(*space), host[0], host[1], host[2], host[3]);
    if (err == 0)
        err = suite->PickColor(&id, nullptr);
    Boolean inGamut = 0;
    if (err == 0)
        err = suite->ExtractComponents(id, ColorSpace(*space), &host[0], &host[1], &host[2], &host[3],
                                       &inGamut);
    if (id)
        suite->Delete(&id);
    if (err != 0)
        return short(err);
    fromHost(*space, host, bytes);
    UColor32::ColorToColor32(bytes, colour, *space);
    if (changed)
        *changed = 1;
    return 0;
}
