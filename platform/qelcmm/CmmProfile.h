// One ICC profile held by the framework: its bytes and what they say.
#pragma once

#include <lcms2.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qelcmm {

// What a profile's bytes say, read once. Signatures are kept as plain
// numbers: a file may hold any value there.
struct TProfileFacts {
    uint32_t colorSig = cmsSigRgbData;
    uint32_t pcsSig = cmsSigXYZData;
    uint32_t classSig = cmsSigDisplayClass;
    int space = 0;    // colour-space code (the output side for a device link)
    int pcs = 0;      // colour-space code of the connection side
    int channels = 0; // channels of that space
    uint32_t classFlag = 0;
    uint32_t version = 0; // header version field
    bool hasA2B0 = false;
    bool hasB2A0 = false;
    float white[3] = {0.9642f, 1.0f, 0.8249f};
    std::string description;
    std::string copyright;
};

class UCmmSpaces {
public:
    // Colour-space code of an ICC colour space, 0xFFFF when it has none.
    static int Code(uint32_t sig);
    static uint32_t ClassFlag(uint32_t sig);
    // Channels of a space, 0 for one unknown here.
    static int Channels(uint32_t sig);
    // The Little CMS pixel type of a space, PT_ANY for one unknown here.
    static int PixelType(uint32_t sig);
    // True for the spaces whose floating-point values Little CMS takes as 0..100.
    static bool IsInk(uint32_t sig);
};

class NCmmProfile {
public:
    static constexpr uint32_t kMagic = 0x51505246; // 'QPRF'

    // A new open profile (one reference, known to the registry), or null when
    // the bytes are not a profile Little CMS can open. builtin is the index of
    // the built-in profile being made, or -1.
    static NCmmProfile* Create(std::vector<uint8_t> bytes, std::string path, int builtin = -1);
    // Profile bytes from a caller: a new reference to the open profile with
    // the same bytes and path when there is one; else a new profile, which
    // shares the bytes of an open one that has them under another path.
    static NCmmProfile* FromBytes(const uint8_t* data, size_t size, std::string path);
    // Reads the facts of profile bytes without keeping them; false when they
    // are not a profile.
    static bool Analyse(const std::vector<uint8_t>& bytes, TProfileFacts& facts);
    // The checksum profile bytes answer (a copy of a built-in answers its fixed one).
    static uint32_t ChecksumOf(const void* data, size_t size);
    // The profile behind a handle, or null for null or a foreign pointer.
    static NCmmProfile* FromHandle(const void* handle);
    // Whether the information call fails for every profile (off unless the
    // tests' library turns it on: a framework failing part-way through an
    // answer, which no valid profile provokes).
    static bool InformationFails() { return sInformationFails.load(std::memory_order_relaxed); }
    static void SetInformationFails(bool fail) { sInformationFails.store(fail, std::memory_order_relaxed); }

    void Retain() { _refs.fetch_add(1, std::memory_order_relaxed); }
    // Adds a reference unless the last one is already gone.
    bool TryRetain();
    void Release();

    const std::vector<uint8_t>& Bytes() const { return *_bytes; }
    const TProfileFacts& Facts() const { return _facts; }
    const std::string& Path() const { return _path; }
    uint32_t Checksum() const { return _checksum; }
    // Index of the built-in profile this is, or whose copy it is; -1 otherwise.
    int BuiltinIndex() const { return _builtin; }
    bool IsBuiltinItself() const { return _builtinItself; }
    // Description and class flag as the interface answers them.
    const std::string& Description() const { return _description; }
    // The description folded for comparing names.
    const std::string& NameKey() const { return _nameKey; }
    uint32_t ClassFlag() const;
    // Media black point, detected when the profile does not carry one.
    void BlackPoint(float out[3]) const;
    // A fresh Little CMS handle on the bytes, for the caller to close.
    cmsHPROFILE Open(cmsContext context) const;

private:
    static std::atomic<bool> sInformationFails;
    NCmmProfile() = default;
    ~NCmmProfile() = default;

    uint32_t _magic = kMagic;
    std::atomic<int> _refs{1};
    std::shared_ptr<const std::vector<uint8_t>> _bytes; // shared by profiles of equal bytes
    TProfileFacts _facts;
    std::string _path;
    std::string _description;
    std::string _nameKey;
    uint32_t _checksum = 0;
    int _builtin = -1;
    bool _builtinItself = false;
    mutable std::once_flag _blackOnce;
    mutable float _black[3] = {0, 0, 0};
};

} // namespace qelcmm
