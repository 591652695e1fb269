#pragma once

// WColorSpecial: the special colour composition driven by a coloration. It
// fills the composition's record from the coloration's visible, ink-enabled
// items (each item's ink recipe scaled by its opacity, its reference plane
// and its combining method), finds the coloration's print scheme among the
// RIP settings and runs the composition over whole blocks. The coloration is
// not owned and must outlive the wrapper; the composition is.
//
// Results are integer codes: 0, -1 (no print scheme, blocks of different
// sizes), -108 (the coloration's items cannot be locked).
//
// The eight C functions below forward to one wrapper each over an opaque
// handle, in the calling order init, set coloration, parameters, prepare,
// any number of filter calls, finish, end. They are internal to the image
// framework.

#include "CColorSpecialIC.h"
#include "qelTypes.h"

#include <cstdint>

class CColoration;
class WRipSettings;

class WColorSpecial {
public:
    WColorSpecial();
    virtual ~WColorSpecial();
    WColorSpecial(const WColorSpecial&) = delete;
    WColorSpecial& operator=(const WColorSpecial&) = delete;

    // Composite channels of a host image mode (1 gray ... 11); 0 for others.
    static int CompositeChannels(int16_t mode);

    virtual int SetColoration(CColoration* coloration);
    // Mode: the host image mode of the reference image; channelMap: its
    // TChannelMap or null; leadingPlane: the reference image holds one extra
    // plane in front of its channels.
    virtual int DoParameters(int16_t mode, void* channelMap, int leadingPlane);
    // Finds the print scheme named by the coloration among the system's RIP
    // settings (generic schemes included), or within the given folder.
    virtual int DoPrepare();
    virtual int DoPrepare(WRipSettings* settings);
    virtual int DoFilter(qelTypes::TImageRect* src, qelTypes::TImageRect* ref, qelTypes::TImageRect* dst);
    virtual int DoFinish();
    virtual void InitColorSpecial();
    virtual void DisposeColorSpecial();

    CColorSpecialIC* Composition() { return _composition; }
    const qelTypes::TRipInkColors& InkColors() const { return _inkColors; }

private:
    int _prepare(bool system, WRipSettings* settings);

    CColoration* _coloration = nullptr;
    qelTypes::TRipInkColors _inkColors{};
    CColorSpecialIC* _composition = nullptr;
};

extern "C" {

void* qel_InitColorSpecial();
int qel_SetColorationColorSpecial(void* handle, void* coloration);
int qel_DoParametersColorSpecial(void* handle, int16_t mode, void* channelMap, int leadingPlane);
int qel_DoPrepareColorSpecial(void* handle);
int qel_DoPrepareColorSpecialRS(void* handle, void* ripSettings);
int qel_DoFilterColorSpecial(void* handle, qelTypes::TImageRect* src, qelTypes::TImageRect* ref,
                             qelTypes::TImageRect* dst);
int qel_DoFinishColorSpecial(void* handle);
// Null is accepted. 0.
int qel_EndColorSpecial(void* handle);

} // extern "C"
