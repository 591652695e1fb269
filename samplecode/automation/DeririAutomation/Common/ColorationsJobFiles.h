#pragma once

// What the plug-in's run, the colorations panel and the page-setup dialogs
// share to name colorations, ask where files go and turn a card into a RIP
// job: indexed names ("name-n"), the save and folder choosers with the
// plug-in's defaults, the host alias of a document, where a job file goes
// (PathColorationJob) and its writing with the start of the queue monitor
// (SaveColorationJob).
//
// A job with the processing option "RunEngine" (default on) is written to a
// temporary file of its own: in a folder only this user can enter (made
// once per process below the temporary folder, mode 0700), named after the
// job's base name, "_" and the time stamp (100-nanosecond units since 15
// October 1582), reserved exclusively and then handed to the card job
// writer, whose container (".xjb") or package takes that name; the
// engine's output goes beside the chosen job path with the
// extension of "OutputFormat". The monitor is started only after the job
// was written. Texts are UTF-8 and carry the byte-order mark where stored.
// Codes: 0, a chooser's code when cancelled, the card job writer's or the
// launcher's code.

#include "NString.h"
#include "TDocumentInfo.h"

#include <qelsdk/SPTypes.h>
#include <qelsdk/SPBasic.h>

#include <cstdint>
#include <string>

class CCard;
class NColorations;
class NInkScheme;
class ProgressUI;
class wxWindow;

// The source document a job refers to in place of a copy (empty at start;
// set when the user declined copying it, then kept for the process's life).
extern std::string sSavedDocumentPath;
// Set when the user chose to copy the source into a job: later jobs of the
// process copy it too, without asking again.
extern bool sCopySourceChosen;

// The name, "-" and the index.
NString _colorationIndexedName(NString& name, int index);

int16_t SaveDocPutFileDialog(std::string& path, const char* baseName, const char* extension, void* parent,
                             SPPluginRef plugin);
int16_t SaveDocGetFolderDialog(std::string& path, void* parent, SPPluginRef plugin);
// A host alias of folder/name.extension in `alias` (cleared first): 0, or -43.
// The folder and the name are UTF-8, with or without the byte-order mark.
// The extension is added to the name, never put in place of a dotted part.
int16_t SaveDocCreateAlias(Handle* alias, const std::string& name, const std::string& folder,
                           const std::string& extension);

// The job file's path: below the ink scheme's "$JobsFolder" (created, no
// chooser), else where the user saves it, starting in the remembered jobs
// folder (the desktop when it is gone). The job's name is used as one file
// name: separators in it become "_".
int16_t PathColorationJob(std::string& jobPath, NInkScheme* scheme, const char* jobName, CCard* card,
                          NColorations* colorations, void* parent, SPPluginRef plugin);
int16_t SaveColorationJob(const std::string& jobPath, NInkScheme* scheme, CCard* card, short space,
                          const char* profile, TDocumentInfo* documentInfo, const std::string& sourcePath,
                          const std::string& firstPath, const std::string& secondPath,
                          NColorations* colorations, int mode, wxWindow* parent, SPPluginRef plugin,
                          ProgressUI* progress);

// The folder of this process's temporary job files (made on first use); empty
// when it cannot be made.
std::string ColorationJobsTemporaryFolder();
