#pragma once

// NRipColorlayoutExTransform: the "Colorlayout" element. It replaces the
// object's image by a colour layout sheet of one coloration of the job: the
// layout file is loaded and its drawing filter prepared once, while the job
// is refactored (with the object's document, the coloration, the system
// properties, the job's output resolution and depth); linking draws the
// sheet through the prepared filter, places it with the object's global
// matrix and gives an 8-bit Lab sheet as signed 16-bit Lab.
//
// Attributes (refactored data): "coloID" (required; a colorations source),
// "lytID" (required; the layout file's source), "sysID", "idatID" (must name a
// source when given), "index" (coloration index), "specialcolor",
// "resolution" (pixels per inch; the job's output resolution wins), "factor"
// (percent), "header" (on unless "no", "false", "off", "disabled", "0", "N"),
// "bodyDir" ("V" vertical), "bodyCompact", "bodyHideBack" (on for "yes",
// "true", "on", "enabled", "1", "Y").
//
// Lifetime: the layout, filter, profile and document a refactoring prepared
// are shared with every sheet it drew, so a sheet rendered later (the lazy
// pixels read the filter) still finds them after a new refactoring or the
// transform's end. Copies carry the element data only and must be
// refactored before they link.

#include "NRipTransformClass.h"

#include <memory>

struct TRipColorlayoutState;

class NRipColorlayoutExTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipColorlayoutExTransform)
public:
    static const char* const kElementName;
    NRipColorlayoutExTransform();
    NRipColorlayoutExTransform(const std::string& name, NBaseObject* parent);
    NRipColorlayoutExTransform(const std::string& name, NBaseObject* parent,
                               const NRipValidationManager* table);
    ~NRipColorlayoutExTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipColorlayoutExTransform& operator=(const NRipColorlayoutExTransform& other);

    // What the last refactoring prepared: output type (3 RGB, 4 CMYK, 9 Lab;
    // -1 before), sheet size in pixels, bits per channel, pixels per inch.
    int32_t OutputType() const;
    int32_t Width() const;
    int32_t Height() const;
    int32_t Bits() const;
    double Resolution() const;

protected:
    QelVImage _link(const QelVImage& input) override;
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;
    void _dispose();
    void _init();

private:
    std::shared_ptr<TRipColorlayoutState> _state;
};
