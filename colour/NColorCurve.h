#pragma once

#include "NColorBaseXML.h"
#include "NCurve.h"
#include "NPath.h"
#include "NProfileResolver.h"

#include <cstdint>
#include <string>

// The tone curve of a coloration or a coloration item, stored as a "Curve"
// element: either "Alias", the path of a curve file ("acv" or "lut"), or the
// curve points as the element's own text. "index" chooses the curve of the
// set that RasterPoints uses (0 when missing). The loaded curve is kept
// beside the element; only the element is saved.
//
// Loading never throws; a curve that could not be loaded stays empty
// (Exists() false), and why is written to the log as FATAL.
class NColorCurve : public NColorBaseXML {
    NDECLARE_DYNAMIC(NColorCurve)

public:
    NColorCurve();
    // These two keep the element but load no curve; SetData with a resolver does.
    explicit NColorCurve(NXML& element);
    NColorCurve(const char* text, unsigned length);
    // The curve of the file, and an element that names it (index 0).
    explicit NColorCurve(const NPath& file);
    NColorCurve(const NColorCurve& other);
    ~NColorCurve() override;

    NColorCurve& operator=(const NColorCurve& other);
    // The loaded curves compared; the elements do not take part.
    bool operator==(const NColorCurve& other) const;
    bool operator!=(const NColorCurve& other) const;

    std::string MainKey() const override;
    // Adds nothing: the curve is not part of a document's checksum.
    void UpdateChecksum(NChecksum* checksum) override;

    using NColorBaseXML::SetData;
    // Keeps a copy of the element and loads its curve: from the "Alias" file
    // when there is one (a missing file is looked for through the resolver,
    // when given), else from the element's points. Always 0.
    virtual int32_t SetData(NXML& element, TProfileResolverProc resolver, void* user);

    // Whether a curve is loaded.
    bool Exists() const;
    // Fills 65536 entries of `table` with the chosen curve as 0..65535; with
    // bit 2 of `flags` (4) set, every one of the `size` entries t then becomes
    // 65535 - t, whether or not the fill succeeded. 0 on success, -1 for a
    // size below 65536 or no table (nothing written), -2 when there is no such
    // curve, -108 when an exception occurred.
    int RasterPoints(int* table, int size, unsigned long flags) const;

    static constexpr unsigned long kInvert = 4;

protected:
    void _init();
    void _dispose();
    void _copy(const NColorCurve& other);
    bool _comp(const NColorCurve& other) const;
    int32_t _load(NXML& element, TProfileResolverProc resolver, void* user);
    // The curve points of the element; true when they were read and hold at
    // least one point. The curve is unchanged otherwise.
    bool _parseValues(NXML& element);
    // The curve of the "Alias" file; true when it was loaded.
    bool _loadCurve(TProfileResolverProc resolver, void* user);

private:
    // Replaces the curve with the file's; false, logged, when it cannot be read.
    bool _loadCurveFile(const NPath& path);

    NCurve _curve;
};
