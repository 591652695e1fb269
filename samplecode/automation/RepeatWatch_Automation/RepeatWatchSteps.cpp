// The listener's history steps and their bodies, its records and its
// process-wide tables.

#include "RepeatWatchPlugin.h"

#include "CocoaUI.h"
#include "CStPrefFileXML.h"
#include "PSDocumentInfo.h"
#include "PSRapportRecords.h"
#include "PSRapportResources.h"
#include "URapportInfo.h"

#include "qelsdk/PIUSuites.h"

#include <algorithm>
#include <cstring>
#include <new>

using cocoaframe::Code;

namespace repeatwatch {

// Built on the first call and handed out by reference, so the steps and the event handling read
// and change one and the same set of tables.
State& state()
{
    static State s;
    return s;
}

// Appends without looking for the id. The lookups stop at the first match, so a second entry for
// the same layer would stay hidden behind the first.
void AddLayerPosition(int32_t layerID, double top, double left) { state().positions.push_back({layerID, top, left}); }

// On false the outputs keep what the caller had in them, so test the result before using them.
bool GetLayerPosition(int32_t layerID, double* top, double* left)
{
    for (const TLayerPosition& p : state().positions)
        if (p.layerID == layerID) {
            *top = p.top;
            *left = p.left;
            return true;
        }
    return false;
}

// Changes a known layer only; an unknown id returns false and is not added.
bool SetLayerPosition(int32_t layerID, double top, double left)
{
    for (TLayerPosition& p : state().positions)
        if (p.layerID == layerID) {
            p.top = top;
            p.left = left;
            return true;
        }
    return false;
}

// An id listed twice in layers gets the offsets twice. Offsets {6, 4, 0, 0, 0, 0} applied in two
// calls leave a fresh slot at {12, 8, 0, 0, 0, 0}.
void AccumulateMoves(qelTypes::TAutoRapportInfo& record, const int32_t* layers, int32_t count, const double offsets[6])
{
    // A negative count becomes 0 and a large one stops at the table size, so the loop stays inside
    // the 256-entry layer tables of the state.
    count = std::clamp(count, 0, kTableSize);
    for (int32_t i = 0; i < count; ++i) {
        int slot = qelRapp_GetAutoRapportLayerIDIndex(&record, layers[i]);
        if (slot < 0)
            slot = qelRapp_AddAutoRapportLayerIDIndex(&record, layers[i]);
        if (slot < 0 || slot >= qelTypes::TAutoRapportInfo::kSlots)
            continue; // every slot taken: this layer gets no total
        for (int k = 0; k < 6; ++k)
            record.layerSlots[slot][k] += offsets[k];
    }
}

// Even indices hold vertical totals and odd ones horizontal. Slots 4 and 5 are percentages and
// stay as they are. With horizontal 2 and vertical 0.5, {6, 4, 3, 2, 20, 10} becomes {3, 8, 1.5,
// 4, 20, 10}.
void RescaleTotals(qelTypes::TAutoRapportInfo& record, double horizontal, double vertical)
{
    for (auto& slot : record.layerSlots) {
        slot[0] *= vertical;
        slot[1] *= horizontal;
        slot[2] *= vertical;
        slot[3] *= horizontal;
    }
}

// The version is compared as exact text, so a record marked "8.4" does not count even when it is
// enabled.
bool RecordCounts(const qelTypes::TAutoRapportInfo& record)
{
    return record.enabled != 0 && std::strcmp(record.writerVersion, "8.5") == 0;
}

int Alert(int32_t number, bool withCancel)
{
    const cocoaframe::AlertStyle style{"RepeatWatch", "Ok", "Cancel", true, RepeatWatchPlugin::kDisplayName};
    return cocoaframe::DoAlert(style, number, withCancel);
}

} // namespace repeatwatch

using repeatwatch::state;

// Updates an existing entry in place, which keeps one entry per document id.
void SetRepeatWatchDocID(int32_t documentID, bool active)
{
    for (TRepeatWatchDocID& d : state().documents)
        if (d.documentID == documentID) {
            d.active = active ? 1 : 0;
            return;
        }
    state().documents.push_back({documentID, uint8_t(active ? 1 : 0)});
}

// False means the document was never entered, which differs from true with active set to false; in
// the first case active is left untouched.
bool GetRepeatWatchDocID(int32_t documentID, bool* active)
{
    for (const TRepeatWatchDocID& d : state().documents)
        if (d.documentID == documentID) {
            *active = d.active != 0;
            return true;
        }
    return false;
}

CStPrefFileXML* GetPreferences()
{
    // Gives null when the memory cannot be had, so callers must test the pointer; they also own
    // the object.
    return new (std::nothrow) CStPrefFileXML(NString("Qz Rapport.xprf"), NString("Quorvex Software"));
}

