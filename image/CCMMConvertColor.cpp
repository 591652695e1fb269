#include "CCMMConvertColor.h"

#include "CCMMWorld.h"
#include "CList.h"
#include "CNewDataController.h"
#include "CStPrefColorSettings.h"
#include "UColor32.h"

#include <cstring>

namespace {

// Whether every profile the caller named opens (the proof profile only when
// proofing); names left empty resolve to the preferences instead.
bool namedProfilesOpen(const char* source, const char* destination, const char* proof, bool proofing)
{
    return CCMMWorld::OpensProfile(source) && CCMMWorld::OpensProfile(destination) &&
           (!proofing || CCMMWorld::OpensProfile(proof));
}

} // namespace

CCMMConvertColor::CCMMConvertColor()
{
    _cache = qelCMM_CreateLRUTransformCache(20);
    _direct = qelCMM_CreateDirectColorTrans(_cache);
    _memory = new CNewDataController();
    _worlds = new CList(_memory, sizeof(CCMMWorld*));
}

CCMMConvertColor::~CCMMConvertColor()
{
    for (int i = 0; i < _worlds->CountItems(); ++i) {
        CCMMWorld* world = nullptr;
        _worlds->GetItem(i, &world);
        delete world;
    }
    delete _worlds;
    delete _memory;
    qelCMM_CloseTransform(&_direct, _cache);
    qelCMM_DeleteLRUTransformCache(&_cache);
}

int CCMMConvertColor::GetCurrentEngine()
{
    return CCMMWorld::GetCurrentEngine();
}

void CCMMConvertColor::SetCurrentEngine(int engine)
{
    CCMMWorld::SetCurrentEngine(engine);
}

int CCMMConvertColor::GetConversionMode()
{
    return CCMMWorld::GetConversionMode();
}

void CCMMConvertColor::SetConversionMode(int mode)
{
    CCMMWorld::SetConversionMode(mode);
}

int CCMMConvertColor::CountWorlds()
{
    return _worlds->CountItems();
}

CCMMWorld* CCMMConvertColor::_getTransformation(uint32_t checksum)
{
    for (int i = 0; i < _worlds->CountItems(); ++i) {
        CCMMWorld* world = nullptr;
        _worlds->GetItem(i, &world);
        if (world && world->GetCRC32() == checksum)
            return world;
    }
    return nullptr;
}

CCMMWorld* CCMMConvertColor::_world(short sourceSpace, short destinationSpace, const char* sourceProfile,
                                    const char* destinationProfile, short intent, char blackPoint,
                                    const char* proofProfile, char paperWhite, char blackInk, bool proofing,
                                    char showGamut, const unsigned char* gamutColour, short bits)
{
    NString source, destination, proof;
    CStPrefColorSettings::ResolveProfileNames(sourceProfile, sourceSpace, source);
    CStPrefColorSettings::ResolveProfileNames(destinationProfile, destinationSpace, destination);
    CStPrefColorSettings::ResolveProfileNames(proofProfile, sourceSpace, proof);
    if (source.Empty() || destination.Empty() || CCMMWorld::PS2CMMColorSpace(sourceSpace) < 0 ||
        CCMMWorld::PS2CMMColorSpace(destinationSpace) < 0)
        return nullptr;
    if (intent == -1)
        intent = short(CStPrefColorSettings::GetRenderingIntentForConversion(source, sourceSpace, destination,
                                                                              destinationSpace));
    const bool bpc = blackPoint == -1 ? CStPrefColorSettings::GetBlackPtCompensation() : blackPoint != 0;
    const bool pw = paperWhite == -1 ? CStPrefColorSettings::GetSoftproofWhitePaper() : paperWhite != 0;
    const bool bi = blackInk == -1 ? CStPrefColorSettings::GetSoftproofBlackInk() : blackInk != 0;
    const bool gamut = showGamut == -1 ? CStPrefColorSettings::GetShowGamutFromMonitorProfile() : showGamut != 0;
    uint8_t preferred[4];
    CStPrefColorSettings::GetRGBColorGamut(preferred);
    const uint8_t* colour = gamutColour ? gamutColour : preferred;
    const std::string s = source.Data(NString::kEncodingUTF8), d = destination.Data(NString::kEncodingUTF8),
                      p = proof.Data(NString::kEncodingUTF8);
    const uint32_t key = CCMMWorld::CreateCRC32(s.c_str(), d.c_str(), p.c_str(), intent, bpc, pw, bi, proofing,
                                                gamut, colour, bits, CCMMWorld::GetCurrentEngine());
    if (CCMMWorld* known = _getTransformation(key))
        return known;
    CCMMWorld* world = new CCMMWorld(s.c_str(), d.c_str(), p.c_str(), intent, bpc, pw, bi, proofing, gamut,
                                     colour, bits, _cache);
    if (_worlds->AddItems(&world, 1) < 0) {
        delete world;
        return nullptr;
    }
    return world;
}

