// The listener's notifier: which host events change the automatic repeat's
// totals, and the layer queries it makes for them (the selection and the
// layers' positions).

#include "RepeatWatchPlugin.h"

#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PSLayerInfo.h"
#include "PSLayerSection.h"

#include "qelsdk/PIUSuites.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

namespace {

using cocoaframe::Code;

// A descriptor freed when it goes.
struct Held {
    PIActionDescriptor d = nullptr;
    ~Held()
    {
        if (d)
            sPSActionDescriptor->Free(d);
    }
};

// The layer named by a reference form: the target, or a 1-based index.
int32_t getLayer(Held& out, uint32_t index)
{
    PIActionReference ref = nullptr;
    if (const OSErr err = sPSActionReference->Make(&ref))
        return err;
    const OSErr put = index ? sPSActionReference->PutIndex(ref, Code("Lyr "), index)
                            : sPSActionReference->PutEnumerated(ref, Code("Lyr "), Code("Ordn"), Code("Trgt"));
    const OSErr err = put ? put : sPSActionControl->Get(&out.d, ref);
    sPSActionReference->Free(ref);
    return err;
}

double number(PIActionDescriptor d, uint32_t key)
{
    DescriptorUnitID unit = 0;
    double value = 0;
    if (sPSActionDescriptor->GetUnitFloat(d, key, &unit, &value) == 0)
        return value;
    repeatwatch::Check(sPSActionDescriptor->GetFloat(d, key, &value));
    return value;
}

// The layer's id, top and left (its bounds, under the string id "bounds").
int32_t positionOf(PIActionDescriptor layer, uint32_t boundsKey, TLayerPosition& p)
{
    try {
        repeatwatch::Check(sPSActionDescriptor->GetInteger(layer, Code("LyrI"), &p.layerID));
        DescriptorClassID cls = 0;
        Held bounds;
        repeatwatch::Check(sPSActionDescriptor->GetObject(layer, boundsKey, &cls, &bounds.d));
        p.top = number(bounds.d, Code("Top "));
        p.left = number(bounds.d, Code("Left"));
        return 0;
    } catch (uint32_t code) {
        return int32_t(code);
    }
}

// The offset object of an event's descriptor, with its values by unit.
bool readOffset(PIActionDescriptor d, uint32_t key, double offsets[6])
{
    Boolean has = false;
    if (sPSActionDescriptor->HasKey(d, key, &has) != 0 || !has)
        return false;
    DescriptorClassID cls = 0;
    Held o;
    repeatwatch::Check(sPSActionDescriptor->GetObject(d, key, &cls, &o.d));
    DescriptorUnitID hUnit = 0, vUnit = 0;
    double h = 0, v = 0;
    repeatwatch::Check(sPSActionDescriptor->GetUnitFloat(o.d, Code("Hrzn"), &hUnit, &h));
    repeatwatch::Check(sPSActionDescriptor->GetUnitFloat(o.d, Code("Vrtc"), &vUnit, &v));
    std::fill(offsets, offsets + 6, 0.0);
    auto put = [&](DescriptorUnitID unit, double value, int vertical) {
        const int base = unit == Code("#Pxl") ? 0 : unit == Code("#Rlt") ? 2 : unit == Code("#Prc") ? 4 : -1;
        if (base >= 0)
            offsets[base + (vertical ? 0 : 1)] = value;
    };
    put(hUnit, h, 0);
    put(vUnit, v, 1);
    return true;
}

// An event's four-character code in quotes, or its number when the code
// is not printable (an identifier of a string).
std::string eventName(DescriptorEventID event)
{
    std::string code;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((event >> shift) & 0xFF);
        if (!std::isprint(static_cast<unsigned char>(c)))
            return std::to_string(event);
        code.push_back(c);
    }
    return "'" + code + "'";
}

// A failure that ended the handling of an event, or a step that failed: the
// totals of the document's automatic repeat may miss that event. It is told
// on the console, and what the listener holds of the document (its record's
// active flag, the selection, the layers' positions) is marked stale, to be
// read again before the next event is handled.
void noteUnhandled(DescriptorEventID event, int32_t code)
{
    std::fprintf(
        stderr,
        "Qz RepeatWatchPlugin: event %s not handled (error %d); the automatic repeat's totals may miss "
        "it.\n",
        eventName(event).c_str(), int(code));
    repeatwatch::state().recordStale = true;
}

// The code of what was raised in the notifier.
int32_t caughtCode()
{
    try {
        throw;
    } catch (uint32_t code) {
        return int32_t(code);
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return RepeatWatchPlugin::kFailedBar;
    }
}

void copySelectionToMoves()
{
    auto& s = repeatwatch::state();
    s.moveLayerCount = std::clamp(s.selectLayerCount, 0, repeatwatch::kTableSize);
    std::copy(s.selectLayerID, s.selectLayerID + s.moveLayerCount, s.moveLayerID);
}

} // namespace

