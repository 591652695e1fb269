#pragma once

// The clustered-dot (amplitude-modulated) screen, two levels: a lattice of
// cells of a frequency (lines per inch) and angle (degrees) over the pixel
// grid, in each of which a spot function orders the pixels, so that a growing
// tone grows a dot. The screen can adapt angle and frequency so the lattice
// meets whole pixels over a supercell of 1 to 4 cells (rational screens, with
// one precomputed threshold table for the supercell), or so that it repeats
// exactly over the image height (seamless, cell 5), or adjust the height to
// the lattice (cell 6). Fixed at construction; Dither only reads the object
// and may run on several threads.

#include "TDither.h"

namespace qelht {

class TDitherCluster : public TDither {
public:
    // minimum, maximum: percent of the tone range; gap in pixels; shape: spot
    // code (HTSpot.h); cell: adaptation mode (0 none, 1 to 4 and 7 up
    // rational over that many cells, 5 seamless height, 6 rational then
    // height adjusted).
    TDitherCluster(int width, int height, double angle, double frequency, double xres, double yres,
                   double minimum, double maximum, bool clip, int gap, unsigned shape, unsigned cell,
                   bool polarity, bool normalize, bool enhance);

    // Adapts angle and frequency (and for cell 6 the height) as the
    // constructor does, without a screen.
    static void AdaptarTrama(double& frequency, double& angle, double xres, double yres, int& height, int cell,
                             int shape);
    // The position of a pixel inside its lattice cell, each coordinate -1 to 1.
    void CalcularPosicio(double& x, double& y) const;
    // Writes 1 for each printed pixel of min(len, width) pixels; returns the
    // number printed.
    int Dither(int x, int y, const unsigned short* values, unsigned char* out, int len, int step) override;
    using TDither::Dither;

    double angle() const { return _angle; }
    double frequency() const { return _frequency; }
    int shape() const { return _shape; }
    bool tableValid() const { return _tableValid; }
    int tableWidth() const { return _tableW; }
    int tableHeight() const { return _tableH; }
    int32_t tableAt(int i, int j) const { return _table[size_t(i) + size_t(j) * size_t(_tableW)]; }
    // The threshold of a pixel: the table's, or the spot function's.
    int32_t Threshold(int x, int y) const;

private:
    double _spotAt(int x, int y) const;
    void _buildTable();

    [[maybe_unused]] double _minPct;
    double _maxPct;
    int32_t _minTone, _maxTone;
    bool _clip;
    int _gap;
    double _angle, _frequency;
    double _xres, _yres, _effX, _effY, _aspect;
    double _period, _hPeriod, _vPeriod;
    double _sin, _cos;
    double _param;
    int _shape;
    int _cell;
    int _tableW = 0, _tableH = 0;
    std::vector<int32_t> _table;
    bool _tableValid = false;
};

} // namespace qelht
