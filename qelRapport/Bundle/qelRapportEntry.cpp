// The repeat geometry library's shared-library form: everything it exports is
// the qelRapp_ functions of qel_rapport, linked in whole, and the byte-order
// routines (NByteOrder) compiled in with default visibility.
