#pragma once

// CChnlViewItem: one channel of the coverage list, with the mark bits the
// list selects it by. It knows the channel's name, its number (its index in
// the run's channel list, which is also the channel the coverage stage and
// the thumbnail stage read for it) and the coverage stage whose readings it
// reports (not owned). Class code 'Chnl'.

#include "CMarker.h"
#include "NBaseObject.h"
#include "NString.h"

#include <cstddef>
#include <cstdint>

class CPILayerSpandera;

class CChnlViewItem : public NBaseObject, public CMarker {
    NDECLARE_DYNAMIC(CChnlViewItem)

public:
    static constexpr uint32_t kClassID = 0x43686E6C; // 'Chnl'

    CChnlViewItem() = default;
    ~CChnlViewItem() override;

    using NBaseObject::Clone;
    void Clone(CChnlViewItem& source);

    virtual uint32_t GetClassID() const { return kClassID; }
    virtual void SetSpanderaLayerFilter(CPILayerSpandera* stage) { _stage = stage; }
    CPILayerSpandera* GetSpanderaLayerFilter() const { return _stage; }
    // The name as UTF-8 behind its byte-order mark with a terminating zero;
    // false, leaving the buffer, when it does not fit.
    virtual bool GetName(char* buffer, size_t size) const;
    virtual bool SetName(const NString& name);
    virtual int32_t GetNo() const { return _number; }
    virtual void SetNo(int32_t number) { _number = number; }
    // The stage's readings for the item's number; -1 without a stage.
    virtual double GetAmountOfGray() const;
    virtual double GetCoverage() const;

private:
    NString _name;
    int32_t _number = 0;
    CPILayerSpandera* _stage = nullptr;
};