bool CCMMConvertColor::_customConvertColor(float* colour, short sourceSpace, short destinationSpace,
                                           const char* sourceProfile, const char* destinationProfile,
                                           short intent, char blackPoint, const char* proofProfile,
                                           char paperWhite, char blackInk, bool proofing, char showGamut,
                                           const unsigned char* gamutColour)
{
    CCMMWorld* world = _world(sourceSpace, destinationSpace, sourceProfile, destinationProfile, intent, blackPoint,
                              proofProfile, paperWhite, blackInk, proofing, showGamut, gamutColour, 32);
    if (!world) {
        // No profiles: the framework's formulas between the float forms,
        // CMYK turned from the host's inverted form and back. A profile the
        // caller named and that does not open is a failure, not a formula.
        if (!namedProfilesOpen(sourceProfile, destinationProfile, proofProfile, proofing))
            return false;
        const int from = CCMMWorld::PS2CMMColorSpace(sourceSpace), to = CCMMWorld::PS2CMMColorSpace(destinationSpace);
        if (from < 0 || to < 0)
            return false;
        float work[16] = {};
        std::memcpy(work, colour, 4 * sizeof(float));
        if (sourceSpace == 2)
            for (int c = 0; c < 4; ++c)
                work[c] = 1 - work[c];
        float out[16] = {};
        if (qelCMM_ConvertColors(_direct, work, CCMMWorld::CMMSpace2Format(from, 32), out,
                                 CCMMWorld::CMMSpace2Format(to, 32), 1, nullptr) != 0)
            return false;
        if (destinationSpace == 2)
            for (int c = 0; c < 4; ++c)
                out[c] = 1 - out[c];
        std::memcpy(colour, out, 4 * sizeof(float));
        return true;
    }
    short space = sourceSpace;
    return world->MatchFilterColors(colour, &space) == 0;
}

bool CCMMConvertColor::CustomConvertColor(float* colour, short sourceSpace, short destinationSpace,
                                          const char* sourceProfile, const char* destinationProfile, short intent,
                                          char blackPoint, const char* proofProfile, char paperWhite,
                                          char blackInk, bool proofing, char showGamut,
                                          const unsigned char* gamutColour)
{
    return _customConvertColor(colour, sourceSpace, destinationSpace, sourceProfile, destinationProfile, intent,
                               blackPoint, proofProfile, paperWhite, blackInk, proofing, showGamut, gamutColour);
}

