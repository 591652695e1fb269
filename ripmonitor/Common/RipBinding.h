#pragma once

// The process-wide table of the RIP engine's and the utilities' exported
// functions, bound by name at start-up from the bundles beside the program
// (<folder>/<name>.bundle/Contents/MacOS/<name>); every other part of the
// monitor calls the engine and the hot folder only through it. The table is
// filled once on the GUI thread before any other thread exists and only read
// afterwards. A bundle that does not load, or lacks one of the names, is a
// clean failure: nothing stays bound and no call through an empty entry can
// happen.

#include "qelRE.h"
#include "qelUT.h"

#include <QString>

class QLibrary;

namespace qelripmonitor {

struct TRipEngineFunctions {
    decltype(&qelRE_InitLibrary) InitLibrary = nullptr;
    decltype(&qelRE_InitLibraryWithCache) InitLibraryWithCache = nullptr;
    decltype(&qelRE_DoneLibrary) DoneLibrary = nullptr;
    decltype(&qelRE_SetActiveThreads) SetActiveThreads = nullptr;
    decltype(&qelRE_SetJobLimits) SetJobLimits = nullptr;
    decltype(&qelRE_CreateJob) CreateJob = nullptr;
    decltype(&qelRE_CreateJobStoppable) CreateJobStoppable = nullptr;
    decltype(&qelRE_CreateJobCapped) CreateJobCapped = nullptr;
    decltype(&qelRE_CloseJob) CloseJob = nullptr;
    decltype(&qelRE_ExportToDisk) ExportToDisk = nullptr;
    decltype(&qelRE_GetExportedFile) GetExportedFile = nullptr;
    decltype(&qelRE_SetProgressCB) SetProgressCB = nullptr;
    decltype(&qelRE_SetPageProgressCB) SetPageProgressCB = nullptr;
    decltype(&qelRE_GetImageInfo) GetImageInfo = nullptr;
    decltype(&qelRE_Abort) Abort = nullptr;
    decltype(&qelRE_GetJobOutputFileName) GetJobOutputFileName = nullptr;
    decltype(&qelRE_GetIsSupportedWriteEncoder) GetIsSupportedWriteEncoder = nullptr;
    decltype(&qelRE_GetJobInfo) GetJobInfo = nullptr;
    decltype(&qelRE_GetJobFormat) GetJobFormat = nullptr;
    decltype(&qelRE_PreviewToDiskEx) PreviewToDiskEx = nullptr;
    decltype(&qelRE_VersionLibrary) VersionLibrary = nullptr;
    decltype(&qelRE_FlushJob) FlushJob = nullptr;
};

struct TUtilitiesFunctions {
    decltype(&qelUT_CreateHotFolder) CreateHotFolder = nullptr;
    decltype(&qelUT_ActivateHotFolder) ActivateHotFolder = nullptr;
    decltype(&qelUT_DisposeHotFolder) DisposeHotFolder = nullptr;
    decltype(&qelUT_DeleteFileFromHotFolder) DeleteFileFromHotFolder = nullptr;
    decltype(&qelUT_CreateLog) CreateLog = nullptr;
    decltype(&qelUT_LogMessage) LogMessage = nullptr;
    decltype(&qelUT_DeleteLog) DeleteLog = nullptr;
};

const TRipEngineFunctions& Engine();
const TUtilitiesFunctions& Utilities();
// How long a job may run, in seconds ("MaxJobSeconds"), as the start-up
// read it (its default before): set with the table, only read afterwards.
double JobSecondsLimit();

// The settings the start-up gave the engine.
struct TEngineSetup {
    int threads = 0;
    int cacheMiB = 0;
};

// The engine's thread count: the override when not 0, else the preference
// (2 without a preference file); never below 2.
int EngineThreads(int preference, int override);
// The engine's cache: the preference's memory budget in MiB, 1024 when 0.
int EngineCacheMiB(int maxMemory);

// The bundle's library path below `programFolder`.
QString BundlePath(const QString& programFolder, const QString& name);

// Binds both bundles from `programFolder`, reads the preference file and
// initialises the engine with its cache, thread count and the caps of its
// jobs (a cap the file gives wrongly is logged, naming the file, and keeps
// its default). 0, or -1 with the
// loader's error text in `error` (the engine's library not loaded, the
// utilities not tried, nothing bound).
int InitLibraries(int threadOverride, const QString& programFolder, const QString& preferencesFile,
                  QString& error, TEngineSetup* setup = nullptr);

// Whether the engine's library is loaded.
bool EngineLoaded();
// After qelRE_DoneLibrary: releases the engine's library and empties its
// table. The utilities stay until the process ends.
void ReleaseEngine();

} // namespace qelripmonitor
