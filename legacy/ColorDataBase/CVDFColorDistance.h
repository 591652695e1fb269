#pragma once

// The colour-distance formulas of a colour library: the minimum pass finds
// the smallest squared colour difference between a reference colour and the
// colours of a field over a record set; the equal pass marks, in a boolean
// field, every record that reaches a threshold exactly.
//
// A record's candidates: none when its value is null; the colour itself for
// a colour code of the formula's depth (8, 16 or 32 bits); for a gradient
// code of that depth the ramp entries at the listed steps (all 256 without
// a list). Each candidate becomes a colour of the library's space with the
// library's profile, CMYK un-inverted (the library stores it inverted), and
// is compared in Lab under the method (0 CIE76, 1 CMC 1:1, 2 CMC 2:1, 3 CIE94
// graphic arts, 4 CIE94 textiles) as a squared difference. Codes of another
// depth or kind, and candidates that cannot be converted to Lab, give no
// candidates. HSB colours are compared through the colour model's own HSB.
//
// Stored forms: 8 bits one 32-bit integer, component 0 in its top byte, and
// 1504-byte gradients in a binary object; 16 bits one 64-bit integer whose
// bytes reversed are the components, and 2528-byte gradients; floats 16
// bytes and 4576-byte gradients.

#include "Fbl.h"
#include "NColor.h"
#include "NString.h"
#include "qelCMM.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

// Record colours in Lab, converted once for every pass over one library
// that shares it (a synchronisation runs two passes an item, each over every
// record): a stored colour is converted on its first pass only. A colour
// that cannot be compared is kept as such. Keys are the formula's space and
// profile with the stored components, so formulas of other libraries may
// share one too. Not for several threads.
class ColorDistanceConversions {
public:
    // The Lab colour kept for a key; null when the key is new. The flag
    // says whether the colour can be compared.
    const std::pair<bool, NColor>* Find(const std::string& key) const;
    const std::pair<bool, NColor>& Keep(std::string key, bool comparable, NColor lab);

private:
    std::unordered_map<std::string, std::pair<bool, NColor>> _colors;
};

class ColorDistanceFormulaBase : public fbl::FBL_ConstFormula {
public:
    // Converted colours to read and fill, kept by the caller while the
    // formula runs; null converts every candidate.
    void ShareConversions(ColorDistanceConversions* conversions) { _conversions = conversions; }

    ColorDistanceFormulaBase() = default;
    ~ColorDistanceFormulaBase() override;
    ColorDistanceFormulaBase(const ColorDistanceFormulaBase&) = delete;
    ColorDistanceFormulaBase& operator=(const ColorDistanceFormulaBase&) = delete;

    // The running minimum (minimum pass) or the threshold (equal pass).
    double distance = 0;

protected:
    ColorDistanceFormulaBase(int depth, unsigned char type, const char* profileName, const NColor* reference,
                             int method, fbl::smart_ptr<fbl::I_Field> field, unsigned int stepCount,
                             const unsigned char* steps, double distance,
                             fbl::smart_ptr<fbl::I_Field> markField);

    // Calls visit(difference) for each candidate of the record until it
    // answers false.
    template <typename Visit> void candidates(int depth, const void* value, bool isNull, Visit visit);
    // The difference of one candidate, or false when it cannot be compared.
    template <typename T> bool difference(const T* components, double& out);

    unsigned char _type = 0;
    fbl::smart_ptr<fbl::I_Field> _field;
    short _space = -1;
    NString _profileName;
    qelCMM_Profile _profile = nullptr;
    int32_t _method = 0;
    NColor _reference;
    uint32_t _stepCount = 0;
    unsigned char _steps[256] = {};
    fbl::smart_ptr<fbl::I_Field> _markField;
    ColorDistanceConversions* _conversions = nullptr;

private:
    // The candidate brought into Lab as a comparison sees it; false when it
    // cannot be compared. `lab` is left as the conversion gave it.
    template <typename T> bool toLab(const T* components, NColor& lab);
};

// The minimum pass of one depth: `distance` falls to every strictly smaller
// difference. Nothing is written.
template <int Depth> class CVDFCalcMinColorDistanceOf : public ColorDistanceFormulaBase {
public:
    CVDFCalcMinColorDistanceOf(unsigned char type, const char* profileName, const NColor* reference,
                               int method, fbl::smart_ptr<fbl::I_Field> field, unsigned int stepCount,
                               const unsigned char* steps, double distance);
    bool DoFormula(fbl::REC_ID id, const void* value, bool isNull) override;
};

// The equal pass of one depth: a record with candidates gets its mark set to
// whether one of them reaches `distance` exactly (the comparison stops at the
// first that does) and is written back; a record without keeps its mark.
template <int Depth> class CVDFSelEqualColorDistanceOf : public ColorDistanceFormulaBase {
public:
    CVDFSelEqualColorDistanceOf(unsigned char type, const char* profileName, const NColor* reference,
                                int method, double threshold, fbl::smart_ptr<fbl::I_Field> field,
                                fbl::smart_ptr<fbl::I_Field> markField, unsigned int stepCount,
                                const unsigned char* steps);
    bool DoFormula(fbl::REC_ID id, const void* value, bool isNull) override;
};

using CVDFCalcMinColorDistance = CVDFCalcMinColorDistanceOf<8>;
using CVDFCalcMinColorDistance16 = CVDFCalcMinColorDistanceOf<16>;
using CVDFCalcMinColorDistance32 = CVDFCalcMinColorDistanceOf<32>;
using CVDFSelEqualColorDistance = CVDFSelEqualColorDistanceOf<8>;
using CVDFSelEqualColorDistance16 = CVDFSelEqualColorDistanceOf<16>;
using CVDFSelEqualColorDistance32 = CVDFSelEqualColorDistanceOf<32>;

// A new minimum-pass formula for the depth (16, 8, else floats); the caller
// deletes it.
ColorDistanceFormulaBase* CreateCVDFCalcMinColorDistance(unsigned char type, char* profileName,
                                                         NColor* reference, int method,
                                                         fbl::smart_ptr<fbl::I_Field> field,
                                                         unsigned short depth, unsigned int stepCount,
                                                         unsigned char* steps, double distance);
ColorDistanceFormulaBase* CreateCVDFSelEqualColorDistance(unsigned char type, char* profileName,
                                                          NColor* reference, int method, double threshold,
                                                          fbl::smart_ptr<fbl::I_Field> field,
                                                          fbl::smart_ptr<fbl::I_Field> markField,
                                                          unsigned short depth, unsigned int stepCount,
                                                          unsigned char* steps);
