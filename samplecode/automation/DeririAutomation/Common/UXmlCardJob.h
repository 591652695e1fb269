#pragma once

// The card job writer: a card and its colorations become a job ticket file
// for the RIP engine, and the engine's queue monitor is started on it.
//
// The ticket is an XML document, root CardJob (attributes Mode, Resolution
// in dots per inch, ColorSpace, Profile), with Source (attributes Path and
// Copy "Y" or "N": "Y" when the ink scheme's processing option
// "CopySource" is on and the source is not the document the plug-in
// already refers to, sSavedDocumentPath), Paths (attributes First and
// Second), the ink scheme's ProcessingOptions and the colorations'
// Colorations document. It is saved whole (a temporary file renamed over
// the target). Paths may carry the UTF-8 byte-order mark. The card itself
// is not written: its layout belongs to the cards' own writer.
//
// Codes: 0, -43 when the folder of the file or the program is missing, -36
// for any other failure.

#include "TDocumentInfo.h"

#include <cstdint>
#include <string>

class CCard;
class NColorations;
class NInkScheme;

class UXmlCardJob {
public:
    static int16_t SaveCard(const std::string& jobFile, NInkScheme* scheme, CCard* card, int16_t space,
                            const std::string& profile, double resolution, int mode,
                            TDocumentInfo* documentInfo, const std::string& sourcePath,
                            const std::string& firstPath, const std::string& secondPath,
                            NColorations* colorations);
    // Starts the engine program detached on the job file, the output going
    // to the output path.
    static int16_t LaunchJob(const std::string& engine, const std::string& jobFile,
                             const std::string& output);
};
