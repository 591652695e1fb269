#pragma once

// CCardColorations: the colour card over a colorations document (not
// owned). While the card draws its design areas it marks every coloration
// of the document with 0x10, while it draws its layouts with 0x20, and
// clears both afterwards, so that the marked-item test of the hidden bit
// reads each item's own choice for that pass: bit 0x100 in the design
// areas, 0x200 in the layouts. Entries that are no colorations, and a
// missing document, are passed over.
// Copies and clones refer to the same document. Class code 'CrdC'.

#include "CCard.h"

#include <cstdint>

class NColorations;

class CCardColorations : public CCard {
public:
    static constexpr uint32_t kClassID = layoutcodes::Code("CrdC");
    static constexpr int kFilterRectsMark = 0x10;
    static constexpr int kLayoutsMark = 0x20;

    explicit CCardColorations(NColorations* colorations = nullptr)
        : CCardColorations(nullptr, colorations, nullptr)
    {
    }
    CCardColorations(CMemoryController* controller, NColorations* colorations, CLayoutElement* parent);
    CCardColorations(const CCardColorations& other);
    ~CCardColorations() override;

    uint32_t GetClassID() const override { return kClassID; }
    CLayoutElement* Clone(CLayoutElement* parent) const override;
    virtual CCardColorations& operator=(const CCardColorations& other);

    NColorations* GetColorations() const { return _colorations; }
    void SetColorations(NColorations* colorations) { _colorations = colorations; }

    void StartFilterRects() override;
    void StopFilterRects() override;
    void StartLayouts() override;
    void StopLayouts() override;

private:
    void _mark(int set, int clear);

    NColorations* _colorations;
};
