#pragma once

// The geometry of a repeat in whole pixels, shared by the library's two
// repeater classes, which hold one TRepeatGeometry and call it.
//
// Copy (c, r), c the column and r the row, has its top-left corner at
// (originH + c x hOffsetH + r x vOffsetH, originV + c x hOffsetV + r x
// vOffsetV), corrected every nRepeatsHMod columns (nRepeatsVMod rows) by the
// Mod steps so that an a/b drop (brick) adds up to whole tiles over b
// columns (rows); hModNumerator (vModNumerator) is that a. The limits count
// the copies on each side of copy (0, 0), -1 as many as needed. The
// direction is the corner a walk starts from (0 top-left, 1 bottom-left, 2
// top-right, 3 bottom-right).
//
// Where the two classes' rules differ (whether a shift of more than one
// tile is brought back within one, how a rescale rounds) a TRepeatRules
// says which. Either way a shift of a pitch or more is first taken at its
// rest below one pitch (a fraction a/b at (a rem b)/b): the copies are the
// same, and a walk need not pass the ones in between.

#include "qelRapport.h"

#include <cstdint>

namespace qelrapport {

struct TRepeatRules {
    // Every shift is reduced modulo the pitch; else a positive shift in
    // pixels keeps one pitch added, and a fraction is reduced only where its
    // numerator is not above its denominator.
    bool reduceEveryShift;
    // A rescale multiplies by the new size and divides by the old in whole
    // numbers; else it multiplies by their ratio as a double. Either result
    // is truncated toward zero.
    bool exactRescale;
};

struct TRepeatGeometry {
    int32_t sizeH = 0, sizeV = 0;
    int32_t originH = 0, originV = 0;
    int32_t hOffsetH = 0, hOffsetV = 0, hOffsetVMod = 0;
    int32_t vOffsetH = 0, vOffsetV = 0, vOffsetHMod = 0;
    int32_t direction = 0;
    int32_t nRepeatsLeft = 0, nRepeatsTop = 0, nRepeatsRight = 0, nRepeatsBot = 0;
    int32_t nRepeatsHMod = 0, hModNumerator = 0;
    int32_t nRepeatsVMod = 0, vModNumerator = 0;

    // Copies of w x h side by side, as many as needed on every side.
    static TRepeatGeometry EdgeToEdge(int32_t w, int32_t h)
    {
        TRepeatGeometry g;
        g.Init(w, h, 0, 0, w, 0, 0, 0, h, 0, -1, -1, -1, -1, 0, 0, 0, 0, 0);
        return g;
    }

    void Init(int32_t pSizeH, int32_t pSizeV, int32_t pOriginH, int32_t pOriginV, int32_t pHOffsetH,
              int32_t pHOffsetV, int32_t pHOffsetVMod, int32_t pVOffsetH, int32_t pVOffsetV,
              int32_t pVOffsetHMod, int32_t pNRepeatsLeft, int32_t pNRepeatsTop, int32_t pNRepeatsRight,
              int32_t pNRepeatsBot, int32_t pNRepeatsHMod, int32_t pHModNumerator, int32_t pNRepeatsVMod,
              int32_t pVModNumerator, int32_t pDirection)
    {
        sizeH = pSizeH;
        sizeV = pSizeV;
        originH = pOriginH;
        originV = pOriginV;
        hOffsetH = pHOffsetH;
        hOffsetV = pHOffsetV;
        hOffsetVMod = pHOffsetVMod;
        vOffsetH = pVOffsetH;
        vOffsetV = pVOffsetV;
        vOffsetHMod = pVOffsetHMod;
        nRepeatsLeft = pNRepeatsLeft;
        nRepeatsTop = pNRepeatsTop;
        nRepeatsRight = pNRepeatsRight;
        nRepeatsBot = pNRepeatsBot;
        nRepeatsHMod = pNRepeatsHMod;
        hModNumerator = pHModNumerator;
        nRepeatsVMod = pNRepeatsVMod;
        vModNumerator = pVModNumerator;
        direction = pDirection;
    }

