#pragma once

// CPIPreviewComponentCTNR: the components of one preview. It draws the
// enabled drawing components from the first to the last (the first non-zero
// code ends the walk and is the answer) and tracks the enabled tracking
// components from the last to the first while the keep-going flag stays 1
// (the answer is that of the last component called; 0 when none is; a
// component that throws ends the walk with its error: a raised 16-bit code,
// -108 for memory, a framework exception's code, else -1). Components are not owned; each entry keeps an
// enabled, a draws and a tracks flag. Class id 'VDCn'.

#include "CList.h"
#include "CPIPreviewComponent.h"

class CPIPreviewComponentCTNR : public CPIPreviewComponent {
public:
    static constexpr uint32_t kClassID = 0x5644436E; // 'VDCn'

    explicit CPIPreviewComponentCTNR(CMemoryController* controller);
    ~CPIPreviewComponentCTNR() override;

    int16_t Draw(const VRect* view, double rate, int viewIndex, void* drawer, void* item,
                 void* data) override;
    int32_t Track(const VRect* view, double rate, int viewIndex, unsigned char* keepGoing,
                  unsigned char* handled, void* tracker, void* item, void* data) override;

    virtual uint32_t GetClassID() { return kClassID; }
    // Appends the component enabled and tells it its container; the new
    // index, -1 when the list cannot grow.
    virtual int AddComponent(CPIPreviewComponent* component, unsigned char draws, unsigned char tracks);
    virtual CPIPreviewComponent* GetComponent(int index);
    // By index: the entry's enabled byte (false for a bad index); by
    // component: every entry of that component.
    virtual bool EnableComponent(int index, unsigned char enable);
    virtual bool EnableComponent(CPIPreviewComponent* component, unsigned char enable);
    virtual bool IsEnableComponent(int index);
    virtual bool IsEnableComponent(CPIPreviewComponent* component);
    // Whether some entry is enabled and draws / tracks.
    virtual bool HaveDrawer();
    virtual bool HaveTracker();

    int CountComponents() { return _entries.CountItems(); }

private:
    struct TEntry {
        CPIPreviewComponent* component;
        unsigned char enabled;
        unsigned char draws;
        unsigned char tracks;
    };
    bool _entry(int index, TEntry& entry) { return _entries.GetItem(index, &entry); }

    CList _entries;
};
