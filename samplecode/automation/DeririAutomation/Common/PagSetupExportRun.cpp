/*
 * Drives an export from the button to its end, either as host documents or as job tickets. Start
 * picks the path by mode; the local one goes through a timer to Run, which frames the dialog's
 * functions with failure handling and clean-up. ExportDocuments and SaveTickets are the page
 * loops: both prepare the layer again for each page and ask `next` whether another follows. They
 * treat failures differently, as the document loop stops at the first one while the ticket loop
 * goes on and remembers it. Documents are addressed by host index, so the source must be selected
 * again after a page has made its own document.
 */
#include "PagSetupExportRun.h"

#include "CCard.h"
#include "CPILayerCard.h"
#include "CPILayerFilterCTNR.h"
#include "CStPrefFileXML.h"
#include "CStRipSettings.h"
#include "ColorationsGlobals.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsJobFiles.h"
#include "PSDocumentCommands.h"
#include "PSDocumentInfo.h"
#include "PSLayerCommands.h"
#include "NInkScheme.h"
#include "NString.h"
#include "PagSetupExportFailure.h"
#include "PagSetupExportModes.h"
#include "PagSetupExportNames.h"
#include "PagSetupExportSteps.h"
#include "PluginRunParts.h"
#include "PreviewGroups.h"
#include "PreviewPane.h"
#include "ProgressBarPane.h"
#include "UStdAlerts.h"

#include <qelsdk/PIUSuites.h>

#include <filesystem>