bool CCMMConvertColor::CustomConvertColor(unsigned char* colour, short sourceSpace, short destinationSpace,
                                          const char* sourceProfile, const char* destinationProfile, short intent,
                                          char blackPoint, const char* proofProfile, char paperWhite,
                                          char blackInk, bool proofing, char showGamut,
                                          const unsigned char* gamutColour)
{
    float f[4];
    if (sourceSpace == 3) {
        f[0] = colour[0] * 100.0f / 255.0f;
        f[1] = colour[1] - 128.0f;
        f[2] = colour[2] - 128.0f;
        f[3] = colour[3] / 255.0f;
    } else {
        for (int c = 0; c < 4; ++c)
            f[c] = colour[c] / 255.0f;
    }
    if (!_customConvertColor(f, sourceSpace, destinationSpace, sourceProfile, destinationProfile, intent,
                             blackPoint, proofProfile, paperWhite, blackInk, proofing, showGamut, gamutColour))
        return false;
    UColor32::Color32ToColor(f, colour, destinationSpace);
    return true;
}

bool CCMMConvertColor::CustomConvertColor(unsigned short* colour, short sourceSpace, short destinationSpace,
                                          const char* sourceProfile, const char* destinationProfile, short intent,
                                          char blackPoint, const char* proofProfile, char paperWhite,
                                          char blackInk, bool proofing, char showGamut,
                                          const unsigned char* gamutColour)
{
    float f[4];
    UColor32::Color16ToColor32(colour, f, sourceSpace);
    if (!_customConvertColor(f, sourceSpace, destinationSpace, sourceProfile, destinationProfile, intent,
                             blackPoint, proofProfile, paperWhite, blackInk, proofing, showGamut, gamutColour))
        return false;
    UColor32::Color32ToColor16(f, colour, destinationSpace);
    return true;
}

bool CCMMConvertColor::CustomConvertImage(qelTypes::TImageRect* image, short sourceSpace, short destinationSpace,
                                          const char* sourceProfile, const char* destinationProfile, short intent,
                                          char blackPoint, const char* proofProfile, char paperWhite,
                                          char blackInk, bool proofing, char showGamut,
                                          const unsigned char* gamutColour)
{
    if (!image)
        return false;
    CCMMWorld* world = _world(sourceSpace, destinationSpace, sourceProfile, destinationProfile, intent, blackPoint,
                              proofProfile, paperWhite, blackInk, proofing, showGamut, gamutColour,
                              short(image->Depth()));
    if (!world) {
        if (!namedProfilesOpen(sourceProfile, destinationProfile, proofProfile, proofing))
            return false;
        return CStConvertColor::CustomConvertImage(image, sourceSpace, destinationSpace, sourceProfile,
                                                   destinationProfile, intent, blackPoint, proofProfile,
                                                   paperWhite, blackInk, proofing, showGamut, gamutColour);
    }
    return world->MatchTImageRect(image) == 0;
}

bool CCMMConvertColor::_depth(const void* in, int inBits, void* out, int outBits, short space)
{
    const int s = CCMMWorld::PS2CMMColorSpace(space);
    if (s < 0)
        return false;
    return qelCMM_ConvertColors(_direct, in, CCMMWorld::CMMSpace2Format(s, inBits), out,
                                CCMMWorld::CMMSpace2Format(s, outBits), 1, nullptr) == 0;
}

bool CCMMConvertColor::CustomConvertColor8to16(const unsigned char* in, unsigned short* out, short space)
{
    return _depth(in, 8, out, 16, space);
}

bool CCMMConvertColor::CustomConvertColor16to8(const unsigned short* in, unsigned char* out, short space)
{
    return _depth(in, 16, out, 8, space);
}

bool CCMMConvertColor::CustomConvertColor8to32(const unsigned char* in, float* out, short space)
{
    return _depth(in, 8, out, 32, space);
}

bool CCMMConvertColor::CustomConvertColor32to8(const float* in, unsigned char* out, short space)
{
    return _depth(in, 32, out, 8, space);
}

bool CCMMConvertColor::CustomConvertColor16to32(const unsigned short* in, float* out, short space)
{
    return _depth(in, 16, out, 32, space);
}

bool CCMMConvertColor::CustomConvertColor32to16(const float* in, unsigned short* out, short space)
{
    return _depth(in, 32, out, 16, space);
}
