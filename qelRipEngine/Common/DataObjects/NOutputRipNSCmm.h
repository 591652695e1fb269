#pragma once

// The output CMM interface over the "qelRCMM" module. The module is loaded
// once per process with dlopen, from QEL_RCMM_MODULE when set, else from
// "qelRCMM.bundle/Contents/MacOS/qelRCMM" beside the engine bundle, and its
// fifteen "_qelRCMM_" operations are bound by name; an operation that is not
// bound answers its neutral value (0, false, nothing).
//
// The module's output information record (18 082 bytes) is read with bounds:
// the channel count is clamped to 0..65 (the entries that fit), each ink
// name is cut at 262 bytes and the profile name at 533, whatever the module
// wrote there (TRipCMMOutputInfo).

#include "NOutputRipCmm.h"
#include "NPath.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The fields of an output information record, read with bounds.
struct TRipCMMOutputInfo {
    int32_t space = 0;
    int32_t bits = 0;
    std::vector<std::pair<int32_t, std::string>> channels; // colour index, ink name
    std::string profile;

    static TRipCMMOutputInfo Read(const unsigned char* record, size_t size);
};

class NOutputRipNSCmm : public NOutputRipCmm {
    NDECLARE_DYNAMIC(NOutputRipNSCmm)
public:
    NOutputRipNSCmm(const NPath& settings, uint64_t flags);
    ~NOutputRipNSCmm() override;
    using NOutputRipCmm::Clone;
    using NOutputRipCmm::operator=;

    void SetFileName(const NPath& path);
    NPath GetFileName() const { return _settings; }
    // Whether the module is loaded (loading it on the first call).
    static bool _load();
    static bool _resolve() { return _load(); }
    // Unloads the module and unbinds every operation, so that the next use
    // loads it again (the tests change QEL_RCMM_MODULE between cases).
    static void _unload();

    double GetOutputResolutionX() override;
    double GetOutputResolutionY() override;
    int32_t GetOutputSpace() override;
    bool GetOutputProfile(NString& engine, NString& filename, NString& space, NString& intent, bool& blackPoint,
                          bool& whiteProof, bool& blackProof, bool& hiResPreCalc, bool& loResPreCalc,
                          NString& quality, bool& gamutCheck) override;
    int32_t GetOtputBitsPerComponent() override;
    NString GetChromundBaseConfig() override { return NString(); }
    NString GetChromundExtraParams() override { return NString(); }
    NString GetOutputPath() override { return NString(); }
    NString GetOutputFileName() override { return NString(); }
    NString GetOutputFormat() override { return NString(); }
    bool GetOutputInkNames(std::list<NString>& names) override;
    bool GetOutputInkColors(std::list<_DisplayInfo>& colours) override;
    int32_t GetOutputChannels() override;
    bool GetOutputInkOrder(NDataContainerArray&) override { return false; }
    NString GetOutputCompressionType() override { return NString(); }
    int32_t GetOutputCompressionValue() override { return 0; }
    int32_t GetOutputEncodingTileWidth() override { return 0; }
    int32_t GetOtuputEncodingTileHeight() override { return 0; }
    NString GetOutputByteOrder() override { return NString(); }
    int32_t GetOutputAntialiasing() override { return 0; }
    int32_t GetOutputRenderSettings() override { return 0; }
    bool GetOutputInkSet(NDataContainerArray& inks) override;
    bool GetOutputSplit(bool&) override { return false; }
    int32_t GetWorkingCMM() override { return 0; }
    bool GetOutputTransformationsXML(NDataContainerArray& transformations) override;
    virtual bool GetPreOutputTransformationsXML(NDataContainerArray& transformations);
    virtual NOutputRipNSCmm& operator=(NOutputRipNSCmm& other);
    virtual void Clone(NOutputRipNSCmm& other);

    // The display colour of a channel's colour index (RGB, 16-bit).
    static _DisplayInfo DisplayColour(int32_t index);
    const TRipCMMOutputInfo& Info() const { return _info; }

private:
    void _readInfo();

    void* _handle = nullptr;
    std::array<unsigned char, 18082> _record{};
    TRipCMMOutputInfo _info;
    NPath _settings;
    uint64_t _flags = 0;
};
