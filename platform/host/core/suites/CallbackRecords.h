#pragma once

// The callback records and descriptor token procedures that filter, import
// and format records carry, over the same host objects as the suites.

#include "qelsdk/PICallbackRecords.h"
#include "qelsdk/PIDescriptorParameters.h"

namespace qelhost {

HandleProcs* handleProcs();
BufferProcs* bufferProcs();
ResourceProcs* resourceProcs();
PropertyProcs* propertyProcs();
ReadDescriptorProcs* readDescriptorProcs();
WriteDescriptorProcs* writeDescriptorProcs();

} // namespace qelhost
