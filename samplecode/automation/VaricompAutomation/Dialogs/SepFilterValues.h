#pragma once

// The filter parameters the separation editors' sliders and fields show,
// read and written by kind: the intensity of the nine kinds that have one
// ('sCID', 'sCMY', 'sChn', 'sHSB', 'sHSL', 'sK  ', 'sLAB', 'sSep', 'sW  '),
// the Lab filter's fuzziness (a float, shown truncated toward zero) and the
// median's kernel radius. A filter of another kind (or none) has none of
// them: the readers answer false and the writers change nothing.

#include <cstdint>

class CSeparation;
class CSeparationFilter;

namespace sepfiltervalues {

bool HasIntensity(CSeparationFilter* filter);
bool Intensity(CSeparationFilter* filter, int32_t* value);
void SetIntensity(CSeparationFilter* filter, int32_t value);
bool IsKind(CSeparationFilter* filter, const char (&kind)[5]);
// The fuzziness truncated toward zero.
bool Fuzziness(CSeparationFilter* filter, int32_t* value);
void SetFuzziness(CSeparationFilter* filter, int32_t value);
bool KernelRadius(CSeparationFilter* filter, int32_t* value);
void SetKernelRadius(CSeparationFilter* filter, int32_t value);
// The separation that owns the filter's item, or none.
CSeparation* OwnerOf(CSeparationFilter* filter);
// The editors' undo on the separation that owns what they edit; without
// one SaveState and RemoveState answer 0 and nothing happens.
int16_t SaveState(CSeparation* undo, unsigned char clearRedo);
int16_t RemoveState(CSeparation* undo);
void EmptyRedo(CSeparation* undo);

} // namespace sepfiltervalues
