#pragma once

// The colour engine's elements of a job's output. "Chromund" (NRipChromund)
// carries the engine's "BaseConfig" and "ExtraParams" as text; a base
// configuration asks the job for a separation transform. "ChromundCMM"
// (NRipChromundCMM) names the engine's settings and variables files
// ("ChromundCMMSettings", "ChromundCMMVariables"), resolved at refactor time
// as a profile's file is (NRipFileResolver), without the "@" rule: both must
// exist, else one FATAL log record and -39, the variables file not examined
// when the settings already failed.
//
// Unrefactor drops the refactored state only; the loaded file names stay,
// so the next refactor resolves them again.

#include "NRipBaseObject.h"
#include "NRipFileResolution.h"

class NRipChromund : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipChromund)
public:
    NRipChromund();
    NRipChromund(NDataContainer* container, NBaseObject* parent);
    NRipChromund(const NRipChromund& other, NBaseObject* parent);
    ~NRipChromund() override;
    using NRipBaseObject::operator=;
};

class NRipChromundCMM : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipChromundCMM)
public:
    NRipChromundCMM();
    NRipChromundCMM(const NPath& parentURL, NBaseObject* parent, NRipSourceHandler callback, void* data);
    NRipChromundCMM(NDataContainer* container, const NPath& parentURL, NBaseObject* parent,
                    NRipSourceHandler callback, void* data);
    NRipChromundCMM(const NRipChromundCMM& other, NBaseObject* parent);
    ~NRipChromundCMM() override;
    using NRipBaseObject::operator=;

    void Clone(NRipBaseObject& other) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;
    int32_t Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers) override;
    virtual NRipChromundCMM& operator=(const NRipChromundCMM& other);

    void _init(const NPath& parentURL, NRipSourceHandler callback, void* data);
    void SetParentURL(const NPath& url) { _resolver.parentURL = url; }
    bool _checkSource(const std::string& key, NRipBasePtrArray* providers);
    int32_t _exportSource(const std::string& key, NPath& folder, NString& name, uint64_t flags,
                          NRipBasePtrArray* providers);

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    NRipFileResolver _resolver;
};
