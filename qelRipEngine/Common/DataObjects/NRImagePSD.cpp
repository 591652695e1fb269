/*
 * Gives Photoshop sources a runtime class of their own; image behaviour is inherited unchanged.
 */
#include "NRImagePSD.h"

NIMPLEMENT_DYNAMIC(NRImagePSD, NRImage)

NRImagePSD::NRImagePSD() = default;

NRImagePSD::NRImagePSD(const NRImagePSD& other) : NRImage(other) {}

NRImagePSD::~NRImagePSD() = default;
