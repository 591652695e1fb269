#include "CCMMWorld.h"

#include "CStProfileList.h"
#include "NChecksum.h"
#include "NString.h"
#include "UCopyBits.h"

#include <cstdlib>
#include <cstring>
#include <vector>

int CCMMWorld::sEngine = 0;
int CCMMWorld::sConversionMode = 0;

namespace {

constexpr int kCMYK = 4;  // framework CMYK
constexpr uint32_t kGamutCheck = 0x100;

std::string utf8(const char* name)
{
    return name ? NString(name).Data(NString::kEncodingUTF8) : std::string();
}

void complementWords(void* buffer, size_t count)
{
    uint16_t* words = static_cast<uint16_t*>(buffer);
    for (size_t i = 0; i < count; ++i)
        words[i] = uint16_t(~words[i]);
}

} // namespace

int CCMMWorld::PS2CMMColorSpace(int hostSpace)
{
    static const int kTable[] = {0, 9, 4, 2, 1, 10, 11};
    return hostSpace >= 0 && hostSpace <= 6 ? kTable[hostSpace] : -1;
}

int CCMMWorld::CMM2PSColorSpace(int space)
{
    static const int kTable[] = {0, 4, 3, 0, 2, -1, -1, -1, -1, 1, 5, 6};
    return space >= 0 && space <= 11 ? kTable[space] : -1;
}

int CCMMWorld::CMMSpaceChannels(int space)
{
    static const int kTable[] = {3, 1, 3, 3, 4, 0, 0, 0, 0, 3, 3, 3};
    return space >= 0 && space <= 11 ? kTable[space] : 0;
}

int CCMMWorld::CMMSpace2Format(int space, int bits)
{
    static const int k8[] = {8, 2, 26, 8, 11, 0, 0, 0, 0, 31, 34, 38};
    static const int k16[] = {9, 3, 29, 9, 12, 0, 0, 0, 0, 32, 35, 38};
    static const int kFloat[] = {7, 1, 25, 7, 10, 0, 0, 0, 0, 30, 33, 38};
    if (space < 0 || space > 11)
        return 0;
    return bits == 8 ? k8[space] : bits == 16 ? k16[space] : kFloat[space];
}

int CCMMWorld::CMMStandardName2Index(const char* name)
{
    if (!name)
        return -1;
    if (!std::strcmp(name, "@sRGB"))
        return 2;
    if (!std::strcmp(name, "@CIELAB"))
        return 0;
    if (!std::strcmp(name, "@ProPhotoRGB"))
        return 4;
    return -1;
}

uint32_t CCMMWorld::ConversionModeFlag()
{
    switch (sConversionMode) {
    case 1: return qelCMM_FlagLowResPrecalc;
    case 2: return qelCMM_FlagNormalPrecalc;
    case 3: return qelCMM_FlagHighResPrecalc;
    default: return 0;
    }
}

std::string CCMMWorld::KeyText(const char* source, const char* destination, const char* proof, short intent,
                               bool blackPoint, bool paperWhite, bool blackInk, bool proofing, bool showGamut,
                               const uint8_t* gamutColour, short bits, int engine)
{
    static const char* const kIntents[] = {"Perceptual", "Saturation", "Relative colorimetric",
                                           "Absolute colorimetric"};
    std::string key = utf8(source);
    key += "-";
    key += utf8(destination);
    key += "-";
    key += intent >= 0 && intent <= 3 ? kIntents[intent] : "";
    key += blackPoint ? "-black_point_compensation" : "-no";
    key += proofing ? "-softproof_active" : "-no";
    key += "-";
    key += proofing ? utf8(proof) : std::string("Nothing");
    key += paperWhite ? "-white_paper" : "-no";
    key += blackInk ? "-black_ink" : "-no";
    key += showGamut ? "-yes" : "-no";
    key += "-";
    key += gamutColour ? std::to_string(gamutColour[0]) + "," + std::to_string(gamutColour[1]) + "," +
                             std::to_string(gamutColour[2])
                       : std::string("0,0,0");
    key += "-";
    key += std::to_string(bits);
    key += std::to_string(engine);
    return key;
}

