/*
 * Turns ICC profile bytes into shared, reference-counted profile objects. Analyse opens the bytes
 * with Little CMS and copies the facts out, so most later questions need no handle; the black
 * point is worked out on first request. Create builds a profile from those facts, while FromBytes
 * first asks the registry for an open profile with equal bytes. A new object enters the registry
 * when it is complete, and the last Release takes it out before deleting it. A copy of a built-in
 * profile is recognised by its checksum and then answers with the built-in's checksum, description
 * and class flag.
 */
#include "CmmProfile.h"

#include "CmmBuiltins.h"
#include "CmmChecksum.h"
#include "CmmRegistry.h"
#include "CmmText.h"

#include <cstring>

namespace qelcmm {

std::atomic<bool> NCmmProfile::sInformationFails{false};

namespace {

std::string profileText(cmsHPROFILE h, cmsInfoType info)
{
    // The first call, without a buffer, asks for the size in bytes; 0 means the profile has no
    // such text.
    const cmsUInt32Number bytes = cmsGetProfileInfo(h, info, "en", "US", nullptr, 0);
    if (bytes == 0)
        return {};
    // The size is in bytes and the string counts characters; the extra one keeps a terminator for
    // wcslen below. With a four-byte wchar_t, "sRGB" needs 20 bytes, so 5 + 1 characters are
    // allotted and the resize cuts them back to 4.
    std::wstring wide(bytes / sizeof(wchar_t) + 1, L'\0');
    cmsGetProfileInfo(h, info, "en", "US", wide.data(),
                      static_cast<cmsUInt32Number>(wide.size() * sizeof(wchar_t)));
    wide.resize(std::wcslen(wide.c_str()));
    return UCmmText::FromWide(wide);
}

} // namespace

// The generic n-colour signatures and their MCH twins share one code. CMY, YCbCr, Luv and Yxy
// share 3, so a code alone does not identify the ICC space. As 0 is the valid code of RGB, an
// unknown space has to answer 0xFFFF.
int UCmmSpaces::Code(uint32_t sig)
{
    switch (sig) {
    case cmsSigRgbData:
        return 0;
    case cmsSigGrayData:
        return 1;
    case cmsSigLabData:
        return 2;
    case cmsSigCmyData:
    case cmsSigYCbCrData:
    case cmsSigLuvData:
    case cmsSigYxyData:
        return 3;
    case cmsSigCmykData:
        return 4;
    case cmsSig5colorData:
    case cmsSigMCH5Data:
        return 5;
    case cmsSig6colorData:
    case cmsSigMCH6Data:
        return 6;
    case cmsSig7colorData:
    case cmsSigMCH7Data:
        return 7;
    case cmsSig8colorData:
    case cmsSigMCH8Data:
        return 8;
    case cmsSigHsvData:
        return 9;
    case cmsSigHlsData:
        return 10;
    case cmsSigXYZData:
        return 11;
    case cmsSig9colorData:
    case cmsSigMCH9Data:
        return 13;
    case cmsSig10colorData:
    case cmsSigMCHAData:
        return 14;
    case cmsSig11colorData:
    case cmsSigMCHBData:
        return 15;
    case cmsSig12colorData:
    case cmsSigMCHCData:
        return 16;
    case cmsSig1colorData:
    case cmsSigMCH1Data:
        return 17;
    case cmsSig2colorData:
    case cmsSigMCH2Data:
        return 18;
    case cmsSig3colorData:
    case cmsSigMCH3Data:
        return 19;
    case cmsSig4colorData:
    case cmsSigMCH4Data:
        return 20;
    default:
        return 0xFFFF;
    }
}

// One bit for each known class, so that a mask can combine them. An unknown class sets all seven
// bits: 0x7F000000 is the sum of the flags above.
uint32_t UCmmSpaces::ClassFlag(uint32_t sig)
{
    switch (sig) {
    case cmsSigInputClass:
        return 0x01000000;
    case cmsSigDisplayClass:
        return 0x02000000;
    case cmsSigOutputClass:
        return 0x04000000;
    case cmsSigLinkClass:
        return 0x08000000;
    case cmsSigAbstractClass:
        return 0x10000000;
    case cmsSigColorSpaceClass:
        return 0x20000000;
    case cmsSigNamedColorClass:
        return 0x40000000;
    default:
        return 0x7F000000;
    }
}

int UCmmSpaces::Channels(uint32_t sig)
{
    // Code is the gate here and in PixelType: a signature without a code gives 0 channels,
    // whatever Little CMS would answer for it.
    return Code(sig) == 0xFFFF ? 0
                               : static_cast<int>(cmsChannelsOf(static_cast<cmsColorSpaceSignature>(sig)));
}

int UCmmSpaces::PixelType(uint32_t sig)
{
    return Code(sig) == 0xFFFF ? PT_ANY : _cmsLCMScolorSpace(static_cast<cmsColorSpaceSignature>(sig));
}

bool UCmmSpaces::IsInk(uint32_t sig)
{
    // The range test relies on lcms2.h numbering PT_MCH5 to PT_MCH15 consecutively. A space
    // without a code arrives as PT_ANY and is not ink.
    const int pt = PixelType(sig);
    return pt == PT_CMY || pt == PT_CMYK || (pt >= PT_MCH5 && pt <= PT_MCH15);
}

bool NCmmProfile::Analyse(const std::vector<uint8_t>& bytes, TProfileFacts& facts)
{
    // 132 bytes are the 128-byte ICC header and the tag count after it. The size is tested first,
    // so that the signature at offset 36 is compared within the buffer.
    if (bytes.size() < 132 || std::memcmp(bytes.data() + 36, "acsp", 4) != 0)
        return false;
    cmsHPROFILE h =
        cmsOpenProfileFromMemTHR(nullptr, bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    if (!h)
        return false;
    facts.colorSig = static_cast<uint32_t>(cmsGetColorSpace(h));
    facts.pcsSig = static_cast<uint32_t>(cmsGetPCS(h));
    facts.classSig = static_cast<uint32_t>(cmsGetDeviceClass(h));
    // A device link has its output side in the PCS field. A link from CMYK to RGB therefore
    // reports space 0 and 3 channels, not 4 and 4.
    const uint32_t produced = facts.classSig == cmsSigLinkClass ? facts.pcsSig : facts.colorSig;
    facts.space = UCmmSpaces::Code(produced);
    facts.pcs = UCmmSpaces::Code(facts.pcsSig);
    facts.channels = UCmmSpaces::Channels(produced);
    facts.classFlag = UCmmSpaces::ClassFlag(facts.classSig);
    facts.version = cmsGetEncodedICCversion(h);
    facts.hasA2B0 = cmsIsTag(h, cmsSigAToB0Tag);
    facts.hasB2A0 = cmsIsTag(h, cmsSigBToA0Tag);
    // The tag belongs to the handle, so its values are copied before the close. Without the tag
    // the default white of TProfileFacts stays.
    if (const auto* white = static_cast<const cmsCIEXYZ*>(cmsReadTag(h, cmsSigMediaWhitePointTag))) {
        facts.white[0] = static_cast<float>(white->X);
        facts.white[1] = static_cast<float>(white->Y);
        facts.white[2] = static_cast<float>(white->Z);
    }
    facts.description = profileText(h, cmsInfoDescription);
    facts.copyright = profileText(h, cmsInfoCopyright);
    cmsCloseProfile(h);
    return true;
}

uint32_t NCmmProfile::ChecksumOf(const void* data, size_t size)
{
    const uint32_t crc = UCmmChecksum::ProfileCrc(data, size);
    const int builtin = UCmmBuiltins::ByProfileCrc(crc);
    return builtin >= 0 ? UCmmBuiltins::Info(builtin).checksum : crc;
}

NCmmProfile* NCmmProfile::Create(std::vector<uint8_t> bytes, std::string path, int builtin)
{
    TProfileFacts facts;
    if (!Analyse(bytes, facts))
        return nullptr;
    // The constructor is private and the count starts at 1; that reference goes to the caller.
    auto* p = new NCmmProfile;
    p->_facts = std::move(facts);
    p->_path = std::move(path);
    if (builtin >= 0) {
        p->_builtin = builtin;
        p->_builtinItself = true;
        p->_checksum = UCmmBuiltins::Info(builtin).checksum;
    } else {
        // A copy of a built-in gets the built-in's index and checksum, but _builtinItself stays
        // false. The sum has to be taken before the bytes are moved away below.
        const uint32_t crc = UCmmChecksum::ProfileCrc(bytes);
        p->_builtin = UCmmBuiltins::ByProfileCrc(crc);
        p->_checksum = p->_builtin >= 0 ? UCmmBuiltins::Info(p->_builtin).checksum : crc;
    }
    p->_description = p->_builtin >= 0 ? UCmmBuiltins::Info(p->_builtin).description : p->_facts.description;
    p->_nameKey = UCmmText::FoldKey(p->_description);
    p->_bytes = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    // Added last, because other threads can find the profile from here on and must see it
    // complete.
    NCmmRegistry::Instance().Add(p);
    return p;
}

NCmmProfile* NCmmProfile::FromBytes(const uint8_t* data, size_t size, std::string path)
{
    // Images embed the same few profiles again and again: equal bytes are
    // held once. A built-in keeps its own key as its path, so bytes equal to
    // a built-in's give a profile of their own that shares them.
    const uint32_t checksum = ChecksumOf(data, size);
    auto equal = [&](const NCmmProfile& open) {
        const std::vector<uint8_t>& b = open.Bytes();
        return b.size() == size && std::memcmp(b.data(), data, size) == 0;
    };
    // The checksum narrows the search and the byte comparison decides, so two profiles with
    // colliding checksums stay apart. FindOpen hands back a reference, which passes to the caller.
    if (NCmmProfile* same = NCmmRegistry::Instance().FindOpen(checksum, [&](const NCmmProfile& open) {
            return !open._builtinItself && open._path == path && equal(open);
        }))
        return same;
    NCmmProfile* sameBytes = NCmmRegistry::Instance().FindOpen(checksum, equal);
    if (!sameBytes)
        return Create(std::vector<uint8_t>(data, data + size), std::move(path));
    // Equal bytes give equal facts, so nothing is parsed again. The black point is not carried
    // over; the new profile works out its own when asked.
    auto* p = new NCmmProfile;
    p->_facts = sameBytes->_facts;
    p->_path = std::move(path);
    p->_description = sameBytes->_description;
    p->_nameKey = sameBytes->_nameKey;
    p->_checksum = sameBytes->_checksum;
    p->_builtin = sameBytes->_builtin;
    p->_bytes = sameBytes->_bytes;
    // The reference from FindOpen kept the other profile alive while its fields were copied. The
    // shared pointer keeps the bytes from here on.
    sameBytes->Release();
    NCmmRegistry::Instance().Add(p);
    return p;
}

NCmmProfile* NCmmProfile::FromHandle(const void* handle)
{
    auto* p = static_cast<NCmmProfile*>(const_cast<void*>(handle));
    return p && p->_magic == kMagic ? p : nullptr;
}

// A count of 0 is not raised again: Release drops it to 0 before it removes the profile from the
// registry, and in between the pointer can still be found. A failed exchange reloads refs, so the
// loop tests the new count.
bool NCmmProfile::TryRetain()
{
    int refs = _refs.load(std::memory_order_relaxed);
    while (refs > 0)
        if (_refs.compare_exchange_weak(refs, refs + 1, std::memory_order_acq_rel))
            return true;
    return false;
}

void NCmmProfile::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference. Removal
    // comes before the delete, or the registry would list a freed object.
    if (_refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    NCmmRegistry::Instance().Remove(this);
    _magic = 0;
    delete this;
}

uint32_t NCmmProfile::ClassFlag() const
{
    return _builtin >= 0 ? UCmmBuiltins::Info(_builtin).classFlag : _facts.classFlag;
}

void NCmmProfile::BlackPoint(float out[3]) const
{
    // Runs once for each profile, with concurrent callers waiting for the result. If the bytes
    // cannot be opened or no black is detected, the answer stays 0, 0, 0 and is not tried again.
    std::call_once(_blackOnce, [this] {
        cmsHPROFILE h = Open(nullptr);
        if (!h)
            return;
        cmsCIEXYZ black = {0, 0, 0};
        if (const auto* tag = static_cast<const cmsCIEXYZ*>(cmsReadTag(h, cmsSigMediaBlackPointTag)))
            black = *tag;
        else if (!cmsDetectBlackPoint(&black, h, INTENT_RELATIVE_COLORIMETRIC, 0))
            black = {0, 0, 0};
        _black[0] = static_cast<float>(black.X);
        _black[1] = static_cast<float>(black.Y);
        _black[2] = static_cast<float>(black.Z);
        cmsCloseProfile(h);
    });
    std::memcpy(out, _black, sizeof _black);
}

cmsHPROFILE NCmmProfile::Open(cmsContext context) const
{
    return cmsOpenProfileFromMemTHR(context, _bytes->data(), static_cast<cmsUInt32Number>(_bytes->size()));
}

} // namespace qelcmm