int32_t RepeatWatchPlugin::GetLayerApply(int32_t* layers, int32_t* count)
{
    auto& s = repeatwatch::state();
    s.selectMultiLayer = false;
    bool multiple = false;
    if (PSIsMultilayerSelection(&multiple) == 0 && multiple)
        s.selectMultiLayer = true;
    if (!s.selectMultiLayer) {
        bool group = false;
        if (PSIsGroupSelection(&group, false) == 0 && group)
            s.selectMultiLayer = true;
    }
    Held target;
    if (const int32_t err = getLayer(target, 0))
        return err;
    int32_t id = 0;
    if (const OSErr err = sPSActionDescriptor->GetInteger(target.d, Code("LyrI"), &id))
        return err;
    layers[0] = id;
    *count = 1;
    PIActionList linked = nullptr;
    repeatwatch::Check(sPSActionDescriptor->GetList(target.d, Code("LnkL"), &linked));
    if (linked) {
        uint32 n = 0;
        sPSActionList->GetCount(linked, &n);
        for (uint32 i = 0; i < n && *count < repeatwatch::kTableSize; ++i) {
            int32 value = 0;
            if (sPSActionList->GetInteger(linked, i, &value) == 0)
                layers[(*count)++] = value;
        }
        sPSActionList->Free(linked);
    }
    return 0;
}

int32_t RepeatWatchPlugin::UpdateLayersPosition()
{
    int32_t count = 0;
    if (PSGetDocumentLayersCount(&count) != 0)
        return 0;
    auto& positions = repeatwatch::state().positions;
    positions.clear();
    for (int32_t i = 1; i <= count; ++i) {
        Held layer;
        if (const int32_t err = getLayer(layer, uint32_t(i)))
            return err;
        TLayerPosition p{};
        if (const int32_t err = positionOf(layer.d, fEventBounds, p))
            return err;
        positions.push_back(p);
    }
    return 0;
}

int32_t RepeatWatchPlugin::GetTargetLayerPosition(int32_t* layerID, double* top, double* left)
{
    *top = 0;
    *left = 0;
    Held layer;
    if (const int32_t err = getLayer(layer, 0))
        return err;
    TLayerPosition p{};
    const int32_t err = positionOf(layer.d, fEventBounds, p);
    *layerID = p.layerID;
    if (err == 0) {
        *top = p.top;
        *left = p.left;
    }
    return err;
}

