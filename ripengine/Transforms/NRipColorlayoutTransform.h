#pragma once

// NRipColorlayoutTransform: the colour layout sheet drawn from files at each
// link: the colorations file, the layout file and the system properties of
// the job's sources, the object's own source as the document shown, the
// resolution of the job's output, the factor times the horizontal scale of
// the object's global matrix (no matrix is applied to the sheet), the job's
// working profiles and colour substitution. An 8-bit Lab sheet comes back as
// signed 16-bit Lab. No element name creates it: only its runtime class.
// It holds nothing between links. The attributes are those of
// NRipColorlayoutExTransform.

#include "NRipColorlayoutParams.h"
#include "NRipTransformClass.h"

class NRipColorlayoutTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipColorlayoutTransform)
public:
    static const char* const kElementName;
    NRipColorlayoutTransform();
    NRipColorlayoutTransform(const std::string& name, NBaseObject* parent);
    NRipColorlayoutTransform(const std::string& name, NBaseObject* parent,
                             const NRipValidationManager* table);
    ~NRipColorlayoutTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipColorlayoutTransform& operator=(const NRipColorlayoutTransform& other);

    // The parameters of one link: 0, or -1 (reported, except without a
    // manager or an object owner).
    int32_t _params(TRipColorlayoutParams& params);

protected:
    QelVImage _link(const QelVImage& input) override;
};
