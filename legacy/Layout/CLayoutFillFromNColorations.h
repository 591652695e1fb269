#pragma once

// The filler of the colorations list's cards: repetition n of a body shows
// coloration n of a colorations document (not owned). It fills the fields
// "Name" and "Comments" (text), "LockEdit" (boolean: the coloration is
// locked), "Location" (text) and its boolean variants "LocalLocation",
// "RemoteLocation" and "BinaryLocation" (true for the location of that
// name), also when they are icon items; a filter rectangle is tied to the
// coloration by taking n as its data index. Writing stores "Name" and
// "Comments" back. Other fields are left as they are.

#include "CLayoutFillData.h"

class NColorations;

class CLayoutFillFromNColorations : public CLayoutFillData {
public:
    explicit CLayoutFillFromNColorations(NColorations* colorations = nullptr);
    ~CLayoutFillFromNColorations() override;

    // data: an NColorations.
    void SetDataContainer(void* data) override;
    bool FillElement(int32_t index, CLayoutElement* element, int16_t write, int32_t position) override;

    NColorations* Colorations() const { return _colorations; }

private:
    NColorations* _colorations = nullptr;
};
