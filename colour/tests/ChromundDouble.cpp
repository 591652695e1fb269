/*
 * Plays both generations of the separation engine on plain memory. One global TEngine holds what a
 * test has chosen and what the calls have recorded, so tests share it and start from Reset.
 * Managers must be given preferences before they report channels or separate, while transforms are
 * usable once created. Both paths end in separatePixels, which records the input and fills the
 * output.
 */
#include "ChromundDouble.h"

#include "ChromundEngines.h"

#include <cstdint>
#include <cstring>

namespace chromunddouble {

namespace {

TEngine gEngine;

// A manager counts as prepared once qel_SetPreferences has given it a base configuration. Until
// then it reports 0 channels and refuses to separate.
struct TManager {
    bool prepared = false;
};

// The shape is copied from gEngine at creation, so changing the engine's channels or depths later
// does not alter a transform already open.
struct TTransform {
    int inChannels, inBPC, outChannels, outBPC;
};

// The index counts values, not bytes. A depth other than 8 is read as 16 bits.
unsigned readValue(const void* buffer, size_t index, int bpc)
{
    if (bpc == 8)
        return static_cast<const uint8_t*>(buffer)[index];
    return static_cast<const uint16_t*>(buffer)[index];
}

// The value is cut to the output depth without clamping: 256 written at 8 bits becomes 0.
void writeValue(void* buffer, size_t index, int bpc, unsigned value)
{
    if (bpc == 8)
        static_cast<uint8_t*>(buffer)[index] = uint8_t(value);
    else
        static_cast<uint16_t*>(buffer)[index] = uint16_t(value);
}

// Separates count pixels and records their input.
void separatePixels(const void* input, int inChannels, int inBPC, void* output, int outChannels, int outBPC,
                    size_t count)
{
    // Both vectors are reused from pixel to pixel, so a separation that skips an output value
    // leaves the previous pixel's value there.
    std::vector<unsigned> in(inChannels), out(outChannels);
    for (size_t p = 0; p < count; ++p) {
        for (int c = 0; c < inChannels; ++c) {
            in[c] = readValue(input, p * inChannels + c, inBPC);
            gEngine.input.push_back(in[c]);
        }
        // With 3 inputs and 4 outputs the default gives in[0], in[1], in[2] and in[0] again.
        if (gEngine.separate)
            gEngine.separate(in, out);
        else
            for (int k = 0; k < outChannels; ++k)
                out[k] = in[k % inChannels];
        for (int k = 0; k < outChannels; ++k)
            writeValue(output, p * outChannels + k, outBPC, out[k]);
    }
}

} // namespace

TEngine& Reset()
{
    // The counters return to zero too, alive included, so handles should be ended before a reset:
    // closing an older one afterwards would take alive to -1.
    gEngine = TEngine();
    return gEngine;
}

TEngine& Engine()
{
    return gEngine;
}

} // namespace chromunddouble

using chromunddouble::gEngine;
using chromunddouble::TManager;
using chromunddouble::TTransform;

extern "C" {

void* qel_InitChromund()
{
    if (gEngine.managerFails)
        return nullptr;
    ++gEngine.managersMade;
    ++gEngine.alive;
    return new TManager;
}

int qel_SetFlags(void* manager, int flags)
{
    if (manager)
        gEngine.flags = flags;
    return 0;
}

int qel_SetPreferences(void* manager, const char* baseConfig, const char* extraParams)
{
    if (!manager)
        return 0;
    gEngine.baseConfig = baseConfig ? baseConfig : "";
    gEngine.extraParams = extraParams ? extraParams : "";
    // A null base configuration also takes back the readiness of a manager that was prepared
    // before.
    static_cast<TManager*>(manager)->prepared = baseConfig != nullptr;
    return 0;
}

int qel_GetChannels(void* manager)
{
    return manager && static_cast<TManager*>(manager)->prepared ? gEngine.channels : 0;
}

int qel_RGB2Multichannel(void* manager, const unsigned short* input, unsigned short* output, uint32_t count)
{
    // Bad arguments, a count of 0 among them, answer -1 before the chosen result is looked at.
    if (!manager || !input || !output || count == 0 || !static_cast<TManager*>(manager)->prepared)
        return -1;
    if (gEngine.separateResult != 0)
        return gEngine.separateResult;
    chromunddouble::separatePixels(input, 3, 16, output, gEngine.channels, 16, count);
    return 0;
}

void qel_EndChromund(void* manager)
{
    if (!manager)
        return;
    --gEngine.alive;
    delete static_cast<TManager*>(manager);
}

void* chrCreateTransform(const char* configuration, const char* variables)
{
    // Recorded ahead of the failure check, so a test can see what a refused call was given. Null
    // is recorded as an empty string.
    gEngine.configuration = configuration ? configuration : "";
    gEngine.variables = variables ? variables : "";
    if (gEngine.transformFails || !configuration)
        return nullptr;
    ++gEngine.transformsMade;
    ++gEngine.alive;
    return new TTransform{gEngine.inChannels, gEngine.inBPC, gEngine.outChannels, gEngine.outBPC};
}

int chrGetInChannels(void* transform)
{
    return static_cast<TTransform*>(transform)->inChannels;
}

int chrGetInBPC(void* transform)
{
    return static_cast<TTransform*>(transform)->inBPC;
}

int chrGetOutChannels(void* transform)
{
    return static_cast<TTransform*>(transform)->outChannels;
}

int chrGetOutBPC(void* transform)
{
    return static_cast<TTransform*>(transform)->outBPC;
}

int chrConvertColors(void* transform, const void* input, void* output, int width, int height,
                     int inputRowBytes, int outputRowBytes)
{
    if (!transform)
        return -1;
    // The geometry is kept even when the conversion is made to fail. The row sizes are recorded
    // only: pixels are taken as packed, so 10 by 2 is 20 pixels in a row.
    gEngine.width = width;
    gEngine.height = height;
    gEngine.inputRowBytes = inputRowBytes;
    gEngine.outputRowBytes = outputRowBytes;
    if (gEngine.convertResult != 0)
        return gEngine.convertResult;
    const TTransform& t = *static_cast<TTransform*>(transform);
    chromunddouble::separatePixels(input, t.inChannels, t.inBPC, output, t.outChannels, t.outBPC,
                                   size_t(width) * size_t(height));
    return 0;
}

void chrCloseTransform(void** transform)
{
    // The caller's handle is set to null, which makes a second close through it do nothing and
    // keeps alive from being lowered twice.
    if (!transform || !*transform)
        return;
    --gEngine.alive;
    delete static_cast<TTransform*>(*transform);
    *transform = nullptr;
}
}
