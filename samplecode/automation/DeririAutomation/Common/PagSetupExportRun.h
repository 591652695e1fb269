#pragma once

// The runs the card and multicoloration page setups' exports share: the
// export button's choice by export mode, the timed local export's frame
// and its loop (a document a page, kept open or saved as PSD or PSB and
// closed) and the loop of job tickets for the RIP. A page is a card of the
// card page setup or a sheet of the multicoloration one; the dialog gives
// what differs (its sizes, its passes, how it moves to the next page and
// names it) and keeps the alerts and what it shows after.

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <functional>
#include <string>

class CCard;
class CPILayerCard;
class NColorations;
class ProgressUI;
struct TDocumentInfo;
class CPILayerFilterCTNR;
class PreviewGroup3;
class PreviewPane;
class wxWindow;

namespace UPagSetupExportRun {

// The export button with export mode `mode`: Generate and Save to disk
// start the local export through `startTimer` (Save to disk once the user
// chose its folder, which `saveFolder` and the preference keep; nothing
// when the user cancels), a RIP scheme's mode writes its job tickets
// through `tickets` (the scheme's index).
void Start(int32_t mode, bool& saveToDisk, std::string& saveFolder, SPPluginRef plugin, wxWindow* parent,
           const std::function<void()>& startTimer, const std::function<void(int32_t)>& tickets);

// The timer's run: `start`, then (when it answered 0) `run`, whose throw
// ends it with the failure's code (UPagSetupExportFailure); a run that
// did not end with 0 hands its code to `closeDocument`, which closes the
// document being made when the dialog's export does so for that code;
// `finish` always. The codes that show no alert (0, -1, the user's stop
// 20304 and cancel -128) pass quietly; any other is alerted with the
// plug-in's string `alertText`, the code and the failure's cause. Returns
// the code.
int32_t Run(const std::function<int32_t()>& start, const std::function<int32_t()>& run,
            const std::function<void(int32_t)>& closeDocument, const std::function<void()>& finish,
            SPPluginRef plugin, long alertText, wxWindow* parent);

// A `closeDocument` for Run that closes the document being made unless the
// user stopped the export (20304), which leaves it as it is.
std::function<void(int32_t)> UnlessStopped(std::function<void()> close);

// One local export of the pages from the first: what the dialog gives.
struct TDocuments {
    CPILayerFilterCTNR* filters = nullptr;
    CCard* card = nullptr;
    CPILayerCard* layer = nullptr;
    PreviewPane* pane = nullptr; // stops listening while the run goes
    int* view = nullptr;
    int32_t* exportIndex = nullptr; // the document being made
    int32_t* source = nullptr;      // the source document's index (a replaced document moves it)
    std::string sourceTitle;
    SPPluginRef plugin = nullptr;
    wxWindow* parent = nullptr;
    int32_t width = 0, height = 0; // a page's pixels
    double resolution = 0;
    int32_t depth = 8;
    bool samples = true; // whether the samples pass follows the colorations'
    bool saveToDisk = false;
    std::string folder;
    std::string historyName;
    int32_t (*colorationsStep)(void*) = nullptr, (*samplesStep)(void*) = nullptr;
    void* stepData = nullptr;
    int32_t* historyError = nullptr;
    std::function<std::string(long)> text;
    // Before a page's colorations pass (may be empty).
    std::function<void()> beforeColorations;
    // The layer's space and profile for the page.
    std::function<void()> calculateLayer;
    // Whether the new document's profile is the one asked (`profile`).
    std::function<bool(const std::string& profile)> profileFits;
    // Moves to the next page; false when the run ends, else the page's
    // name (its number `counter`, from 2) into `name`.
    std::function<bool(int32_t counter, std::string& name)> next;
};

// Makes a document a page, from the page named `name`: a document of the
// name already open is replaced when the user agrees; the colorations
// pass renders into a new document under one history step, then (when
// told) the samples pass into a new layer under a second; the document is
// saved and closed when told. A profile the new document cannot take is
// alerted (16251) and ends the run quietly. Returns the first failing
// code, 0 when every page was made.
int32_t ExportDocuments(std::string name, const TDocuments& run);

// The job tickets of the RIP scheme `settings`, one a page from the first:
// what the dialog gives.
struct TTickets {
    int32_t settings = 0;
    // The dialog's export name, the first ticket's: the automatic one while
    // `autoName`, which `rename` makes again for each later page.
    const std::string* exportName = nullptr;
    bool autoName = false;
    CCard* card = nullptr;
    CPILayerCard* layer = nullptr;
    TDocumentInfo* documentInfo = nullptr;
    std::string documentPath;
    NColorations* colorations = nullptr;
    int32_t depth = 8;
    ProgressUI* progress = nullptr;
    SPPluginRef plugin = nullptr;
    wxWindow* parent = nullptr;
    // The layer's space and profile for the page.
    std::function<void()> calculateLayer;
    // Once the user chose the path, before the first ticket (may be empty).
    std::function<void()> chosen;
    // Moves to the next page; false when the run ends.
    std::function<bool()> next;
    // Names the page automatically (into the export name).
    std::function<void()> rename;
};

// The tickets' fields a card or sheet page setup gives: its export name
// and whether it is automatic, its card and card layer with the layer's
// space and profile, its document, colorations and output depth, and its
// preview group's progress bar (none without a group).
TTickets Tickets(int32_t settings, const std::string& exportName, bool autoName, CCard* card,
                 CPILayerCard* layer, TDocumentInfo* documentInfo, const std::string& documentPath,
                 NColorations* colorations, int32_t depth, PreviewGroup3* preview, SPPluginRef plugin,
                 wxWindow* parent, std::function<void()> calculateLayer);

// Asks the first ticket's path (nothing more, and false, when the user
// cancels) and writes a ticket a page. The later tickets are named after
// the path's base name numbered from 2, or automatically when the path kept
// the automatic export name. Every page is tried; `result` is the first
// failing code, or 'Parm' for a name the path cannot take, which ends the
// run, or for a scheme that is not there (then false).
bool SaveTickets(const TTickets& tickets, int32_t& result);

// The export button's ticket run: SaveTickets; once tickets were written
// the dialog shows its first page again (`shown`) and a failing code is
// alerted (16001). Returns the code (0 also when the user cancelled the
// path).
int32_t ExportTickets(const TTickets& tickets, const std::function<void()>& shown);

} // namespace UPagSetupExportRun
