#pragma once

// What the automation plug-ins' runs without windows share, each over the
// host's suites of the running plug-in:
//
// TransparencyIndex: the position of the target layer's transparency among
// the channels a channel map lists (the seven sets in order, bits 0 to 31 of
// each), -1 without one.
// InstallWorkingProfiles: the RGB and CMYK names as the process-wide and the
// image engine's working profiles, "Generic Lab Profile" as the Lab one.
// ReadDocumentProfile: the document's embedded ICC profile through the
// resources helper ('RdIC'): true with the descriptor filled (its own copy
// of the bytes, a copy registered in the profile list), false when the
// document has none or the bytes are no profile; the helper's failure is
// thrown as an int32_t; the host handle is given back in every case.
// AutorestoreFolderPath: the sub-folder of the named folder in the user's
// documents folder, made with every missing parent when asked; marked
// UTF-8, folder form; empty on any failure.
// PrivateAutorestoreFolder: where a run keeps its autorestore file when the
// documents folder cannot be used: "Autosave" in the user's private
// temporary folder (0700, owner checked), never the plug-in's own folder,
// where another user could plant or read the file; marked UTF-8; empty (and
// logged) when even that cannot be made.
// TargetDocumentIndex: the index of the host's target document, read right
// after the host made a new document target; -1 when it cannot be read.
// SuspendTargetHistory: runs step(data) inside one history step of the
// target document named `name`; `stepError` is where the step keeps its
// own code (a host may answer the suspension with 0 whatever the step
// gave): cleared before, read after. The host's first failure ('Parm' for a
// missing suite), else the step's code.
// SelectDocument: makes the document at that index the host's target
// again, as a run does after its result write whatever happened; a refusal
// leaves the target as it was (the run's own outcome is already decided).
// CloseResultDocument: closes the run's result document at `index` (when
// there is one, > 0) and sets the index to 0.
// DeleteAutorestoreFile: removes the run's autorestore file (its path UTF-8
// after the byte-order mark, as the runs keep it) when there is
// one; a failure is logged ("Autorestore file not deleted: ...") and the
// run goes on.

#include "ResourcesHelperCaller.h"
#include "TProfileDesc.h"
#include "qelRapport.h"

#include <qelsdk/SPTypes.h>

#include <cstdint>
#include <string>

namespace qelrun {

int64_t TransparencyIndex(const qelTypes::TChannelMap& map);
void InstallWorkingProfiles(const std::string& rgb, const std::string& cmyk);
bool ReadDocumentProfile(ResourcesHelperCaller& caller, TProfileDesc& profile);
std::string AutorestoreFolderPath(const std::string& folderName, const std::string& subFolder, bool create);
std::string PrivateAutorestoreFolder();
int32_t TargetDocumentIndex();
int32_t SuspendTargetHistory(const std::string& name, SPErr (*step)(void*), void* data, int32_t& stepError);
void SelectDocument(int32_t index);
void CloseResultDocument(int32_t& index);
void DeleteAutorestoreFile(const std::string& path);

} // namespace qelrun