void LogRapportListener(const char*, int32_t, int32_t) {}

// The history steps.

namespace {

using Body = SPErr (*)(void*);

// Runs body inside one suspended history state of the current document. The result comes back
// through the shared last-run error: guardedBody stores the body's code there, and this function
// returns it after cleaning up.
int32_t runStep(RepeatWatchPlugin* plugin, Body body)
{
    int32_t& gError = cocoaframe::LastRunError();
    // Cleared first, or the code of an earlier run would be returned as this one's.
    gError = 0;
    PIActionReference reference = nullptr;
    ASZString name = nullptr;
    try {
        sPSProperty->SetProperty(kPhotoshopSignature, propWatchSuspension, 0, 1, nullptr);
        repeatwatch::Check(sPSActionReference->Make(&reference));
        repeatwatch::Check(sPSActionReference->PutEnumerated(reference, Code("Dcmn"), Code("Ordn"), Code("Trgt")));
        const char* display = RepeatWatchPlugin::kDisplayName;
        repeatwatch::Check(sASZString->MakeFromCString(display, std::strlen(display), &name));
        // The body runs during this call, with the plug-in object as its argument, so by the
        // return its result is already in gError.
        const OSErr err = sPSActionControl->SuspendHistory(reference, body, plugin, name);
        // Only a failure overwrites gError; a success here must not wipe out the code the body
        // left.
        if (err != 0)
            gError = err;
    } catch (uint32_t code) {
        // Check throws uint32_t. Handlers do not convert between integer types, so the signed code
        // needs its own one below.
        gError = int32_t(code);
    } catch (int32 code) {
        gError = code;
    } catch (...) {
        gError = RepeatWatchPlugin::kFailedBar;
    }
    // Cleanup sits after the handlers so that it runs on success and failure alike; the null tests
    // cover a failure before either object was made.
    if (reference)
        sPSActionReference->Free(reference);
    if (name)
        sASZString->Release(name);
    sPSProperty->SetProperty(kPhotoshopSignature, propWatchSuspension, 0, 0, nullptr);
    return gError;
}

// A body's result into gError: a thrown code is its result.
template <class F> SPErr guardedBody(F&& body)
{
    // The host calls the body, so no exception may leave this function; each becomes a result
    // code.
    int32_t result = 0;
    try {
        result = body();
    } catch (uint32_t code) {
        result = int32_t(code);
    } catch (int32 code) {
        result = code;
    } catch (...) {
        result = RepeatWatchPlugin::kFailedBar;
    }
    cocoaframe::LastRunError() = result;
    return SPErr(result);
}

} // namespace

// The leading :: picks the free function with the callback signature; inside the class the plain
// name would find the member.
int32_t RepeatWatchPlugin::ApplyUpdate() { return runStep(this, ::SuspendUpdate); }
int32_t RepeatWatchPlugin::ApplyAcumulate() { return runStep(this, ::SuspendAcumulate); }
int32_t RepeatWatchPlugin::ApplyResize() { return runStep(this, ::SuspendResize); }

SPErr SuspendUpdate(void* plugin)
{
    return guardedBody([&] { return static_cast<RepeatWatchPlugin*>(plugin)->SuspendUpdate(); });
}
SPErr SuspendAcumulate(void* plugin)
{
    return guardedBody([&] { return static_cast<RepeatWatchPlugin*>(plugin)->SuspendAcumulate(); });
}
SPErr SuspendResize(void* plugin)
{
    return guardedBody([&] { return static_cast<RepeatWatchPlugin*>(plugin)->SuspendResize(); });
}

int32_t RepeatWatchPlugin::SuspendUpdate()
{
    // Cleared before anything can fail, so an early return or a thrown code leaves the repeat off.
    state().repeatWatchActive = false;
    if (const int32_t err = PSGetDocumentInfo(&fDocumentInfo))
        return err;
    if (!HiddenResourcesIsEnable(this)) {
        repeatwatch::Alert(2);
        return 0;
    }
    ExecuteReadRepeatWatchResources();
    state().repeatWatchActive = repeatwatch::RecordCounts(fAutoRapport);
    SetRepeatWatchDocID(fDocumentInfo.documentID, state().repeatWatchActive);
    return 0;
}

