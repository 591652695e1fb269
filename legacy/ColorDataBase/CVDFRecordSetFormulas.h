#pragma once

// The per-record formulas of the record sets: the colour sort key written
// into the code field, the conversion of a colour or gradient field to
// another colour space at 8, 16 or 32 bits, and the recomputation of 8-bit
// gradient ramps from their stops. Each lives for one pass.

#include "Fbl.h"
#include "qelCMM.h"

#include <cstdint>

class CVDFSortColors : public fbl::FBL_ConstFormula {
public:
    CVDFSortColors(unsigned char type, fbl::smart_ptr<fbl::I_Field> field, unsigned char kind,
                   fbl::smart_ptr<fbl::I_Field> keyField);
    bool DoFormula(fbl::REC_ID id, const void* value, bool isNull) override;

private:
    unsigned char _type;
    fbl::smart_ptr<fbl::I_Field> _field;
    unsigned char _kind;
    fbl::smart_ptr<fbl::I_Field> _keyField;
};

// Colours are converted in place with the conversion service between the
// resolved profiles; gradients are rebuilt through the colour model.
// Nothing is done when the spaces and the resolved names (ignoring case)
// are equal, or for a code of another depth or kind.
class CVDFConvertColorSpace : public fbl::FBL_Formula {
public:
    ~CVDFConvertColorSpace() override;
    CVDFConvertColorSpace(const CVDFConvertColorSpace&) = delete;
    CVDFConvertColorSpace& operator=(const CVDFConvertColorSpace&) = delete;

protected:
    CVDFConvertColorSpace(unsigned char type, unsigned char newType, fbl::smart_ptr<fbl::I_Field> field,
                          const char* sourceProfile, const char* destinationProfile, short intent,
                          char blackPoint);
    bool unchanged() const;
    // The gradient record converted in place; false when it cannot be.
    template <typename Record> bool convertGradient(Record& record);

    unsigned char _type;
    unsigned char _newType;
    fbl::smart_ptr<fbl::I_Field> _field;
    short _space;
    short _newSpace;
    char _profileName[256] = {};
    char _newProfileName[256] = {};
    short _intent;
    signed char _blackPoint;
    int32_t _gradientIntent;
    uint64_t _gradientBlackPoint;
    int32_t _gradientOptions = 0;
    qelCMM_Profile _profile = nullptr;
    qelCMM_Profile _newProfile = nullptr;
};

template <int Depth> class CVDFConvertColorSpaceOf : public CVDFConvertColorSpace {
public:
    CVDFConvertColorSpaceOf(unsigned char type, unsigned char newType, fbl::smart_ptr<fbl::I_Field> field,
                            const char* sourceProfile, const char* destinationProfile, short intent,
                            char blackPoint)
        : CVDFConvertColorSpace(type, newType, field, sourceProfile, destinationProfile, intent, blackPoint)
    {
    }
    bool DoFormula(fbl::REC_ID id, void* value, bool& isNull) override;
};

using CVDFConvertColorSpace8 = CVDFConvertColorSpaceOf<8>;
using CVDFConvertColorSpace16 = CVDFConvertColorSpaceOf<16>;
using CVDFConvertColorSpace32 = CVDFConvertColorSpaceOf<32>;

// A new conversion formula for the depth (16, 8, else floats); the caller
// deletes it.
CVDFConvertColorSpace* CreateCVDFConvertColorSpace(unsigned char type, unsigned char newType,
                                                   fbl::smart_ptr<fbl::I_Field> field, unsigned short depth,
                                                   char* sourceProfile, char* destinationProfile,
                                                   short intent, char blackPoint);

// Recomputes the 256-step ramp of 8-bit gradient records from their stop
// flags; other codes are left alone.
class CVDFUpdateGradients : public fbl::FBL_Formula {
public:
    CVDFUpdateGradients(unsigned char type, fbl::smart_ptr<fbl::I_Field> field);
    bool DoFormula(fbl::REC_ID id, void* value, bool& isNull) override;

private:
    unsigned char _type;
    fbl::smart_ptr<fbl::I_Field> _field;
    short _space;
};
