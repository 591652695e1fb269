#pragma once

// The card job writer: a card becomes a job package for the RIP engine (a
// package folder holding the job XML and its data folder), optionally
// zipped into a container (extension "xjb"), and the queue monitor is
// started on the written job.
//
// Package: folder <base> (the job path's folder, or with "CreateXJB" on a
// fresh private folder below the temporary folder, mode 0700, holding
// <base>), job XML <base>/<base>.xml, data folder <base>/<base> Data. The
// container lies beside the job path as <base>.xjb; its entries all begin
// with "<base>/". Only the private folder is deleted after packing.
//
// Job XML: root Job with Sources (Source Id, URL), Layout/Page (Id 0,
// width and height in points; horizontal cards swap them) with Objects,
// Output and the ink scheme's PrintScheme, in this order. Numbers are the
// shortest decimal text that reads back to the same double; lengths carry
// " point".
//
// Codes: 0; -36 unexpected failure or a folder that cannot be made; -43
// the job XML cannot be saved or a missing monitor; -1 an empty print
// scheme or a colorations file that cannot be saved; -2 a missing
// coloration; -109 an object's coloration missing; -50 a monitor message
// that cannot be passed whole; -10810 the monitor cannot be started.
// Every failure but a failed XML save is written to the plug-in's log.

#include "NXML.h"
#include "TDocumentInfo.h"

#include <qelsdk/SPTypes.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class CCard;
class CContainerMarked;
class CLayoutEnvelopItem;
class CLayoutFilterRectItem;
class NColorations;
class NInkScheme;

class UXmlCardJob {
public:
    UXmlCardJob() = delete;

    // One source of the job: its id is its position in the list.
    using TSources = std::vector<std::string>;

    // Ids shared by the writers during one SaveCard; -1 when absent.
    struct TSourceIds {
        int document = -1;
        int systemInfo = -1;
        int colorations = -1;
        int infoLayout = -1;
        std::deque<int> layouts;
        // The marked colorations every layout draws with, in first-use order.
        std::vector<std::shared_ptr<CContainerMarked>> marked;
        std::vector<CContainerMarked*> container;
    };

    // `jobPath` in: the chosen path (its extension is dropped); out: the
    // written job file (the container, or the job XML), UTF-8 with the
    // byte-order mark.
    static int16_t SaveCard(std::string& jobPath, NInkScheme* scheme, CCard* card, int16_t space,
                            const std::string& profile, double resolution, int32_t bitsPerComponent,
                            TDocumentInfo* documentInfo, const std::string& documentPath,
                            const std::string& systemInfoFile, const std::string& infoLayoutFile,
                            NColorations* colorations);
    // Reads nothing: always -43.
    static int16_t LoadCard(const std::string& path, CCard* card);

    // Fills the data folder and the Sources element; renumbers the card's
    // coloration indexes into the job colorations (appended to `job`).
    static int16_t XmlSources(const std::string& dataFolder, NInkScheme* scheme, CCard* card, NColorations* job,
                              const TDocumentInfo* documentInfo, const std::string& documentPath,
                              const std::string& systemInfoFile, const std::string& infoLayoutFile,
                              NColorations* colorations, TSourceIds& ids, NXML& sources);
    // Saves the host document as a copy (PSD, or PSB above 30000 pixels) at
    // the alias: the host's code.
    static int16_t SaveDocumentCopy(Handle alias, const TDocumentInfo* documentInfo);

    static int16_t XmlLayoutFilterRectItem(CLayoutFilterRectItem* item, NColorations* job, int index,
                                           int documentId, int colorationsId, int infoLayoutId, NXML& object,
                                           bool& written);
    static int16_t XmlLayoutEnvelopItemItem(CLayoutEnvelopItem* item, NColorations* job, int index,
                                            int documentId, int colorationsId, int infoLayoutId,
                                            int systemInfoId, int layoutId, double resolution, NXML& object,
                                            bool& written);

    static int16_t XmlOutput(const std::string& dataFolder, NInkScheme* scheme, const std::string& baseName,
                             int16_t space, const std::string& profile, double resolution,
                             int32_t bitsPerComponent, NInkScheme* cardScheme, const std::string& inkSchemeFolder,
                             NXML& output);

    // The monitor message: the job file, "|-o|" and the output when there is
    // one, then "|-f|d". Empty when a path holds "|" (the monitor would read
    // what follows as its own options).
    static std::string MonitorMessage(const std::string& jobFile, const std::string& output);
    // Starts <monitor>/Contents/MacOS/qelRipMonitor with the one argument of
    // MonitorMessage, detached: 0, -43 no program, -50 a refused path,
    // -10810 the program cannot be started.
    static int16_t LaunchJob(const std::string& monitor, const std::string& jobFile, const std::string& output);

    // The last document copy saved for a job (plain UTF-8), kept for the
    // process: with "$SourcesFolder" defined, a job whose copy would go
    // there again reuses it.
    static std::string sLastSavedCopy;

    // The id of `path` in the list, appended when new.
    static int _addSourceToVector(TSources& sources, const std::string& path);
    static bool _existSourceInVector(const TSources& sources, const std::string& path);
};