void Listener(DescriptorEventID event, PIActionDescriptor d, PIDialogRecordOptions, void* data)
{
    auto* plugin = static_cast<RepeatWatchPlugin*>(data);
    auto& s = repeatwatch::state();
    auto refreshSelection = [&] { return plugin->GetLayerApply(s.selectLayerID, &s.selectLayerCount); };
    auto rebuild = [&] { plugin->UpdateLayersPosition(); };
    int32_t r = -1; // the result of the target's lookup: the refreshes need it found
    // Refresh the selection and, when the target was found, the positions.
    auto refreshAll = [&] {
        refreshSelection();
        if (r != 0)
            return false;
        rebuild();
        return true;
    };
    // The document's record read again; false when its repeat is not active.
    auto updateAndRefresh = [&] {
        plugin->ApplyUpdate();
        return s.repeatWatchActive && refreshAll();
    };
    // A step's failure is told; a resize of a record that does not count
    // stops by design.
    auto stepped = [&](int32_t result) {
        if (result != 0 && result != RepeatWatchPlugin::kStop)
            noteUnhandled(event, result);
    };
    try {
        [&] {
            uint32_t mode = 0;
            if (PSGetDocumentMode(&mode) != 0 || mode == Code("Btmp") || mode == Code("Indl"))
                return;
            if (s.recordStale) {
                // The last handling failed: the document's record, the
                // selection and the positions are read again first.
                s.recordStale = false;
                plugin->ApplyUpdate();
                if (s.repeatWatchActive) {
                    refreshSelection();
                    rebuild();
                }
            }
            uint32_t target = Code("null");
            {
                PIActionReference ref = nullptr;
                if (d && sPSActionDescriptor->GetReference(d, Code("null"), &ref) == 0 && ref) {
                    DescriptorClassID cls = 0;
                    r = sPSActionReference->GetDesiredClass(ref, &cls);
                    if (r == 0)
                        target = cls;
                    sPSActionReference->Free(ref);
                }
            }
            if (event == Code("save") && s.previousEvent == Code("Cls ")) {
                PSDocumentClose(sPSActionControl.get(), sPSActionDescriptor.get());
                return;
            }
            if ((event == Code("Cls ") || event == Code("Rvrt") || event == Code("Opn ")) && !updateAndRefresh())
                return;
            bool select = false;
            bool documentDone = false;
            if (target == Code("Dcmn")) {
                if (event == Code("Dplc") || event == Code("Mk  ")) {
                    if (!updateAndRefresh())
                        return;
                    r = 0;
                    documentDone = true;
                } else if (event == Code("slct")) {
                    int32_t id = 0;
                    if (PSGetDocumentID(&id) != 0) {
                        s.repeatWatchActive = false;
                        return;
                    }
                    bool active = false;
                    if (GetRepeatWatchDocID(id, &active))
                        s.repeatWatchActive = active;
                    else
                        plugin->ApplyUpdate();
                    if (!s.repeatWatchActive)
                        return;
                    refreshSelection();
                    rebuild();
                    r = 0;
                    select = true;
                } else {
                    documentDone = true;
                }
            }
            if (!documentDone) {
                select = event == Code("slct");
                if (select && target == Code("SnpS")) {
                    if (!updateAndRefresh())
                        return;
                    r = 0;
                }
                if (select && target == Code("HstS")) {
                    if (!refreshAll())
                        return;
                    r = 0;
                }
            }
            if (!s.repeatWatchActive)
                return;
            bool played = false;
            if (event == Code("CnvM") || event == Code("CnvS") || event == Code("Crop") || event == Code("ImgS")) {
                stepped(plugin->ApplyResize());
                if (r != 0)
                    return;
                r = 0;
            } else {
                played = event == Code("Ply ");
                if (played && target == Code("Actn")) {
                    if (!refreshAll())
                        return;
                    r = 0;
                }
            }
            if (target == Code("null") || target == Code("Lyr ")) {
                if (select) {
                    refreshSelection();
                    if (r != 0)
                        return;
                }
                static const uint32_t kLayerChanges[] = {Code("Dlt "), Code("Dplc"), Code("FltI"), Code("Lnk "), Code("Mk  "),
                                                         Code("Mrg2"), Code("MrgV"), Code("Unlk"), Code("copy"), Code("cut "),
                                                         Code("past"), Code("setd"), Code("undo")};
                if (std::find(std::begin(kLayerChanges), std::end(kLayerChanges), event) != std::end(kLayerChanges) ||
                    (s.tessoloID && event == s.tessoloID) || played) {
                    if (!refreshAll())
                        return;
                }
                uint32_t offsetKey = 0;
                if (event == Code("Trnf"))
                    offsetKey = Code("Ofst");
                else if (event == Code("copy") || (event == Code("move") && plugin->HostVersion() < 0x140001))
                    offsetKey = Code("T   ");
                if (offsetKey && d) {
                    double offsets[6];
                    if (readOffset(d, offsetKey, offsets)) {
                        copySelectionToMoves();
                        std::copy(offsets, offsets + 6, s.moveOffset);
                        stepped(plugin->ApplyAcumulate());
                    }
                }
            }
            if (plugin->HostVersion() >= 0x110000 && target == Code("null") && event == plugin->fEventToolModal && d) {
                Boolean can = false;
                if (sPSActionDescriptor->GetBoolean(d, plugin->fEventCanDispatch, &can) != 0 || !can)
                    return;
                DescriptorEnumTypeID type = 0;
                DescriptorEnumID kind = 0;
                if (sPSActionDescriptor->GetEnumerated(d, Code("Knd "), &type, &kind) != 0 || kind != plugin->fEventMouse)
                    return;
                DescriptorEnumID stateValue = 0;
                if (sPSActionDescriptor->GetEnumerated(d, Code("Stte"), &type, &stateValue) != 0)
                    return;
                int32_t id = 0;
                double top = 0, left = 0;
                if (stateValue == plugin->fEventEnter) {
                    plugin->GetTargetLayerPosition(&id, &top, &left);
                    double t = 0, l = 0;
                    if (!repeatwatch::GetLayerPosition(id, &t, &l))
                        repeatwatch::AddLayerPosition(id, 0, 0);
                    refreshSelection();
                } else if (stateValue == plugin->fEventExit) {
                    plugin->GetTargetLayerPosition(&id, &top, &left);
                    double t = 0, l = 0;
                    if (!repeatwatch::GetLayerPosition(id, &t, &l))
                        return;
                    copySelectionToMoves();
                    s.moveOffset[0] = top - t;
                    s.moveOffset[1] = left - l;
                    for (int k = 2; k < 6; ++k)
                        s.moveOffset[k] = 0;
                    stepped(plugin->ApplyAcumulate());
                    rebuild();
                }
            }
        }();
    } catch (...) {
        // A failure ends the handling of this event only; the host goes on.
        noteUnhandled(event, caughtCode());
    }
    s.previousEvent = event;
}
