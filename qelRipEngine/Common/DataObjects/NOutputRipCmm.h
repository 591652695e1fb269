/*
 * Declares an abstract settings reader: nearly every query is pure virtual, so a derived class
 * supplies the answers. Single values come back directly, while lists and groups of values are
 * filled in through reference parameters beside a bool result. The only state kept here is a
 * pointer to a data container.
 */
#pragma once

// The output CMM interface: what an outside rip-CMM engine says of the
// output its settings file describes (resolution, space, bits, channels,
// inks, profile and the transformations to the printer's channels).
// NOutputRipNSCmm answers it over the "qelRCMM" module (NOutputRipNSCmm.h).

#include "NBaseObject.h"
#include "NDataContainer.h"
#include "NRipBaseObject.h"
#include "NString.h"

#include <list>

class NOutputRipCmm : public NBaseObject {
    NDECLARE_DYNAMIC(NOutputRipCmm)
public:
    NOutputRipCmm() = default;
    ~NOutputRipCmm() override;
    using NBaseObject::Clone;

    // Takes a non-const reference, so a const object or a temporary cannot be assigned from.
    virtual NOutputRipCmm& operator=(NOutputRipCmm& other);
    // This overload would hide the inherited Clone, hence the using declaration above.
    virtual void Clone(NOutputRipCmm& other);
    // Stores the pointer without copying the container. Since _data is private, an override must
    // call this version for GetData to see the new pointer.
    virtual void SetData(NDataContainer* data) { _data = data; }
    NDataContainer* GetData() const { return _data; }

    virtual double GetOutputResolutionX() = 0;
    virtual double GetOutputResolutionY() = 0;
    // 0 MULTICHANNEL, 1 GRAY, 3 LAB, 4 CMYK, 6 RGB, -1 other.
    virtual int32_t GetOutputSpace() = 0;
    virtual bool GetOutputProfile(NString& engine, NString& filename, NString& space, NString& intent,
                                  bool& blackPoint, bool& whiteProof, bool& blackProof, bool& hiResPreCalc,
                                  bool& loResPreCalc, NString& quality, bool& gamutCheck) = 0;
    // Overrides must repeat this exact spelling, or the derived class stays abstract.
    virtual int32_t GetOtputBitsPerComponent() = 0;
    virtual NString GetChromundBaseConfig() = 0;
    virtual NString GetChromundExtraParams() = 0;
    virtual NString GetOutputPath() = 0;
    virtual NString GetOutputFileName() = 0;
    virtual NString GetOutputFormat() = 0;
    virtual bool GetOutputInkNames(std::list<NString>& names) = 0;
    virtual bool GetOutputInkColors(std::list<_DisplayInfo>& colours) = 0;
    virtual int32_t GetOutputChannels() = 0;
    virtual bool GetOutputInkOrder(NDataContainerArray& order) = 0;
    virtual NString GetOutputCompressionType() = 0;
    virtual int32_t GetOutputCompressionValue() = 0;
    virtual int32_t GetOutputEncodingTileWidth() = 0;
    virtual int32_t GetOtuputEncodingTileHeight() = 0;
    virtual NString GetOutputByteOrder() = 0;
    virtual int32_t GetOutputAntialiasing() = 0;
    virtual int32_t GetOutputRenderSettings() = 0;
    virtual bool GetOutputInkSet(NDataContainerArray& inks) = 0;
    // The result and split are separate booleans; test both.
    virtual bool GetOutputSplit(bool& split) = 0;
    virtual int32_t GetWorkingCMM() = 0;
    // Optional, unlike its neighbours: without an override it returns false and leaves the array
    // untouched.
    virtual bool GetOutputTransformationsXML(NDataContainerArray&) { return false; }

private:
    NDataContainer* _data = nullptr;
};
