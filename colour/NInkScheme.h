#pragma once

#include "NChecksum.h"
#include "NChromundCfg.h"
#include "NColorBaseXML.h"
#include "NInkColor.h"
#include "NJobSettings.h"
#include "NPath.h"
#include "NProfile.h"
#include "NString.h"
#include "NXML.h"
#include "qelTypes.h"

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

class NColor;
class NInkLevels;

// The inks of one print: the ordered inks with their names, identifiers,
// display colours and positions among the separation engine's output
// channels, the output profile of the device, the separation engine's
// configuration and the job settings.
//
// Stored as one file a scheme, root "PrintScheme":
//   PrintScheme                any attributes ("Description" counts in the checksum)
//     InkSet NumChannels="n"   one "Ink" element an ink, in ink order
//     OutputProfile Filename="press.icc" Description="..."
//     Chromund ...             the engine configuration
//     JobSettings ...          processing options and working paths
// Every other child and attribute of PrintScheme survives a load and a save;
// the scheme writes its four children after them, in this order. An InkSet
// is rebuilt from the inks alone.
//
// The scheme owns its inks and one reference to its output profile. Not
// safe for use from two threads at once.
class NInkScheme : public NColorBaseXML {
    NDECLARE_DYNAMIC(NInkScheme)

public:
    using TInks = std::vector<NInkColor*>;

    // No element, path, profile or inks.
    NInkScheme();
    // The element parsed from the text, or copied, then loaded. The basis,
    // when given, is the file whose folder the output profile's file name is
    // taken in; the scheme's path stays empty. The integer has no effect.
    NInkScheme(const char* text, unsigned length, NPath* basis = nullptr, int unused = 0);
    NInkScheme(NXML& element, NPath* basis = nullptr, int unused = 0);
    // Read from the file, which becomes the scheme's path. A file that cannot
    // be read is reported to the error handler and leaves a scheme that is
    // not Valid.
    explicit NInkScheme(const NPath& file, int unused = 0);
    // The same from `input`, the bytes of `file`, for a file its caller
    // opened itself and reads only through what it opened.
    NInkScheme(const NPath& file, std::istream& input, int unused = 0);
    // The inks of the table; the scheme takes a reference of its own to the
    // profile, which may be null.
    NInkScheme(const qelTypes::TRipInkColors* table, void* profile, int unused = 0);
    NInkScheme(const NInkScheme& other);
    ~NInkScheme() override;
    NInkScheme& operator=(const NInkScheme& other);

    // "PrintScheme".
    std::string MainKey() const override;
    // A new document: the kept element with the scheme's children after it.
    NXML Data() override;
    // Loads the element without a basis; the inks are appended to those held.
    int32_t SetData(NXML& element) override;
    // True when neither a PrintScheme element nor an ink is held.
    bool Empty() const override;
    // "Description", the path, the profile's checksum, the inks, the engine
    // configuration and the job settings.
    void UpdateChecksum(NChecksum* checksum) override;
    // Whether a PrintScheme element is held.
    virtual bool Valid() const;

    // 0, the job settings' failing result, or -1 when anything raised.
    int32_t _load(NXML& element, NPath* basis, int unused = 0);
    void _save(NXML& output);

    // --- Inks --------------------------------------------------------------------

    const NPath& Path() const { return _path; }
    unsigned Size() const { return static_cast<unsigned>(_inks.size()); }
    // A copy of the ink; a default ink out of range.
    NInkColor operator[](unsigned index) const;
    TInks::const_iterator Begin() const { return _inks.begin(); }
    TInks::const_iterator End() const { return _inks.end(); }
    // The first ink whose "ID" text is exactly the identifier; null when none.
    // The ink stays the scheme's.
    NInkColor* GetId(const std::string& id) const;
    // One value an ink, in order: the integer "ID", the "ChromundPosition"
    // (-1 without one), the short or long name. -1, with nothing written,
    // when the capacity is below the number of inks; else 0.
    int32_t ID(int* ids, unsigned long capacity) const;
    int32_t ChromundPosition(int* positions, unsigned long capacity) const;
    int32_t Names(std::string* names, unsigned long capacity, bool shortNames) const;
    // Appends the ink, which the scheme then owns.
    void PushBack(NInkColor* ink);
    // Deletes the inks; path, profile, configuration and job settings stay.
    void Clear();

    // --- Profile, configuration and job settings -------------------------------

    // The output profile as a profile setting (the setting of no profile when
    // there is none).
    NProfile Profile() const;
    // The handle; with retain a new reference the caller closes.
    void* ProfileAddr(bool retain) const;
    NChromundCfg ChromundCfg() const { return _chromund; }
    NJobSettings JobSettings() const { return _jobSettings; }
    NChromundCfg* ChromundCfgAddr() { return &_chromund; }
    NJobSettings* JobSettingsAddr() { return &_jobSettings; }

    // --- Tables and mixes -------------------------------------------------------------

    // The inks as an RGB table: at most its 32 inks, names cut to their
    // fields and always zero-terminated. A scheme without inks leaves the
    // table without colour space (0xFFFF).
    void InkColors(qelTypes::TRipInkColors* table) const;
    // The display colour of ink levels: each ink's colour, as far as its
    // level reaches, multiplied into white; then brought into the output
    // profile. The options go to the framework with the conversion. 0.
    int32_t MixLevels(NColor& out, NInkLevels& levels, int options);

    // Same path (any case), "ProfileName" and "Alias" (any case), the same
    // inks in the same order, configuration and job settings.
    bool operator==(const NInkScheme& other) const;
    bool operator!=(const NInkScheme& other) const;
    uint32_t Checksum();

protected:
    void _copy(const NInkScheme& other);
    bool _comp(const NInkScheme& other) const;
    void _clear();
    void _dispose();

private:
    // Replaces the held profile reference by the given one (taken over).
    void _takeProfile(void* profile);

    NPath _path;
    void* _profile = nullptr;
    TInks _inks;
    NChromundCfg _chromund;
    NJobSettings _jobSettings;
};
