#pragma once

// The automatic rapport listener (`RepeatWatchAutomation`): for documents
// whose automatic repeat the rapport plug-in has switched on, it listens to
// every host event and keeps the per-layer move totals of the document's
// automatic-repeat record ('RapL') up to date: a move, copy or transform of
// layers adds its offset (pixels, relative units or percent, by the unit it
// came in) to each moved layer's slot; a resize, crop, canvas or mode change
// rescales the pixel and relative totals and the document's repeat record.
// Each change of the document is one named step of the host's history.
//
// The rapport plug-in plays it with 'Cmd ' 'Writ' and an XML text under
// 'XRap' to switch the automatic repeat of the current document on or off.
// Run from the menu, its window switches the listening on or off
// ("Listener.Active" of the rapport plug-in's preference file).
//
// Slots: 256 (layer id -1 marks a free one); a layer beyond them gets no
// total. The notifier is removed before the plug-in object goes, however it
// goes, so the host never calls a released object.

#include "AutomationPlugin.h"
#include "ChannelPixelsHelperCaller.h"
#include "RepeatPixelsHelperCaller.h"
#include "ResourcesHelperCaller.h"

#include "TDocumentInfo.h"
#include "qelRapport.h"

#include <cstdint>
#include <string>
#include <vector>

class CStPrefFileXML;

struct TRepeatWatchDocID {
    int32_t documentID;
    uint8_t active;
};

struct TLayerPosition {
    int32_t layerID;
    double top;
    double left;
};

class RepeatWatchPlugin : public AutomationPlugin,
                          public ResourcesHelperCaller,
                          public ChannelPixelsHelperCaller,
                          public RepeatPixelsHelperCaller {
public:
    explicit RepeatWatchPlugin(SPPluginRef plugin);
    ~RepeatWatchPlugin() override;

    SPErr DoIt(PSActionsPlugInMessage* message) override;
    SPErr StartupPlugin(SPInterfaceMessage* message) override;
    SPErr ShutdownPlugin(SPInterfaceMessage* message) override;
    SPErr UnloadPlugin(SPInterfaceMessage* message) override;
    SPErr ReloadPlugin(SPInterfaceMessage* message) override;

    virtual SPErr DoReadScriptParams(PSActionsPlugInMessage* message);
    virtual SPErr DoWriteScriptParams(PSActionsPlugInMessage* message);
    virtual void DoInitParams();

    int32_t Execute();

    SPErr AddNotifyPlugin();
    SPErr RemoveNotifyPlugin();
    bool NotifierRegistered() const { return fNotifierRegistered; }

    // The history steps and their bodies.
    int32_t ApplyUpdate();
    int32_t ApplyAcumulate();
    int32_t ApplyResize();
    int32_t SuspendUpdate();
    int32_t SuspendAcumulate();
    int32_t SuspendResize();

    // The selection (the target layer and the layers linked to it) into a table.
    int32_t GetLayerApply(int32_t* layers, int32_t* count);
    int32_t UpdateLayersPosition();
    int32_t GetTargetLayerPosition(int32_t* layerID, double* top, double* left);

    void ExecuteReadRepeatWatchResources();
    void ExecuteWriteRepeatWatchResources();
    void ExecuteReadRappResizeResources();
    void ExecuteWriteRappResizeResources();
    void ExecuteReadResources();
    void ExecuteWriteResources();

    int32_t HostVersion() const { return fHostVersion; }
    // Event identifiers of the strings asked at start-up.
    uint32_t fEventEnter = 0, fEventMouse = 0, fEventExit = 0, fEventToolModal = 0, fEventCanDispatch = 0,
             fEventBounds = 0;

    static constexpr const char* kDisplayName = "Qz Rapport Monitor";
    static constexpr int32_t kStop = 0x73746F70; // 'stop'

private:
    qelTypes::TVRapportInfo fRapport{};
    qelTypes::TAutoRapportInfo fAutoRapport{};
    qelTypes::TRepeatInfo fRepeatInfo{};
    int32_t fDialogMode = 1;
    int32_t fHostVersion = 0x80000;
    bool fNotifierRegistered = false;
    TDocumentInfo fDocumentInfo{};
};

// The notifier, registered for all events with the plug-in object as its data.
void Listener(DescriptorEventID event, PIActionDescriptor descriptor, PIDialogRecordOptions options, void* data);
SPErr SuspendUpdate(void* plugin);
SPErr SuspendAcumulate(void* plugin);
SPErr SuspendResize(void* plugin);

void SetRepeatWatchDocID(int32_t documentID, bool active);
bool GetRepeatWatchDocID(int32_t documentID, bool* active);
// The rapport plug-in's preference file ("Qz Rapport.xprf" in the vendor's
// folder); deleting the object saves it.
CStPrefFileXML* GetPreferences();
void LogRapportListener(const char* text, int32_t a, int32_t b);

// Process-wide state of the listener (host thread only).
namespace repeatwatch {

constexpr int kTableSize = 256;

// A failed host or resource call travels as its code (an unsigned 32-bit
// value): the step's body or the event's handling ends on it.
inline void Check(int32_t err)
{
    if (err != 0)
        throw uint32_t(err);
}
constexpr const char* kRepeatWatchListenerActiveStr = "Listener.Active";

struct State {
    bool listenerActive = true;
    bool repeatWatchActive = false;
    std::vector<TRepeatWatchDocID> documents;
    int32_t selectLayerID[kTableSize]{};
    int32_t selectLayerCount = 0;
    bool selectMultiLayer = false;
    int32_t moveLayerID[kTableSize]{};
    int32_t moveLayerCount = 0;
    double moveOffset[6]{}; // vertical, horizontal: pixels, relative, percent
    std::vector<TLayerPosition> positions;
    uint32_t previousEvent = 0;
    uint32_t tessoloID = 0;
    // A failure ended the handling of an event: the record's flag, the
    // selection and the positions are read again before the next one.
    bool recordStale = false;
};
State& state();

void AddLayerPosition(int32_t layerID, double top, double left);
bool GetLayerPosition(int32_t layerID, double* top, double* left);
bool SetLayerPosition(int32_t layerID, double top, double left);

// Adds the move offsets to the slots of the moved layers: a layer without a
// slot takes the first free one, zeroed; with none free it gets nothing.
void AccumulateMoves(qelTypes::TAutoRapportInfo& record, const int32_t* layers, int32_t count,
                     const double offsets[6]);
// Multiplies the pixel and relative totals of every slot by the ratios.
void RescaleTotals(qelTypes::TAutoRapportInfo& record, double horizontal, double vertical);
// Whether the record was stored by the rapport plug-in: present and of version "8.5".
bool RecordCounts(const qelTypes::TAutoRapportInfo& record);

// The alert of a number with the listener's table and language bundle.
int Alert(int32_t number, bool withCancel = false);

} // namespace repeatwatch