    // The lattice of a repeat-tile record whose copies lie pitchH apart
    // across and pitchV apart down (the tile's size plus the spacing): the
    // tile's size, the record's final position as origin, unlimited copies,
    // direction 0, and the record's drop (columns move down) or brick (rows
    // move across, `horizontal`) of dropNumerator/dropDenominator of a
    // pitch, or of dropNumerator pixels when the denominator is 0. A pitch
    // of 0 along the shift leaves the shift 0.
    void FromRecord(const qelTypes::TVRapportInfo& record, int64_t pitchH, int64_t pitchV,
                    const TRepeatRules& rules)
    {
        const qelTypes::VRect& tile = record.rapportRect;
        Init(int32_t(int64_t(tile.right) - tile.left), int32_t(int64_t(tile.bottom) - tile.top),
             record.finalRect.left, record.finalRect.top, int32_t(pitchH), 0, 0, 0, int32_t(pitchV), 0, -1,
             -1, -1, -1, 0, 0, 0, 0, 0);
        const bool rowsShift = record.horizontal != 0;
        const int64_t pitch = rowsShift ? pitchH : pitchV;
        if (pitch == 0)
            return;
        const int64_t b = record.dropDenominator;
        // A shift of whole pitches and more lays the same copies out as its
        // rest below one pitch, each column (row) labelled further down
        // (across) the lattice; taken at its rest, a walk does not visit the
        // rows (columns) of copies in between, which can be far more than
        // those it meets. A fraction keeps its denominator; a shift in
        // pixels is taken modulo the pitch here only where the rules do not
        // reduce every shift anyway.
        int64_t a = record.dropNumerator;
        if (b != 0)
            a %= b;
        else if (!rules.reduceEveryShift)
            a %= pitch;
        const bool reduce = rules.reduceEveryShift || a <= (b == 0 ? 0 : b);
        int64_t step = 0, modStep = 0, period = 0, numerator = 0;
        if (b == 0) {
            const int64_t s = reduce ? (a + pitch) % pitch : a + pitch;
            step = s == 0 ? pitch : s;
        } else {
            step = a * pitch / b;
            if (reduce)
                step %= pitch;
            if (b >= 2) {
                modStep = a * pitch - (b - 1) * step;
                if (reduce)
                    modStep %= pitch;
                period = b;
                numerator = a;
            }
        }
        // Stored as the 32-bit fields hold them.
        if (rowsShift) {
            vOffsetH = int32_t(step);
            vOffsetHMod = int32_t(modStep);
            nRepeatsVMod = int32_t(period);
            vModNumerator = int32_t(numerator);
        } else {
            hOffsetV = int32_t(step);
            hOffsetVMod = int32_t(modStep);
            nRepeatsHMod = int32_t(period);
            hModNumerator = int32_t(numerator);
        }
    }

    // How far band k (column k when columns drop, row k when rows shift)
    // lies from band 0 along the shift, brought within [0, pitch) of the
    // pitch along the shift: where the lattice places it, with its cycle
    // corrections as a walk takes them, so that an a/b drop is whole again
    // every b bands however its steps round. 0 without a pitch.
    int64_t BandShift(int64_t k, bool rowsShift) const
    {
        const int64_t pitch = rowsShift ? hOffsetH : vOffsetV;
        if (pitch <= 0)
            return 0;
        const auto within = [pitch](int64_t v) {
            const int64_t r = v % pitch;
            return r < 0 ? r + pitch : r;
        };
        const int64_t step = rowsShift ? vOffsetH : hOffsetV;
        const int64_t period = rowsShift ? nRepeatsVMod : nRepeatsHMod;
        if (period == 0)
            return within(within(k) * within(step));
        const int64_t cycles = k / period - ((k % period != 0 && (k < 0) != (period < 0)) ? 1 : 0);
        const int64_t numerator = rowsShift ? vModNumerator : hModNumerator;
        const bool corrected = (rowsShift ? vOffsetHMod : hOffsetVMod) != 0;
        const int64_t cycleStep = corrected ? numerator * pitch - (period - 1) * step : 0;
        return within(within(k - cycles) * within(step) + within(cycles) * within(cycleStep));
    }

    // A new width; with rescale the horizontal offsets follow it (a width of
    // 0 gives nothing to rescale from).
    void SetSizeH(int32_t width, bool rescale, const TRepeatRules& rules)
    {
        if (rescale && sizeH != 0) {
            hOffsetH = _rescaled(hOffsetH, width, sizeH, rules);
            vOffsetH = _rescaled(vOffsetH, width, sizeH, rules);
        }
        sizeH = width;
    }

    // A new height; with rescale the vertical offsets follow it.
    void SetSizeV(int32_t height, bool rescale, const TRepeatRules& rules)
    {
        if (rescale && sizeV != 0) {
            hOffsetV = _rescaled(hOffsetV, height, sizeV, rules);
            vOffsetV = _rescaled(vOffsetV, height, sizeV, rules);
        }
        sizeV = height;
    }

private:
    static int32_t _rescaled(int32_t offset, int32_t to, int32_t from, const TRepeatRules& rules)
    {
        if (rules.exactRescale)
            return int32_t(int64_t(offset) * to / from);
        return int32_t(offset * (double(to) / from));
    }
};

} // namespace qelrapport