uint32_t CCMMWorld::CreateCRC32(const char* source, const char* destination, const char* proof, short intent,
                                bool blackPoint, bool paperWhite, bool blackInk, bool proofing, bool showGamut,
                                const uint8_t* gamutColour, short bits, int engine)
{
    NChecksum crc(1);
    crc.Update(KeyText(source, destination, proof, intent, blackPoint, paperWhite, blackInk, proofing, showGamut,
                       gamutColour, bits, engine));
    return crc.Checksum();
}

qelCMM_Profile CCMMWorld::_open(const char* name)
{
    TProfileDesc d;
    if (!CStProfileList::GetProfileItemByName(name, d, true, CStProfileList::kAllLists))
        return nullptr;
    qelCMM_Profile h = nullptr;
    if (d.hasRawData && d.rawData)
        h = qelCMM_LoadProfileFromBuffer(d.rawData, d.rawSize);
    else if (!d.path.Empty())
        h = qelCMM_LoadProfileFromFile(d.path.DataBOM(NString::kEncodingUTF8).c_str());
    if (!h)
        h = qelCMM_LoadProfileFromName(d.name.DataBOM(NString::kEncodingUTF8).c_str(), 0);
    return h;
}

bool CCMMWorld::OpensProfile(const char* name)
{
    if (!name || !*name)
        return true;
    qelCMM_Profile h = _open(name);
    const bool opened = h != nullptr;
    qelCMM_CloseProfile(&h);
    return opened;
}

int CCMMWorld::_spaceOf(qelCMM_Profile profile, char* description)
{
    int32_t space = 0;
    if (!profile)
        return 0;
    qelCMM_GetProfileInformation(profile, qelCMM_InfoSpace, &space, sizeof space);
    qelCMM_GetProfileInformation(profile, qelCMM_InfoDescription, description, 256);
    return space;
}

CCMMWorld::CCMMWorld(const char* source, const char* destination, const char* proof, short intent,
                     bool blackPoint, bool paperWhite, bool blackInk, bool proofing, bool showGamut,
                     const uint8_t* gamutColour, short bits, qelCMM_Cache cache)
    : _cache(cache), _proofing(proofing), _showGamut(showGamut)
{
    if (source && *source)
        _source = _open(source);
    if (destination && *destination)
        _destination = _open(destination);
    if (proofing && proof && *proof)
        _proof = _open(proof);
    if (proofing)
        _lab = _open("Generic Lab Profile");
    _sourceSpace = _spaceOf(_source, _sourceDesc);
    _destinationSpace = _spaceOf(_destination, _destinationDesc);
    _proofSpace = _spaceOf(_proof, _proofDesc);
    _labSpace = _spaceOf(_lab, _labDesc);
    _intent = intent >= 0 && intent <= 3 ? intent : 2;
    _flags = (blackPoint ? 1 : 0) | (proofing && paperWhite ? 2 : 0) | (proofing && blackInk ? 4 : 0);
    if (gamutColour)
        std::memcpy(_gamut, gamutColour, 4);
    _checksum = CreateCRC32(source, destination, proof, intent, blackPoint, paperWhite, blackInk, proofing,
                            showGamut, gamutColour, bits, sEngine);
}

CCMMWorld::~CCMMWorld()
{
    _release();
    std::free(_sourceBuffer);
    qelCMM_CloseProfile(&_source);
    qelCMM_CloseProfile(&_proof);
    qelCMM_CloseProfile(&_destination);
    qelCMM_CloseProfile(&_lab);
}

void CCMMWorld::_release()
{
    for (TStage& s : _stage) {
        qelCMM_CloseTransform(&s.transform, _cache);
        std::free(s.buffer);
        s = TStage{};
    }
    _made = false;
}

