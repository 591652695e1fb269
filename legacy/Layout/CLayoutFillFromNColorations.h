#pragma once

// The filler of the colorations list's cards: repetition n of a body shows
// coloration n of a colorations document (not owned). Its fields, each by
// its exact name and only with its type (colour, field, gradient and icon
// fields alike):
//   "Name", "Comments" (text): the attribute, both ways;
//   "LockEdit" (boolean): the attribute read as a boolean, stored "Y"/"N";
//   "Location" (long): "Local" 1, "Remote" 2, "Binary" 4, anything else 0;
//     stored back 1, 2, 4 by name and any other value as "Embeded";
//   "EmbededLocation", "LocalLocation", "RemoteLocation", "BinaryLocation"
//     (boolean): true for that location; only a true box is stored;
//   "CurveName" (text): shown, never stored.
// Any other field is filled from the process-wide properties and user data
// (CStProperties) with the coloration; stored, it is left alone. A filter
// rectangle takes n as its data index when filled. Without a document or a
// coloration at n the fill stops (false).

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
