/*
 * Provides the explicit instantiation that the header's extern template declaration refers to.
 */
#include "NPolygon.h"

template class NPolygon<double>;
