// Helpers of the colour model's tests: a small colour object with defaults,
// XML from text, the attributes of a saved element in their order, profiles
// made on the spot, a parent that answers for profiles and a recorder of
// reported errors.
#pragma once

#include "NColorBaseXML.h"
#include "NErrorHandler.h"
#include "NXML.h"
#include "TempDir.h"
#include "qelCMM.h"

#include <lcms2.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace colourtest {

// A colour object of its own kind, "Swatch", with two defaults, built the way
// every colour class of the model is built.
class TSwatch : public NColorBaseXML {
public:
    TSwatch() { _init(); }
    explicit TSwatch(NXML& element) : NColorBaseXML(element) { _init(); }
    TSwatch(const char* text, unsigned length) : NColorBaseXML(text, length) { _init(); }
    TSwatch(const TSwatch& other) : NColorBaseXML()
    {
        _init();
        _copy(other);
    }
    TSwatch& operator=(const TSwatch& other)
    {
        NColorBaseXML::operator=(other);
        return *this;
    }

    std::string MainKey() const override { return "Swatch"; }

    void _init()
    {
        _defaults.Create(MainKey());
        _defaults.SetAttributeForKey(MainKey(), "Mode", "Normal");
        _defaults.SetAttributeForKey(MainKey(), "Opacity", "1");
    }
};

inline NXML XmlOf(const std::string& text)
{
    NXML xml;
    xml.SetAsString(text);
    return xml;
}

// Component arrays written in place; they live to the end of the statement.
inline const double* D(std::initializer_list<double> values)
{
    return values.begin();
}
inline const unsigned char* U8(std::initializer_list<unsigned char> values)
{
    return values.begin();
}
inline const unsigned short* U16(std::initializer_list<unsigned short> values)
{
    return values.begin();
}

using TAttributes = std::vector<std::pair<std::string, std::string>>;

// The root attributes of a document in their order.
inline TAttributes AttributesOf(NXML& xml)
{
    TAttributes out;
    if (const NDataContainerAttributesList* list = xml.GetMainAttributesPtr())
        for (const NDataContainerAttributes& a : *list)
            out.emplace_back(a.name, a.value);
    return out;
}

inline std::string RootName(NXML& xml)
{
    std::string name;
    return xml.GetDocumentName(name) ? name : std::string("<none>");
}

// A profile handle closed when it goes.
class TProfile {
public:
    explicit TProfile(void* handle = nullptr) : _h(handle) {}
    ~TProfile() { qelCMM_CloseProfile(&_h); }
    TProfile(const TProfile&) = delete;
    TProfile& operator=(const TProfile&) = delete;
    void* get() const { return _h; }
    explicit operator bool() const { return _h != nullptr; }

private:
    void* _h;
};

// The bytes of a matrix-shaper RGB profile with that description and gamma.
inline std::string RgbProfileBytes(const char* description, double gamma = 2.2)
{
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE h = cmsCreateRGBProfile(cmsD50_xyY(), &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", description);
    cmsWriteTag(h, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(h, nullptr, &size);
    std::string bytes(size, '\0');
    cmsSaveProfileToMem(h, bytes.data(), &size);
    cmsCloseProfile(h);
    return bytes;
}

inline void* OpenBytes(const std::string& bytes)
{
    return qelCMM_LoadProfileFromBuffer(bytes.data(), bytes.size());
}

inline std::string Info(void* profile, int selector)
{
    char text[512] = {};
    return qelCMM_GetProfileInformation(profile, selector, text, sizeof text) == 0 ? std::string(text)
                                                                                   : "<error>";
}

// A parent of colour objects, as a coloration is: it answers working profiles
// by native space and embedded profiles by checksum, and remembers the spaces
// it was asked for.
class TParent : public NColorBaseXML {
public:
    ~TParent() override
    {
        for (auto& [space, profile] : _working)
            qelCMM_CloseProfile(&profile);
        for (void*& profile : _embedded)
            qelCMM_CloseProfile(&profile);
    }
    void SetWorking(unsigned space, void* profile) { _working[space] = qelCMM_RetainProfile(profile); }
    void Embed(void* profile) { _embedded.push_back(qelCMM_RetainProfile(profile)); }

    void* WorkingProfileBySpace(unsigned space) override
    {
        asked.push_back(space);
        auto it = _working.find(space);
        return it == _working.end() ? nullptr : qelCMM_RetainProfile(it->second);
    }
    void* EmbeddedProfile(unsigned checksum) override
    {
        for (void* profile : _embedded)
            if (qelCMM_ChecksumProfile(profile) == checksum)
                return qelCMM_RetainProfile(profile);
        return nullptr;
    }

    std::vector<unsigned> asked;

private:
    std::map<unsigned, void*> _working;
    std::vector<void*> _embedded;
};

// Records the messages of the exceptions reported while it is installed.
class TReported : public NErrorHandler {
public:
    TReported() : _previous(NErrorHandler::set(this)) {}
    ~TReported() override { NErrorHandler::set(_previous); }
    TReported(const TReported&) = delete;
    TReported& operator=(const TReported&) = delete;

    void exception(const NException& e) override { messages.push_back(e.message()); }
    void exception(const std::exception& e) override { messages.push_back(e.what()); }
    void exception() override { messages.push_back("<unknown>"); }

    std::vector<std::string> messages;

private:
    NErrorHandler* _previous;
};

// A platform root of the test's own, so that installed profiles are the
// test's alone: the framework indexes the profile folders of the root in
// force, and looks at them again when a lookup misses.
class TPlatformRoot {
public:
    TPlatformRoot() : _env("QEL_PLATFORM_ROOT", _dir.path().string()), _data("XDG_DATA_HOME", "") {}
    const qeltest::TempDir& dir() const { return _dir; }
    // The user's profiles folder (made by the framework when missing).
    std::string UserProfiles() const
    {
        char folder[512] = {};
        qelCMM_GetSystemProfilesFolder(folder, sizeof folder, qelCMM_DomainUser);
        return folder;
    }

private:
    qeltest::TempDir _dir;
    qeltest::ScopedEnv _env;
    qeltest::ScopedEnv _data;
};

} // namespace colourtest
