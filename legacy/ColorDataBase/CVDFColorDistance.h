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
#include <vector>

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

class ColorDistanceFormulaBase;

// The candidates of every record of a set, read in one walk and brought into
// Lab once, for a caller that measures many reference colours against the
// same records while their colours stay as they are (a synchronisation runs
// both passes of each of its items over one library whose colours it never
// writes). Candidates are read as the formula given to Read reads them;
// equal candidates are kept once and measured once a reference. Only a walk
// that visited every record of its set is kept. Not for several threads.
class ColorDistanceRecords {
public:
    // Walks the set once with the formula's reading of the records; false,
    // nothing kept, when the walk ended before the set's last record.
    bool Read(const ColorDistanceFormulaBase& reader, fbl::smart_ptr<fbl::BitSet> set);
    bool IsRead() const { return _read; }
    // The minimum pass of the formula over the records kept, in their walk
    // order, without a walk: its `distance` falls to every strictly smaller
    // difference. The differences stay measured for an equal pass of the
    // same reference and method. False, the formula untouched, when the
    // records were not read as it reads them.
    bool Minimum(ColorDistanceFormulaBase& least);
    // The marks that equal passes sharing these records wrote since the
    // last call (the record updates that succeeded), in walk order: record
    // id and mark.
    std::vector<std::pair<fbl::REC_ID, bool>> TakeWrittenMarks();

private:
    friend class ColorDistanceFormulaBase;
    struct TRecord {
        fbl::REC_ID id;
        uint32_t first, end; // its candidates in _candidates
    };
    class Collector;

    // The record of the id, or null when it was not read.
    const TRecord* find(fbl::REC_ID id);
    // Whether the formula reads records as the one that read these did.
    bool readsAs(const ColorDistanceFormulaBase& formula) const;
    // Whether the differences measured are those of the formula's
    // reference and method.
    bool measuredFor(const ColorDistanceFormulaBase& formula) const;

    bool _read = false;
    std::string _reading;
    std::vector<TRecord> _records;
    std::vector<uint32_t> _candidates; // indices into _colors
    std::vector<NColor> _colors;       // comparable candidates, each once
    std::vector<double> _differences;  // of _colors, for the reference measured
    bool _measured = false;
    NColor _measuredReference;
    int32_t _measuredMethod = 0;
    size_t _cursor = 0;
    std::vector<std::pair<fbl::REC_ID, bool>> _written;
};

class ColorDistanceFormulaBase : public fbl::FBL_ConstFormula {
public:
    // Converted colours to read and fill, kept by the caller while the
    // formula runs; null converts every candidate.
    void ShareConversions(ColorDistanceConversions* conversions) { _conversions = conversions; }
    // Records read once, kept by the caller while the formula runs: an
    // equal pass takes the differences they measured for its reference and
    // method instead of converting and measuring again, and notes the marks
    // it writes; a record they do not hold is measured as without them.
    void ShareRecords(ColorDistanceRecords* records) { _records = records; }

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

    // Calls visit(components) for the components of each candidate of the
    // record, in order, until it answers false.
    template <typename Visit> void stored(const void* value, bool isNull, Visit visit) const;
    // Calls visit(difference) for each comparable candidate of the record
    // until it answers false.
    template <typename Visit> void candidates(const void* value, bool isNull, Visit visit);
    // The difference of one candidate, or false when it cannot be compared.
    template <typename T> bool difference(const T* components, double& out);
    // What identifies a candidate's conversion: the space and profile with
    // the stored components.
    template <typename T> std::string conversionKey(const T* components) const;
    // An equal pass's view of a record through the shared records: whether
    // it has candidates and whether one lies at `distance`; false when the
    // records do not answer for it.
    bool measured(fbl::REC_ID id, bool& any, bool& found);
    // A mark written to the record, noted in the shared records.
    void wrote(fbl::REC_ID id, bool mark);

    unsigned char _type = 0;
    fbl::smart_ptr<fbl::I_Field> _field;
    short _space = -1;
    int _depth = 32;
    NString _profileName;
    qelCMM_Profile _profile = nullptr;
    int32_t _method = 0;
    NColor _reference;
    uint32_t _stepCount = 0;
    unsigned char _steps[256] = {};
    fbl::smart_ptr<fbl::I_Field> _markField;
    ColorDistanceConversions* _conversions = nullptr;
    ColorDistanceRecords* _records = nullptr;

private:
    int _sharing = -1; // whether the shared records answer, decided at the first record
    friend class ColorDistanceRecords;
    // The candidate brought into Lab as a comparison sees it; false when it
    // cannot be compared. `lab` is left as the conversion gave it.
    template <typename T> bool toLab(const T* components, NColor& lab) const;
    // The colour a comparison of the candidate reads: its Lab values alone
    // when it came into Lab (free of the profile this formula closes), else
    // the conversion's colour.
    static NColor comparable(const NColor& converted);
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
