#pragma once

// NRipLayoutspecialTransform: the "Layoutspecial" element. It recolours the
// object's image with one coloration through a mask drawn from a colour
// layout: while the job is refactored it resolves its sources into the
// refactored data ("coloURL", "idatURL", "lytURL", "sysURL" and the object's
// own "Filename"), loads the coloration and prepares the colour-special
// filter for the channel layout of the object's source image and the job's
// RIP settings; linking draws the layout's mask, places it with the object's
// global matrix (when the local and global matrices together are not the
// identity), brings the image to 8 bits and applies the filter under the
// mask.
//
// Attributes: "coloID" and "index" (required), "idatID", "lytID", "sysID"
// (integers 0 to 999), "resolution" (pixels per inch; the job's output
// resolution when absent, 0 without a job), "factor" (percent), "header",
// "bodyDir", "bodyCompact", "bodyHideBack" as the layout switches read them.
//
// The refactor's messages are QelRuntimeException. The handles it makes
// (RIP settings, colorations, colour-special filter) are shared with every
// image the transform produced, whose lazy pixels read them; they are
// released, filter first and settings last, when the transform and those
// images are all gone.

#include "NRipColorlayoutParams.h"
#include "NRipTransformClass.h"
#include "qelTypes.h"

#include <memory>

struct TRipLayoutspecialState;

// The parameters of one link.
struct TRipLayoutspecialParams {
    TRipColorlayoutSwitches switches;
    NPath imageFile;
    NPath colorationFile;
    NPath colorationDataFile;
    NPath layoutFile;
    NPath systemFile;
};

class NRipLayoutspecialTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipLayoutspecialTransform)
public:
    static const char* const kElementName;
    NRipLayoutspecialTransform();
    NRipLayoutspecialTransform(const std::string& name, NBaseObject* parent);
    NRipLayoutspecialTransform(const std::string& name, NBaseObject* parent,
                               const NRipValidationManager* table);
    ~NRipLayoutspecialTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipLayoutspecialTransform& operator=(const NRipLayoutspecialTransform& other);

    // 0, or -1 without refactored data or a transform manager as parent.
    int32_t _params(TRipLayoutspecialParams& params);
    // The channel map the filter is prepared with: the image's
    // "photoshop-channel-map" when it has one, else a zero record with the
    // colour-channel mask of its interpretation and the extra channels (the
    // bands beyond the colour channels) as the low bits of the second mask;
    // the mode by the interpretation in both cases.
    static qelTypes::TChannelMap ChannelMapOf(const QelVImage& image);
    // The layout mask of the last link.
    const QelVImage& Mask() const { return _mask; }

protected:
    QelVImage _link(const QelVImage& input) override;
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;
    void _dispose();
    void _init();

private:
    QelVImage _mask;
    std::shared_ptr<TRipLayoutspecialState> _state;
};
