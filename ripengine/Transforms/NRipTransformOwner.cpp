#include "NRipTransformOwner.h"

#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "QelVImage.h"

namespace ripowner {

NRipBaseObject* Owner(NRipTransform& transform)
{
    auto* manager = dynamic_cast<NRipTransformManager*>(transform.Parent());
    return manager ? manager->GetParent() : nullptr;
}

QelVTransform Product(const QelVTransform& a, const QelVTransform& b)
{
    const TMatriu m = a.matrix() * b.matrix();
    return QelVTransform(m.a, m.b, m.c, m.d, m.tx, m.ty);
}

double ImageDpiX(const QelVImage& image)
{
    return double(float(image.Xres() * 25.4));
}

double ImageDpiY(const QelVImage& image)
{
    return double(float(image.Yres() * 25.4));
}

} // namespace ripowner
