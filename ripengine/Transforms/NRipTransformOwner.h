#pragma once

// What the geometric transforms ask of the element that owns their list: the
// owner found through the transform's manager, and a 2 x 3 product kept as a
// QelVTransform. Lengths are points; resolutions dots per inch.

#include "QelVTransform.h"

class NRipBaseObject;
class QelVImage;
class NRipTransform;

namespace ripowner {

// The owner of the manager that holds the transform; null when the
// transform is not in a manager or the manager has no owner.
NRipBaseObject* Owner(NRipTransform& transform);

// a x b: maps by b first, then by a.
QelVTransform Product(const QelVTransform& a, const QelVTransform& b);

// An image's resolution in dots per inch: its pixels per millimetre x 25.4,
// in single precision as the image header keeps it.
double ImageDpiX(const QelVImage& image);
double ImageDpiY(const QelVImage& image);

} // namespace ripowner
