#pragma once

// WColorSampler: paints image blocks in the colours of a coloration through
// the colour sampler filter, which it owns. DoParameters fills the filter's
// record from the coloration's visible items (their colour tables, source
// planes, transparencies and methods, at most the record's 57 slots) and the
// coloration's simulation settings; the tables stay the coloration's, so it
// must not change until the last DoFilter. For Lab output simulated as
// "Production" DoConvertRGB2Lab turns the filter's RGB result into Lab.
//
// Results are integer codes: 0, -1 (blocks of different sizes, a record the
// filter cannot serve), -108 (the item list cannot be locked, the conversion
// failed).
//
// The C functions below forward to one operation each over an opaque handle,
// in the calling order init, set coloration, parameters, prepare, then filter
// and convert for each block pair, finish, end. They are internal to the
// image framework.

#include "CColorSamplerIF.h"
#include "qelTypes.h"

#include <cstdint>

class CColoration;

class WColorSampler {
public:
    static constexpr const char* kLabWorkingRGB = "ProPhoto RGB";

    WColorSampler();
    virtual ~WColorSampler();
    WColorSampler(const WColorSampler&) = delete;
    WColorSampler& operator=(const WColorSampler&) = delete;

    virtual int SetColoration(CColoration* coloration);
    // withInks 0 leaves out the items marked as inks; hostMode and
    // channelMap (a TChannelMap or null) describe the planes the caller
    // supplies. outMode receives the result's host mode; outProfile a copy
    // of the coloration's ICC profile (released with free) and outProfileSize
    // its length, or null and 0.
    virtual int DoParameters(int withInks, int16_t hostMode, void* channelMap, int16_t* outMode, void** outProfile,
                             int* outProfileSize);
    virtual int DoPrepare();
    virtual int DoFilter(qelTypes::TImageRect* src, qelTypes::TImageRect* dst);
    virtual int DoConvertRGB2Lab(qelTypes::TImageRect* src, qelTypes::TImageRect* dst);
    virtual int DoFinish();
    virtual void InitColorSampler();
    virtual void DisposeColorSampler();

    // The coloration's simulation settings (type, predominances, dark mode,
    // support density and ink limit) into the record; no global curve and
    // no grey tables.
    static void SetSimulation(TColorSamplerData& record, CColoration& coloration);

    CColorSamplerIF* Filter() { return _filter; }
    TColorSamplerData& Data() { return *reinterpret_cast<TColorSamplerData*>(_filter->GetFilterDataAddr()); }

private:
    CColoration* _coloration = nullptr;
    CColorSamplerIF* _filter = nullptr;
};

extern "C" {

void* qel_InitColorSampler();
int qel_SetColorationColorSampler(void* handle, void* coloration);
int qel_DoParametersColorSampler(void* handle, int withInks, int16_t hostMode, void* channelMap, int16_t* outMode,
                                 void** outProfile, int* outProfileSize);
int qel_DoPrepareColorSampler(void* handle);
int qel_DoFilterColorSampler(void* handle, qelTypes::TImageRect* src, qelTypes::TImageRect* dst);
int qel_DoConvertRGB2LabColorSampler(void* handle, qelTypes::TImageRect* src, qelTypes::TImageRect* dst);
int qel_DoFinishColorSampler(void* handle);
// Null is accepted. 0.
int qel_EndColorSampler(void* handle);

} // extern "C"