int32_t RepeatWatchPlugin::SuspendAcumulate()
{
    if (state().selectMultiLayer) {
        repeatwatch::Alert(4);
        return 0;
    }
    if (!HiddenResourcesIsEnable(this)) {
        repeatwatch::Alert(1);
        return 0;
    }
    // Read afresh each time, since the totals are added to what the document holds now and the
    // whole record is written back.
    ExecuteReadRepeatWatchResources();
    // Moving an alpha channel moves no layer.
    PIActionReference reference = nullptr;
    repeatwatch::Check(sPSActionReference->Make(&reference));
    sPSActionReference->PutProperty(reference, Code("Prpr"), Code("AChn"));
    sPSActionReference->PutEnumerated(reference, Code("Chnl"), Code("Ordn"), Code("Trgt"));
    PIActionDescriptor reply = nullptr;
    const OSErr err = sPSActionControl->Get(&reply, reference);
    // Freed before the reply is examined, so the early return below has nothing left to release.
    sPSActionReference->Free(reference);
    if (reply) {
        Boolean has = false;
        sPSActionDescriptor->HasKey(reply, Code("AChn"), &has);
        sPSActionDescriptor->Free(reply);
        if (has) {
            repeatwatch::Alert(5);
            return err;
        }
    }
    repeatwatch::AccumulateMoves(fAutoRapport, state().moveLayerID, state().moveLayerCount, state().moveOffset);
    return WriteAutoRapportResource(this, &fAutoRapport);
}

// The old size comes from the stored rapport rectangle and the new one from the document. The
// ratios must therefore be taken before ExecuteWriteRappResizeResources updates that rectangle.
int32_t RepeatWatchPlugin::SuspendResize()
{
    if (state().selectMultiLayer) {
        repeatwatch::Alert(4);
        return 0;
    }
    if (!HiddenResourcesIsEnable(this)) {
        repeatwatch::Alert(3);
        return 0;
    }
    ExecuteReadRepeatWatchResources();
    // Ends the step with the 'stop' code before anything is written.
    if (!repeatwatch::RecordCounts(fAutoRapport))
        return kStop;
    if (const int32_t err = PSGetDocumentInfo(&fDocumentInfo))
        return err;
    ExecuteReadRappResizeResources();
    const double oldWidth = double(fRapport.rapportRect.right) - double(fRapport.rapportRect.left);
    const double oldHeight = double(fRapport.rapportRect.bottom) - double(fRapport.rapportRect.top);
    // A 40 x 30 rectangle in a document now 80 x 15 gives 80 / 40 = 2 here and 15 / 30 = 0.5
    // below. An empty rectangle gives 1, which leaves the totals unchanged and avoids a division
    // by zero.
    const double horizontal = oldWidth > 0 ? fDocumentInfo.width / oldWidth : 1.0;
    const double vertical = oldHeight > 0 ? fDocumentInfo.height / oldHeight : 1.0;
    repeatwatch::RescaleTotals(fAutoRapport, horizontal, vertical);
    repeatwatch::Check(WriteAutoRapportResource(this, &fAutoRapport));
    ExecuteWriteRappResizeResources();
    return 0;
}

// A failure is thrown, so this and the other Execute functions need a caller that catches it, as
// guardedBody does.
void RepeatWatchPlugin::ExecuteReadRepeatWatchResources() { repeatwatch::Check(ReadAutoRapportResource(this, &fAutoRapport)); }

void RepeatWatchPlugin::ExecuteWriteRepeatWatchResources() { repeatwatch::Check(WriteAutoRapportResource(this, &fAutoRapport)); }

// Needs fDocumentInfo filled beforehand, because the document's size is passed to the read.
void RepeatWatchPlugin::ExecuteReadRappResizeResources()
{
    bool found = false;
    repeatwatch::Check(ReadRapportResource(this, &fRapport, uint32(fDocumentInfo.width), uint32(fDocumentInfo.height),
                              uint32(psrapport::kRapportLimit), false, &found));
}

// Expects fRapport to be loaded and fDocumentInfo to be current: the rectangle is brought to the
// document's size in memory, then stored.
void RepeatWatchPlugin::ExecuteWriteRappResizeResources()
{
    URapportInfo::UpdateRapport(fRapport, uint32_t(fDocumentInfo.width), uint32_t(fDocumentInfo.height));
    repeatwatch::Check(WriteRapportResource(this, &fRapport));
}

void RepeatWatchPlugin::ExecuteReadResources()
{
    // Comes first because both reads below take the size, resolution or mode from it.
    repeatwatch::Check(PSGetDocumentInfo(&fDocumentInfo));
    bool found = false;
    repeatwatch::Check(ReadRapportResource(this, &fRapport, uint32(fDocumentInfo.width), uint32(fDocumentInfo.height), 30000,
                              false, &found));
    repeatwatch::Check(ReadRepeatResource(this, &fRepeatInfo, fDocumentInfo.resolution, fDocumentInfo.mode, false));
}

void RepeatWatchPlugin::ExecuteWriteResources()
{
    // If this write fails, the throw skips the second one and the repeat record stays as it was.
    repeatwatch::Check(WriteRapportResource(this, &fRapport));
    repeatwatch::Check(WriteRepeatResource(this, &fRepeatInfo));
}
