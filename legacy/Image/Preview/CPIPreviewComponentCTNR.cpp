/*
 * Groups preview components so that a dialog can draw and track them as one. Each record in
 * _entries pairs a component pointer with flags for enabled, drawing and tracking. Draw walks the
 * records from first to last and Track from last to first, so the component drawn on top is asked
 * first about the mouse. Both turn errors that components raise into result codes.
 */
#include "CPIPreviewComponentCTNR.h"

#include "NException.h"

#include <exception>
#include <new>

CPIPreviewComponentCTNR::CPIPreviewComponentCTNR(CMemoryController* controller)
    : CPIPreviewComponent(controller), _entries(controller, sizeof(TEntry))
{
}

CPIPreviewComponentCTNR::~CPIPreviewComponentCTNR() = default;

int CPIPreviewComponentCTNR::AddComponent(CPIPreviewComponent* component, unsigned char draws,
                                          unsigned char tracks)
{
    // New entries start enabled. The component learns of its container only once its entry is
    // stored, so a failed add leaves it as it was. A null component still takes an index, and the
    // walks skip it.
    const TEntry entry{component, 1, draws, tracks};
    const int index = _entries.AddItems(&entry, 1);
    if (index >= 0 && component)
        component->SetComponentContainer(this);
    return index;
}

CPIPreviewComponent* CPIPreviewComponentCTNR::GetComponent(int index)
{
    TEntry entry{};
    return _entry(index, entry) ? entry.component : nullptr;
}

bool CPIPreviewComponentCTNR::EnableComponent(int index, unsigned char enable)
{
    TEntry entry{};
    if (!_entry(index, entry))
        return false;
    // The entry is a copy, so the change takes effect only through SetItem.
    entry.enabled = enable;
    return _entries.SetItem(index, &entry);
}

bool CPIPreviewComponentCTNR::EnableComponent(CPIPreviewComponent* component, unsigned char enable)
{
    bool found = false;
    for (int i = 0, n = _entries.CountItems(); i < n; ++i)
        if (GetComponent(i) == component)
            found = EnableComponent(i, enable) || found;
    return found;
}

bool CPIPreviewComponentCTNR::IsEnableComponent(int index)
{
    TEntry entry{};
    return _entry(index, entry) && entry.enabled != 0;
}

bool CPIPreviewComponentCTNR::IsEnableComponent(CPIPreviewComponent* component)
{
    for (int i = 0, n = _entries.CountItems(); i < n; ++i)
        if (GetComponent(i) == component && IsEnableComponent(i))
            return true;
    return false;
}

bool CPIPreviewComponentCTNR::HaveDrawer()
{
    TEntry entry{};
    for (int i = 0, n = _entries.CountItems(); i < n; ++i)
        if (_entry(i, entry) && entry.enabled && entry.draws)
            return true;
    return false;
}

bool CPIPreviewComponentCTNR::HaveTracker()
{
    TEntry entry{};
    for (int i = 0, n = _entries.CountItems(); i < n; ++i)
        if (_entry(i, entry) && entry.enabled && entry.tracks)
            return true;
    return false;
}

int16_t CPIPreviewComponentCTNR::Draw(const VRect* view, double rate, int viewIndex, void* drawer, void* item,
                                      void* data)
{
    TEntry entry{};
    for (int i = 0; i < _entries.CountItems(); ++i) {
        if (!_entry(i, entry) || !entry.enabled || !entry.draws || !entry.component)
            continue;
        int16_t code = 0;
        try {
            code = entry.component->Draw(view, rate, viewIndex, drawer, item, data);
        } catch (int16_t raised) {
            code = raised;
        } catch (...) {
            code = -108;
        }
        // The first nonzero code ends the walk, leaving later components undrawn.
        if (code != 0)
            return code;
    }
    return 0;
}

int32_t CPIPreviewComponentCTNR::Track(const VRect* view, double rate, int viewIndex,
                                       unsigned char* keepGoing, unsigned char* handled, void* tracker,
                                       void* item, void* data)
{
    // Local flags stand in for null ones, because the loop itself depends on the keep-going flag.
    unsigned char go = 1, done = 0;
    unsigned char* goFlag = keepGoing ? keepGoing : &go;
    unsigned char* handledFlag = handled ? handled : &done;
    *goFlag = 1;
    *handledFlag = 0;
    int32_t result = 0;
    TEntry entry{};
    for (int i = _entries.CountItems() - 1; i >= 0 && *goFlag == 1; --i) {
        if (!_entry(i, entry) || !entry.enabled || !entry.tracks || !entry.component)
            continue;
        // A component that raises ends the walk with its error, as in drawing.
        try {
            // Each answer replaces the one before: if three components are asked, the result is
            // that of the first added. A component ends the walk by setting the keep-going flag to
            // anything but 1.
            result = entry.component->Track(view, rate, viewIndex, goFlag, handledFlag, tracker, item, data);
        } catch (int16_t raised) {
            return raised;
        } catch (const std::bad_alloc&) {
            // std::bad_alloc derives from std::exception, so it has to be caught first or it would
            // answer -1.
            return -108;
        } catch (const NException& e) {
            // A code of 0 becomes -1, so that a raised error is not returned as 0.
            return e.code() != 0 ? e.code() : -1;
        } catch (const std::exception&) {
            return -1;
        }
    }
    return result;
}
