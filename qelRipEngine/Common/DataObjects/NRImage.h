#pragma once

// An image source of a job. GetImage gives the source's image (copies share
// the engine image), null when it cannot be loaded; the element here holds
// the image it was given, the job resources load theirs from the source's
// file on first use.

#include "NRipBaseObject.h"
#include "QelVImage.h"

#include <memory>

class NRImage : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRImage)
public:
    using NRipBaseObject::NRipBaseObject;
    ~NRImage() override;

    // Owned by the resource; null when there is no image.
    virtual QelVImage* GetImage(NRipBasePtrArray* resolvers);
    void SetImage(const QelVImage& image);

protected:
    std::unique_ptr<QelVImage> _image;
};