bool CCMMWorld::_build(int bits)
{
    if (_made && _madeBits == bits)
        return true;
    if (!_source || !_destination || (_proofing && (!_proof || _labSpace == 0)))
        return false;
    _release();
    const uint32_t mode = ConversionModeFlag();
    const uint32_t F = uint32_t(_flags) | mode;
    const int E = sEngine, I = _intent;
    const bool pw = _flags & 2, bi = _flags & 4;
    auto make = [&](int index, std::vector<qelCMM_Profile> profiles, std::vector<int> intents, uint32_t flags,
                    int engine, int in, int out) {
        _stage[index].transform = qelCMM_CreateProfileColorTrans2(profiles.data(), intents.data(),
                                                                  int(profiles.size()), flags, engine, bits, 0,
                                                                  _cache);
        _stage[index].inSpace = in;
        _stage[index].outSpace = out;
    };
    const int S = _sourceSpace, P = _proofSpace, D = _destinationSpace;
    if (!_proofing) {
        make(0, {_source, _destination}, {I}, F, E, S, D);
    } else if (!_showGamut) {
        if (E != 0) {
            if (pw)
                make(0, {_source, _lab, _proof, _lab, _destination}, {I, I, 3, 2}, F, E, S, D);
            else if (bi)
                make(0, {_source, _lab, _proof, _lab, _destination}, {I, I, 1, 2}, mode, E, S, D);
            else
                make(0, {_source, _lab, _proof, _destination}, {I, I, 2}, F, E, S, D);
        } else if (pw || bi) {
            make(0, {_source, _proof, _destination}, {pw ? 3 : 2, I}, F, 0, S, D);
        } else {
            make(0, {_source, _proof}, {3}, F, 0, S, P);
            make(1, {_proof, _destination}, {I}, F, E, P, D);
        }
    } else if (E != 0) {
        std::vector<qelCMM_Profile> first = {_source};
        std::vector<int> firstIntents = {I};
        if (_labSpace != S) {
            first.push_back(_lab);
            firstIntents.push_back(I);
        }
        first.push_back(_proof);
        const int secondIntent = pw ? 3 : bi ? 1 : 2;
        std::vector<qelCMM_Profile> second = {_proof};
        std::vector<int> secondIntents = {secondIntent};
        if ((pw || bi) && _labSpace != D) {
            second.push_back(_lab);
            secondIntents.push_back(2);
        }
        second.push_back(_destination);
        const uint32_t firstFlags = !pw && bi ? kGamutCheck : F | kGamutCheck;
        const uint32_t secondFlags = !pw && bi ? mode : F;
        make(0, first, firstIntents, firstFlags, E, S, P);
        make(1, second, secondIntents, secondFlags, E, P, D);
    } else {
        make(0, {_source, _proof}, {pw ? 3 : bi ? 2 : 3}, F | kGamutCheck, 0, S, P);
        make(1, {_proof, _destination}, {I}, F, E, P, D);
    }
    _made = _stage[0].transform || _stage[1].transform;
    _madeBits = bits;
    return _made;
}

// One colour through every stage, in the host encoding on both ends: bytes
// (bits 8, full scale 255) or floats (bits 32, full scale 1).
template <typename T>
int CCMMWorld::_matchColour(T* colour, short* space, int bits, T full)
{
    if (!colour || !space)
        return kFailed;
    T work[16] = {};
    std::memcpy(work, colour, 4 * sizeof(T));
    if (*space == 2)
        for (int c = 0; c < 4; ++c)
            work[c] = T(full - work[c]);
    if (!_build(bits))
        return kFailed;
    for (TStage& s : _stage) {
        if (!s.transform)
            continue;
        T out[16] = {};
        if (qelCMM_ConvertColors(s.transform, work, CMMSpace2Format(s.inSpace, bits), out,
                                 CMMSpace2Format(s.outSpace, bits), 1, _gamut) != 0)
            return kFailed;
        std::memcpy(work, out, sizeof work);
    }
    *space = short(CMM2PSColorSpace(_destinationSpace));
    if (*space == 2)
        for (int c = 0; c < 4; ++c)
            work[c] = T(full - work[c]);
    std::memcpy(colour, work, 4 * sizeof(T));
    return 0;
}

int CCMMWorld::MatchFilterColors(uint8_t* colour, short* space)
{
    return _matchColour<uint8_t>(colour, space, 8, 255);
}

