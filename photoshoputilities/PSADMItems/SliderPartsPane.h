#pragma once

// SliderPartsPane: a slider that records into how many parts its range is
// divided (1 unless set; the intensity sliders of the separation dialogs
// use 4 over the range 0 to 4). Its messages and drawing are the slider's.

#include "SliderPanes.h"

#include <cstdint>

class SliderPartsPane : public SliderPane {
public:
    SliderPartsPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
    ~SliderPartsPane() override;

    ItemPane* Clone() override;
    using SliderPane::Copy;
    virtual void Copy(SliderPartsPane* source);
    virtual void SetParts(int32_t parts) { mParts = parts; }
    virtual int32_t GetParts() const { return mParts; }

private:
    int32_t mParts = 1;
};
