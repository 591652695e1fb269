#pragma once

#include "NCurveMap.h"

#include <ostream>

// The curves of the image editor's curve file (`acv`): a list of curves, each
// a list of points with 8-bit output and input levels, kept in file order.
//
// The binary form is big-endian 16-bit signed numbers: a version (written as
// 4, ignored on reading), the curve count, then for each curve its point
// count followed by the output and input level of each point.
class NCurveACV : public NCurveMap {
    NDECLARE_DYNAMIC(NCurveACV)
public:
    // No curve of the binary form holds more points than this; a file that
    // says otherwise is damaged.
    static constexpr int kMaxPoints = 256;

    NCurveACV();
    NCurveACV(const NCurveACV& other);
    ~NCurveACV() override;

    NCurveACV& operator=(const NCurveACV& other);
    NCurveMap& operator=(const NCurveMap& other) override;
    bool operator==(const NCurveMap& other) const override;

    // Appends the curves of the binary form. -1, with nothing appended, when
    // the data ends before the curves it announces or a count is out of
    // range; reading never goes past the end of the data.
    int LoadFromStream(std::istream& stream) override;
    // Reads the file at the UTF-8 path as LoadFromStream; -1 when it cannot
    // be opened.
    int LoadFromFile(const std::string& path) override;
    // Writes the curves to the file at the UTF-8 path, created or truncated.
    // The file is left as it was when the curves do not fit the binary form.
    int SaveToFile(const std::string& path) override;
    int GetCurve(int index, TCurvePoints& points) const override;
    int SetCurve(int index, const TCurvePoints& points) override;
    int PushBackCurve(const TCurvePoints& points) override;
    bool RasterPoints8(int* table, int index) const override;
    bool RasterPoints16(int* table, int index) const override;
    int Count() const override;

    // Writes the binary form; -1, with nothing written, when the curves do
    // not fit it (more than 32767 curves, or a curve of more than kMaxPoints
    // points, which no reader would take back), or when the stream fails.
    virtual int SaveToStream(std::ostream& stream) const;

private:
    bool _raster(int* table, int index, int levelScale, int top) const;

    std::vector<TCurvePoints> _curves;
};
