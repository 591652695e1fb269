#pragma once

// CCardColorations: the colour card over a colorations document (not
// owned). While the card draws its design areas it marks every coloration
// of the document with 0x10, while it draws its layouts with 0x20, and
// clears both afterwards, so that the marked-item test of the hidden bit
// reads each item's own choice for that pass: bit 0x100 in the design
// areas, 0x200 in the layouts. Entries that are no colorations, and a
// missing document, are passed over.
//
// Only the marking of the card is here: its children, drawing, files and
// jobs come with the card documents.

#include <cstdint>

class NColorations;

class CCardColorations {
public:
    static constexpr int kFilterRectsMark = 0x10;
    static constexpr int kLayoutsMark = 0x20;

    explicit CCardColorations(NColorations* colorations = nullptr) : _colorations(colorations) {}
    virtual ~CCardColorations() = default;

    NColorations* GetColorations() const { return _colorations; }
    void SetColorations(NColorations* colorations) { _colorations = colorations; }

    virtual void StartFilterRects();
    virtual void StopFilterRects();
    virtual void StartLayouts();
    virtual void StopLayouts();

private:
    void _mark(int set, int clear);

    NColorations* _colorations;
};
