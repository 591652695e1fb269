// One colour transform of the colour-management framework: source, optional
// proof and destination profiles with an intent (0-3, anything else 2) and
// flags (1 black-point compensation; with proofing 2 paper white, 4 black
// ink), built lazily on first use with the depth of that use and applied to
// single colours (host encodings: CMYK inverted) or to image rectangles in
// place. Profiles are found by name in the profile list. Worlds are keyed by
// the CRC-32 of an eleven-part settings text (CreateCRC32).
//
// Process-wide settings: the engine passed to the framework and the
// conversion mode (1-3 add the framework's precalculation flag 32, 64 or
// 128). Not guarded: one thread at a time.
#pragma once

#include "qelCMM.h"
#include "qelTypes.h"

#include <cstdint>
#include <string>

class CCMMWorld {
public:
    static constexpr int kFailed = 6;

    CCMMWorld(const char* source, const char* destination, const char* proof, short intent, bool blackPoint,
              bool paperWhite, bool blackInk, bool proofing, bool showGamut, const uint8_t* gamutColour,
              short bits, qelCMM_Cache cache);
    virtual ~CCMMWorld();
    CCMMWorld(const CCMMWorld&) = delete;
    CCMMWorld& operator=(const CCMMWorld&) = delete;

    virtual qelCMM_Profile GetSourceProfile() const { return _source; }
    virtual qelCMM_Profile GetProofProfile() const { return _proof; }
    virtual qelCMM_Profile GetDestinationProfile() const { return _destination; }
    virtual int GetRenderingIntent() const { return _intent; }
    virtual long GetFlags() const { return _flags; }
    virtual uint32_t GetCRC32() const { return _checksum; }
    // Both convert in place and set the space code to the destination's
    // host space; 0, or 6 on any failure.
    virtual int MatchFilterColors(uint8_t* colour, short* space);
    virtual int MatchFilterColors(float* colour, short* space);
    virtual int MatchTImageRect(qelTypes::TImageRect* image);

    static uint32_t CreateCRC32(const char* source, const char* destination, const char* proof, short intent,
                                bool blackPoint, bool paperWhite, bool blackInk, bool proofing, bool showGamut,
                                const uint8_t* gamutColour, short bits, int engine);
    // The checksum text itself (its CRC-32 is CreateCRC32).
    static std::string KeyText(const char* source, const char* destination, const char* proof, short intent,
                               bool blackPoint, bool paperWhite, bool blackInk, bool proofing, bool showGamut,
                               const uint8_t* gamutColour, short bits, int engine);

    static int PS2CMMColorSpace(int hostSpace);
    static int CMM2PSColorSpace(int space);
    static int CMMSpaceChannels(int space);
    static int CMMSpace2Format(int space, int bits);
    static int CMMStandardName2Index(const char* name);

    static int GetCurrentEngine() { return sEngine; }
    static void SetCurrentEngine(int engine) { sEngine = engine; }
    static int GetConversionMode() { return sConversionMode; }
    static void SetConversionMode(int mode) { sConversionMode = mode; }
    // The framework flag of the conversion mode, or 0.
    static uint32_t ConversionModeFlag();

    // Whether a profile of that name opens as a world opens it; true for no name.
    static bool OpensProfile(const char* name);

    // Inspection: the stages made (0 to 2).
    int StageCount() const { return (_stage[0].transform ? 1 : 0) + (_stage[1].transform ? 1 : 0); }

private:
    struct TStage {
        qelCMM_Transform transform = nullptr;
        int inSpace = 0;
        int outSpace = 0;
        void* buffer = nullptr;
        long bufferSize = 0;
    };

    bool _build(int bits);
    template <typename T>
    int _matchColour(T* colour, short* space, int bits, T full);
    void _release();
    int _spaceOf(qelCMM_Profile profile, char* description);
    static qelCMM_Profile _open(const char* name);

    qelCMM_Cache _cache;
    qelCMM_Profile _source = nullptr, _proof = nullptr, _destination = nullptr, _lab = nullptr;
    int _sourceSpace = 0, _proofSpace = 0, _destinationSpace = 0, _labSpace = 0;
    char _sourceDesc[256] = {}, _proofDesc[256] = {}, _destinationDesc[256] = {}, _labDesc[256] = {};
    bool _made = false;
    int _madeBits = 0;
    TStage _stage[2];
    void* _sourceBuffer = nullptr;
    long _sourceBufferSize = 0;
    int _intent = 2;
    long _flags = 0;
    bool _proofing = false;
    bool _showGamut = false;
    uint8_t _gamut[4] = {255, 0, 0, 0};
    uint32_t _checksum = 0;

    static int sEngine;
    static int sConversionMode;
};