namespace UPagSetupExportRun {

namespace {

namespace Failure = UPagSetupExportFailure;
namespace Names = UPagSetupExportNames;
namespace Modes = UPagSetupExportModes;
using namespace UPagSetupExportSteps;

const char* const kFolderPathKey = "Coloration.FolderPath";

} // namespace

void Start(int32_t mode, bool& saveToDisk, std::string& saveFolder, SPPluginRef plugin, wxWindow* parent,
           const std::function<void()>& startTimer, const std::function<void(int32_t)>& tickets)
{
    // Print and the unused mode 3 match neither branch, so nothing happens for them.
    if (mode == Modes::kGenerate || mode == Modes::kSaveToDisk) {
        saveToDisk = mode == Modes::kSaveToDisk;
        if (saveToDisk) {
            std::string folder;
            CStPrefFileXML::GetString(kFolderPathKey, folder);
            // A cancel leaves `saveFolder` and the preference as they were and the timer
            // unstarted, though `saveToDisk` is already set.
            if (SaveDocGetFolderDialog(folder, parent, plugin) != 0)
                return;
            saveFolder = folder;
            CStPrefFileXML::SetString(kFolderPathKey, folder);
        }
        startTimer();
    } else if (mode >= Modes::kFirstScheme) {
        tickets(mode - Modes::kFirstScheme);
    }
}

int32_t Run(const std::function<int32_t()>& start, const std::function<int32_t()>& run,
            const std::function<void(int32_t)>& closeDocument, const std::function<void()>& finish,
            SPPluginRef plugin, long alertText, wxWindow* parent)
{
    // A failing `start` skips `closeDocument`, as no page has been begun, but still reaches
    // `finish`, which therefore has to cope with a half-done start.
    Failure::TFailure failure{start(), {}};
    if (failure.code != 0) {
        finish();
    } else {
        try {
            failure.code = run();
        } catch (...) {
            // Current takes no argument, so it has to be called inside the handler, while the
            // exception is still in flight. It replaces both the code and the cause.
            failure = Failure::Current();
        }
        if (failure.code != 0)
            closeDocument(failure.code);
        finish();
    }
    // The alert comes after `finish`, so the dialog has been restored by the time the user sees
    // the message.
    if (!Quiet(failure.code))
        Failure::Alert(failure, plugin, alertText, parent);
    return failure.code;
}

std::function<void(int32_t)> UnlessStopped(std::function<void()> close)
{
    return [close = std::move(close)](int32_t code) {
        if (code != kStopped)
            close();
    };
}

int32_t ExportDocuments(std::string name, const TDocuments& run)
{
    if (run.pane)
        run.pane->StopListening();
    // The destructor starts the pane listening again on each way out, including exceptions that
    // the int32_t handler below does not catch.
    struct Listen {
        PreviewPane* pane;
        ~Listen()
        {
            if (pane)
                pane->StartListening();
        }
    } listen{run.pane};

    CPILayerFilterCTNR& filters = *run.filters;
    CCard& card = *run.card;
    int& view = *run.view;
    // One side over the limit is enough to choose PSB, and as all pages share one size the choice
    // holds for the whole run.
    const bool large = run.width > kLargeDocument || run.height > kLargeDocument;
    const qelTypes::VRect rect{0, 0, run.height, run.width};
    int32_t counter = 1;
    try {
        for (;;) {
            *run.exportIndex = 0;
            ReplaceOpenDocument(name, run.sourceTitle, *run.source, run.plugin, run.parent);
            Prompt(run.text(16902));
            if (run.beforeColorations)
                run.beforeColorations();
            // The first pass has the filter rectangles on and the layouts off; the samples pass
            // below swaps the two, so both must be set again on each page.
            card.EnableFilterRects(1);
            card.EnableLayouts(0);
            run.calculateLayer();
            char profile[257] = {0};
            run.layer->GetColorProfileName(profile, sizeof profile);
            qelTypes::TChannelMap map{};
            int mode = 0;
            uint32_t documentClass = 0;
            // Just the mode and document class are used from here; Render works out its own
            // channel map.
            if (!SpaceMap(run.layer->GetColorSpace(), map, mode, documentClass))
                throw kParm;
            Render(filters, run.layer->GetColorSpace(), rect, run.depth, view, false);

            Prompt(run.text(16906));
            char valid[256] = {0};
            NewDocument(name, run.width, run.height, run.resolution, documentClass, run.depth, profile, valid,
                        *run.exportIndex);
            // Lab (mode 9) and an empty profile name skip the check, as there is no profile to
            // compare.
            if (mode != 9 && profile[0] && !run.profileFits(profile)) {
                AlertMessageStrRes(run.plugin, 16251, run.parent);
                // The document has to be closed here: the thrown 0 is returned as success, so Run
                // neither calls `closeDocument` nor shows an alert. Later pages are not made
                // either.
                CloseExportDocument(*run.exportIndex);
                throw int32_t(0);
            }
            Check(qelrun::SuspendTargetHistory(run.historyName, run.colorationsStep, run.stepData,
                                               *run.historyError));
            Prompt(run.text(16902));

            if (run.samples) {
                // The samples pass gets a fresh view. `view` refers to the dialog's own variable,
                // so the new view outlives this function, and a failed creation leaves -1 there,
                // which CloseExport knows not to dispose.
                if (view != -1)
                    filters.DisposeView(view);
                view = filters.CreateView(nullptr, -2);
                if (view == -1)
                    throw int32_t(-108);
                card.EnableFilterRects(0);
                card.EnableLayouts(1);
                Render(filters, run.layer->GetColorSpace(), rect, run.depth, view, true);
                // The layer must exist before the history step, or the samples would be written
                // onto the colorations.
                Check(PSLayerNew(sPSActionControl.get(), sPSActionDescriptor.get(), sPSActionReference.get()));
                Check(qelrun::SuspendTargetHistory(run.historyName, run.samplesStep, run.stepData,
                                                   *run.historyError));
            }

            if (run.saveToDisk)
                SaveAndClose(run.folder, valid, large, *run.exportIndex);

            // The counter is raised before the call, so the first call asks for page 2. `name` is
            // overwritten for the next round.
            if (!run.next(++counter, name))
                break;
            sPSCurrDocIndex = 0;
            Check(PSSelectDocumentByIndex(*run.source));
        }
    } catch (int32_t code) {
        // Codes thrown by Check and the steps end here, including kStopped when the user declines
        // to replace an open document. Other exceptions pass on to the caller.
        return code;
    }
    return 0;
}

TTickets Tickets(int32_t settings, const std::string& exportName, bool autoName, CCard* card,
                 CPILayerCard* layer, TDocumentInfo* documentInfo, const std::string& documentPath,
                 NColorations* colorations, int32_t depth, PreviewGroup3* preview, SPPluginRef plugin,
                 wxWindow* parent, std::function<void()> calculateLayer)
{
    TTickets tickets;
    tickets.settings = settings;
    // The pointer lets SaveTickets see the name that `rename` writes later, so the caller's string
    // must outlive the tickets. `chosen`, `next` and `rename` are not set here; `next` must be
    // filled before the run, and `rename` too for automatic names.
    tickets.exportName = &exportName;
    tickets.autoName = autoName;
    tickets.card = card;
    tickets.layer = layer;
    tickets.documentInfo = documentInfo;
    tickets.documentPath = documentPath;
    tickets.colorations = colorations;
    tickets.depth = depth;
    tickets.progress = preview ? preview->Progress() : nullptr;
    tickets.plugin = plugin;
    tickets.parent = parent;
    tickets.calculateLayer = std::move(calculateLayer);
    return tickets;
}

bool SaveTickets(const TTickets& tickets, int32_t& result)
{
    result = 0;
    NInkScheme* scheme = CStRipSettings::GetLocalSettings(tickets.settings);
    if (!scheme) {
        result = kParm;
        return false;
    }
    std::string layoutPath;
    CStPrefFileXML::GetString(kIDataLayoutPathPrefStr, layoutPath);
    std::string jobPath;
    const std::string exportName = tickets.exportName ? *tickets.exportName : std::string();
    // Any non-zero answer counts as a cancel: `result` stays 0, so the caller shows no error.
    if (PathColorationJob(jobPath, scheme, exportName.c_str(), tickets.card, tickets.colorations,
                          tickets.parent, tickets.plugin) != 0)
        return false;
    if (tickets.chosen)
        tickets.chosen();
    const std::string baseName =
        Names::StripExtension(std::filesystem::path(NString::RemoveBOMEncoding(jobPath)).filename().string());
    // If the user changed the automatic name in the path dialog, the names no longer match and
    // later tickets are numbered from the typed one.
    const bool follow = tickets.autoName && baseName == exportName;
    int32_t counter = 1;
    Names::TFirstResult first;
    for (;;) {
        tickets.calculateLayer();
        char profile[257] = {0};
        tickets.layer->GetColorProfileName(profile, sizeof profile);
        // A failure does not end the loop. Results 0, 5 and 7 over three pages leave 5.
        first.Keep(SaveColorationJob(jobPath, scheme, tickets.card, tickets.layer->GetColorSpace(), profile,
                                     tickets.documentInfo, tickets.documentPath, sIDataSysPath, layoutPath,
                                     tickets.colorations, tickets.depth, tickets.parent, tickets.plugin,
                                     tickets.progress));
        if (!tickets.next())
            break;
        ++counter;
        std::string name;
        if (follow) {
            tickets.rename();
            name = *tickets.exportName;
        } else {
            // Numbering starts from the base name each time, giving "Card-2" and "Card-3" rather
            // than "Card-2-3". The extension is left out because ReplaceJobName carries over the
            // one in `jobPath`.
            name = Names::NumberedName(baseName, counter, "");
        }
        if (!Names::ReplaceJobName(jobPath, name)) {
            first.Keep(kParm);
            break;
        }
    }
    result = first.Result();
    return true;
}

int32_t ExportTickets(const TTickets& tickets, const std::function<void()>& shown)
{
    int32_t result = 0;
    // A false answer means no ticket was tried, so the dialog's view needs no reset; a missing
    // scheme gives its code without an alert.
    if (!SaveTickets(tickets, result))
        return result;
    shown();
    if (result != 0)
        AlertErrorStrResCode(tickets.plugin, 16001, result, tickets.parent);
    return result;
}

} // namespace UPagSetupExportRun
