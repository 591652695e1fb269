// Colorimetry of the simulated spectrophotometers: what an instrument reports
// for a reading under an illuminant, an observer, a measurement condition and
// (optionally) a substrate.
//
// Spectra are 36 reflectance factors from 380 to 730 nm. XYZ has Y = 100 for
// the perfect white reflector; Lab is relative to the illuminant's white.
// Every spectral conversion goes through qelCMM's spectral converter.
//
// M2 (UV-cut) takes the ultraviolet out of the light: the reflectance
// factors at 380, 390 and 400 nm are scaled by 0.6, 0.75 and 0.9, and the
// rest of the spectrum is as under M0. Against a substrate (the i1's
// "Paper" white base) the spectrum is divided by the substrate's spectrum
// wavelength by wavelength, so the substrate itself reads L* 100, a* b* 0.
#pragma once

#include "SpectroSimReading.h"

#include <array>

namespace qelspectrosim {

using TSpectrum = std::array<double, qelSimSpectrumSamples>;

struct TConditions {
    int illuminant = 3; // a qelCMM_Illum code; 3 is D50
    bool tenDegree = false;
    bool m2 = false;
    const TSpectrum* substrate = nullptr;
};

// The reflectances an instrument sees under the condition (M2 scales the
// ultraviolet band).
TSpectrum Conditioned(const double* reflectance, bool m2);

enum class TResult { XYZ, Lab };

// The tristimulus values or Lab of a reflectance or Lab reading; false for
// other kinds or when the converter refuses the illuminant.
bool Colorimetry(const qelSimReading& reading, const TConditions& conditions, TResult result, double out[3]);

} // namespace qelspectrosim
