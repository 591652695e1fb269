#pragma once

// NRipRuleTransform: the "Rule" element, a row of equally wide text cells.
// "value" is split at every "," (empty cells keep their share), "maxwidth"
// is the whole row, divided equally; each cell is rendered at the element's
// output resolution (no placement-scale correction) with the font size
// truncated to a whole number, the cells are put side by side, the row is
// dark on light unless "invert", matched to the image and pasted at (left,
// top), through the element's combined matrix when it is not the identity.
//
// It has the text transform's settings, reading and refactoring (the font
// of "fontID" registered); its validators are keyed "Text" and so do not
// apply to a "Rule" element. A rule needs a valid input image.

#include "NRipTextTransform.h"

class NRipRuleTransform : public NRipTextTransform {
    NDECLARE_DYNAMIC(NRipRuleTransform)
public:
    static const char* const kElementName;
    NRipRuleTransform();
    NRipRuleTransform(const std::string& name, NBaseObject* parent);
    NRipRuleTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipRuleTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipRuleTransform& operator=(const NRipRuleTransform& other);

protected:
    QelVImage _link(const QelVImage& input) override;
};