int CCMMWorld::MatchFilterColors(float* colour, short* space)
{
    return _matchColour<float>(colour, space, 32, 1.0f);
}

int CCMMWorld::MatchTImageRect(qelTypes::TImageRect* image)
{
    if (!image || !image->data)
        return kFailed;
    const int depth = image->Depth();
    if (depth != 8 && depth != 16)
        return kFailed;
    if (!_build(depth))
        return kFailed;
    const int w = image->bounds.right - image->bounds.left, h = image->bounds.bottom - image->bounds.top;
    if (w <= 0 || h <= 0)
        return 0;
    const int bytes = depth / 8;
    const int planes = image->hiPlane - image->loPlane + 1;
    const qelTypes::VRect area{0, 0, h, w};
    auto describe = [&](void* data, int channels) {
        qelTypes::TImageRect b{};
        b.version = 3;
        b.bounds = image->bounds;
        b.loPlane = 0;
        b.hiPlane = int16_t(channels - 1);
        b.colBytes = channels * bytes;
        b.rowBytes = int64_t(channels) * bytes * w;
        b.planeBytes = bytes;
        for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
            b.planeMap[i] = int16_t(i);
        b.data = data;
        b.depth = int16_t(depth);
        return b;
    };
    auto grow = [](void*& buffer, long& size, long wanted) {
        if (size >= wanted)
            return buffer != nullptr;
        std::free(buffer);
        buffer = std::malloc(size_t(wanted));
        size = buffer ? wanted : 0;
        return buffer != nullptr;
    };
    const int inChannels = CMMSpaceChannels(_sourceSpace);
    if (inChannels == 0 || planes < inChannels)
        return kFailed;
    const long inSize = long(inChannels) * bytes * w * h;
    if (!grow(_sourceBuffer, _sourceBufferSize, inSize))
        return kFailed;
    const qelTypes::TImageRect in = describe(_sourceBuffer, inChannels);
    const int16_t lo = image->loPlane;
    const bool cmykIn = _sourceSpace == kCMYK;
    if (cmykIn && bytes == 1) {
        if (UCopyBits::Invert(*image, in, area, area, lo, int16_t(lo + inChannels - 1), 0,
                              int16_t(inChannels - 1)) != 0)
            return kFailed;
    } else {
        if (UCopyBits::Copy(*image, in, area, area, lo, int16_t(lo + inChannels - 1), 0,
                            int16_t(inChannels - 1)) != 0)
            return kFailed;
        if (cmykIn)
            complementWords(_sourceBuffer, size_t(inSize / 2));
    }
    void* previous = _sourceBuffer;
    int lastSpace = _sourceSpace;
    for (TStage& s : _stage) {
        if (!s.transform)
            continue;
        const long size = long(CMMSpaceChannels(s.outSpace)) * bytes * w * h;
        if (size == 0 || !grow(s.buffer, s.bufferSize, size))
            return kFailed;
        if (qelCMM_ConvertColors(s.transform, previous, CMMSpace2Format(s.inSpace, depth), s.buffer,
                                 CMMSpace2Format(s.outSpace, depth), size_t(w) * h, _gamut) != 0)
            return kFailed;
        previous = s.buffer;
        lastSpace = s.outSpace;
    }
    const int outChannels = CMMSpaceChannels(lastSpace);
    if (planes < outChannels)
        return kFailed;
    qelTypes::TImageRect out = describe(previous, outChannels);
    out.masks = image->masks;
    const bool cmykOut = lastSpace == kCMYK;
    if (cmykOut && bytes == 1)
        return UCopyBits::Invert(out, *image, area, area, 0, int16_t(outChannels - 1), lo,
                                 int16_t(lo + outChannels - 1)) == 0 ? 0 : kFailed;
    if (cmykOut)
        complementWords(previous, size_t(outChannels) * w * h);
    return UCopyBits::Copy(out, *image, area, area, 0, int16_t(outChannels - 1), lo,
                           int16_t(lo + outChannels - 1)) == 0 ? 0 : kFailed;
}
