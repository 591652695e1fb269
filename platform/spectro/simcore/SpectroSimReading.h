/* One reading the simulated spectrophotometers hand out, as the tests' control
 * interface passes it (I1Sim.h, SpectroBridgeSim.h).
 *
 * A reflectance spectrum has 36 reflectance factors from 380 to 730 nm in
 * steps of 10 nm (1 is the perfect white reflector). A Lab reading gives L*,
 * a*, b* in values 0 to 2, already colorimetric: illuminant, observer,
 * condition and substrate do not change it. An emission reading gives sRGB 0
 * to 1 in values 0 to 2 and is what a screen patch measures in emission mode.
 * An unreadable reading marks a patch of a strip that the instrument cannot
 * read. */
#ifndef QEL_SPECTRO_SIM_READING_H
#define QEL_SPECTRO_SIM_READING_H

#ifdef __cplusplus
extern "C" {
#endif

enum { qelSimSpectrumSamples = 36, qelSimSpectrumFirstNm = 380, qelSimSpectrumLastNm = 730 };

typedef enum {
    qelSimReflectance = 0,
    qelSimLab = 1,
    qelSimEmissionRgb = 2,
    qelSimUnreadable = 3
} qelSimReadingKind;

typedef struct {
    int kind; /* a qelSimReadingKind */
    double values[qelSimSpectrumSamples];
} qelSimReading;

#ifdef __cplusplus
}
#endif

#endif
