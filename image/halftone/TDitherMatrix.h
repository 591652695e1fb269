#pragma once

// The frequency-modulated (dispersed-dot) screens: each pixel's tone is
// compared with a threshold matrix tiled over the image (HTMatrix). The
// variants differ in how a tone becomes one of the L levels:
// - TDitherMatrix: level baseLevel(t), plus one where levelFrac(t) reaches
//   the threshold;
// - TDitherMatrix2: as the plain one, but only where the tone itself reaches
//   the threshold;
// - TDitherMatrix3: one matrix a level band of thresholds, plus a top matrix;
// - TDitherMatrix4: per-level matrices with their own starts, tops, drop
//   sizes and a fraction of holes that closes across the top interval;
// - TDitherMixedMatrix: lower levels laid under the current one;
// - TDitherAccuMatrix: accumulating coverage curves.
// A pixel of tone 0 is never written nor counted. Dither only reads the
// object.

#include "HTMatrix.h"
#include "TDither.h"

namespace qelht {

// Common arguments of the matrix screens, in their constructors' order.
struct TMatrixArgs {
    int width;
    double xres;
    double yres;
    int levels;
    int band;
    int bandCount;
    bool polarity;
    bool normalize;
    bool geometric;
    int shuffle;
    int offsetX;
    int offsetY;
};

class TDitherMatrix : public TDither {
public:
    TDitherMatrix(int width, double xres, double yres, int levels, int band, int bandCount, bool polarity,
                  bool normalize, bool geometric, int shuffle, int offsetX, int offsetY);
    void Start() override;
    int Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step) override;
    using TDither::Dither;

    const HTMatrix& matrix() const { return _matrix; }
    const HTPlacement& placement() const { return _placement; }

protected:
    TDitherMatrix(const TMatrixArgs& a, const double* levelValues, bool bandRows);

    HTMatrix _matrix;
    HTPlacement _placement;
    int _shuffle;
};

class TDitherMatrix2 : public TDitherMatrix {
public:
    TDitherMatrix2(int width, double xres, double yres, int levels, int band, int bandCount, bool polarity,
                   bool normalize, bool geometric, int shuffle, int offsetX, int offsetY);
    int Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step) override;
    using TDither::Dither;
};

class TDitherMatrix3 : public TDither {
public:
    TDitherMatrix3(int width, double xres, double yres, int levels, int band, int bandCount, bool polarity,
                   bool normalize, bool geometric, int shuffle, int offsetX, int offsetY);
    void Start() override;
    int Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step) override;
    using TDither::Dither;

    const HTMatrix& matrix(int i) const { return _matrices[size_t(i)]; }

private:
    TMatrixArgs _args;
    std::vector<HTMatrix> _matrices;
    HTPlacement _placement;
};

class TDitherMatrix4 : public TDither {
public:
    // levelStarts, levelTops: L fractions each replacing the even starts and
    // the tops (null keeps them); dropSizes: L printed amounts (or null);
    // holes: fraction of pixels left empty below the top interval.
    TDitherMatrix4(int width, double xres, double yres, int levels, int band, int bandCount, bool polarity,
                   bool normalize, int shuffle, int offsetX, int offsetY, const double* levelStarts,
                   const double* levelTops, const double* dropSizes, double holes);
    void Start() override;
    int End() override;
    int Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step) override;
    using TDither::Dither;

    const HTMatrix& matrix(int i) const { return _matrices[size_t(i)]; }
    int32_t holes(int tone) const { return _holes[size_t(tone)]; }

private:
    TMatrixArgs _args;
    double _holesFraction;
    std::vector<HTMatrix> _matrices;
    std::vector<int32_t> _holes;
    HTPlacement _placement;
};

class TDitherMixedMatrix : public TDitherMatrix {
public:
    TDitherMixedMatrix(int width, double xres, double yres, int levels, int band, int bandCount, bool polarity,
                       int mixing, bool normalize, bool geometric, int shuffle, int offsetX, int offsetY);
    void Start() override;
    int End() override;
    int Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step) override;
    using TDither::Dither;

    int32_t mixedTone(int tone) const { return _mixed[size_t(tone)]; }

private:
    int _mixing;
    int32_t _mixingAmount;
    uint16_t _curveIn[3];
    uint16_t _curveOut[3];
    std::vector<int32_t> _mixed;
};

class TDitherAccuMatrix : public TDitherMatrix {
public:
    TDitherAccuMatrix(int width, double xres, double yres, int levels, int band, int bandCount, bool polarity,
                      int mixing, bool normalize, bool geometric, int shuffle, int accuMode, int offsetX,
                      int offsetY);
    void Start() override;
    int End() override;
    int Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step) override;
    using TDither::Dither;

    int32_t curve(int k, int tone) const { return _levelTables[size_t(k)][size_t(tone)]; }

private:
    int _mixing;
    int32_t _mixingAmount;
    int _accuMode;
};

} // namespace qelht
