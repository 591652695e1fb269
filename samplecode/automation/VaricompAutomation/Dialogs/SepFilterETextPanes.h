#pragma once

// The integer fields of the filter editors beside their sliders: the
// intensity (-200 to 200, 16200, the nine intensity kinds), the median's
// kernel radius (0 to 10, 16685, 'sMed') and the Lab filter's fuzziness
// (0 to 400, 16691, 'sLAB', shown truncated toward zero). Each shows the
// value of the filter selected in the separation-item list (16163) and is
// enabled for a filter of its kind; for another kind or none its text is
// emptied and it is disabled. A field never writes into the filter: what
// the user types goes out as the value message, which its slider (sharing
// the number) stores.

#include "ValuePanes.h"

#include <cstdint>

class CSeparationFilter;

class SepFilterETextPane : public EditTextIntValuePane {
public:
    static constexpr int32_t kMsgFilterSelected = 16163;

    ~SepFilterETextPane() override;
    void ListenToMessage(int32_t message, void* data) override;
    CSeparationFilter* Filter() const { return _filter; }

protected:
    using Reader = bool (*)(CSeparationFilter*, int32_t*);
    SepFilterETextPane(qelADMItemSuite& suite, IADMItem item, void* userData, int32_t minimum, int32_t maximum,
                       int32_t valueMessage, Reader reader);

private:
    CSeparationFilter* _filter = nullptr;
    Reader _reader;
};

class SepFilterETextIntensPane : public SepFilterETextPane {
public:
    SepFilterETextIntensPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
};

class SepFilterETextMedianPane : public SepFilterETextPane {
public:
    SepFilterETextMedianPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
};

class SepFilterETextFuzzinessPane : public SepFilterETextPane {
public:
    SepFilterETextFuzzinessPane(qelADMItemSuite& suite, IADMItem item, void* userData = nullptr);
};
