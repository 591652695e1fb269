/*
 * Turns a simulated reading into XYZ or Lab under given measuring conditions. Colorimetry sends a
 * Lab reading through unchanged or back to XYZ; a reflectance spectrum passes through Conditioned,
 * is divided by the substrate if there is one, and goes to qelCMM's converter. Each call builds
 * its own converter, so no state is shared.
 */
#include "SimColorimetry.h"

#include "qelCMM.h"

#include <algorithm>
#include <cmath>

namespace qelspectrosim {

namespace {

// A reflectance of 0.5 at 380 nm becomes 0.3 under M2.
constexpr double kM2Scale[3] = {0.6, 0.75, 0.9}; // 380, 390, 400 nm

// A converter for the chart's wavelengths, deleted with the object.
class TConverter {
public:
    TConverter(int illuminant, bool tenDegree)
        : _c(qelCMM_CreateConvertSpecToCie(illuminant, 0, 0, qelSimSpectrumSamples, qelSimSpectrumFirstNm,
                                           qelSimSpectrumLastNm, tenDegree ? 1 : 0))
    {
    }
    ~TConverter() { qelCMM_DeleteConvertSpecToCie(&_c); }
    // A copy would delete the same converter twice.
    TConverter(const TConverter&) = delete;
    TConverter& operator=(const TConverter&) = delete;

    bool convert(const double* spectrum, int kind, double out[3]) const
    {
        // A converter that could not be created makes each conversion fail.
        return _c &&
               qelCMM_ConvertSpecToCieWithObj(_c, spectrum, qelSimSpectrumSamples, qelSimSpectrumFirstNm,
                                              qelSimSpectrumLastNm, kind, out) == qelCMM_NoErr;
    }

private:
    qelCMM_SpecConverter _c;
};

// XYZ of a Lab reading against the illuminant's white (the CIE's inverse).
bool labToXyz(const double lab[3], const TConverter& converter, double out[3])
{
    TSpectrum white;
    white.fill(1.0);
    double w[3];
    if (!converter.convert(white.data(), qelCMM_SpecXYZ, w))
        return false;
    constexpr double e = 6.0 / 29.0;
    // The cube and the straight line meet at f = 6/29, where both give 216/24389.
    const auto finv = [&](double f) { return f > e ? f * f * f : 3 * e * e * (f - 4.0 / 29.0); };
    // Lab 100, 0, 0 gives 1 for all three, hence the white itself.
    const double fy = (lab[0] + 16) / 116, fx = fy + lab[1] / 500, fz = fy - lab[2] / 200;
    out[0] = w[0] * finv(fx);
    out[1] = w[1] * finv(fy);
    out[2] = w[2] * finv(fz);
    return true;
}

} // namespace

TSpectrum Conditioned(const double* reflectance, bool m2)
{
    TSpectrum s;
    std::copy(reflectance, reflectance + qelSimSpectrumSamples, s.begin());
    if (m2)
        for (int i = 0; i < 3; ++i)
            s[i] *= kM2Scale[i];
    return s;
}

bool Colorimetry(const qelSimReading& reading, const TConditions& conditions, TResult result, double out[3])
{
    const TConverter converter(conditions.illuminant, conditions.tenDegree);
    if (reading.kind == qelSimLab) {
        if (result == TResult::Lab) {
            std::copy(reading.values, reading.values + 3, out);
            return true;
        }
        return labToXyz(reading.values, converter, out);
    }
    // Emission and unreadable readings end here.
    if (reading.kind != qelSimReflectance)
        return false;
    TSpectrum s = Conditioned(reading.values, conditions.m2);
    // A sample equal to its paper becomes 1.0, the white; the floor prevents division by zero.
    if (conditions.substrate)
        for (int i = 0; i < qelSimSpectrumSamples; ++i)
            s[i] /= std::max((*conditions.substrate)[i], 1e-4);
    return converter.convert(s.data(), result == TResult::Lab ? qelCMM_SpecLab : qelCMM_SpecXYZ, out);
}

} // namespace qelspectrosim
