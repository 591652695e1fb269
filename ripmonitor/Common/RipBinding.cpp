/*
 * Loads the engine and utilities bundles, fills two process-wide tables with their entry points
 * and starts the engine with the settings of the preference file. InitLibraries drives it: it
 * empties the tables, loads and binds the engine, then the utilities, and only then calls through
 * the table. A failure on the way empties everything again. ReleaseEngine is the counterpart for
 * the engine alone.
 */
#include "RipBinding.h"

#include "QRmPreferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <algorithm>

namespace qelripmonitor {
namespace {

TRipEngineFunctions gEngine;
TUtilitiesFunctions gUtilities;
double gJobSeconds = kDefaultMaxJobSeconds;
QLibrary* gEngineLibrary = nullptr;
QLibrary* gUtilitiesLibrary = nullptr;

template <typename F> bool Resolve(QLibrary& library, const char* name, F& entry, QString& error)
{
    // The cast is unchecked: the entry's type comes from the declaration in the header, so a
    // library whose function has another signature under the same name would still bind.
    entry = reinterpret_cast<F>(library.resolve(name));
    if (!entry)
        error = QString("%1 does not export %2").arg(library.fileName(), name);
    return entry != nullptr;
}

bool BindEngine(QLibrary& l, QString& e)
{
    // The chain stops at the first missing name, so the error tells that one. Entries bound before
    // it stay filled until the caller's Unbind empties them.
    TRipEngineFunctions& t = gEngine;
    return Resolve(l, "qelRE_InitLibrary", t.InitLibrary, e) &&
           Resolve(l, "qelRE_InitLibraryWithCache", t.InitLibraryWithCache, e) &&
           Resolve(l, "qelRE_DoneLibrary", t.DoneLibrary, e) &&
           Resolve(l, "qelRE_SetActiveThreads", t.SetActiveThreads, e) &&
           Resolve(l, "qelRE_SetJobLimits", t.SetJobLimits, e) &&
           Resolve(l, "qelRE_CreateJob", t.CreateJob, e) &&
           Resolve(l, "qelRE_CreateJobStoppable", t.CreateJobStoppable, e) &&
           Resolve(l, "qelRE_CreateJobCapped", t.CreateJobCapped, e) &&
           Resolve(l, "qelRE_CloseJob", t.CloseJob, e) &&
           Resolve(l, "qelRE_ExportToDisk", t.ExportToDisk, e) &&
           Resolve(l, "qelRE_GetExportedFile", t.GetExportedFile, e) &&
           Resolve(l, "qelRE_SetProgressCB", t.SetProgressCB, e) &&
           Resolve(l, "qelRE_SetPageProgressCB", t.SetPageProgressCB, e) &&
           Resolve(l, "qelRE_GetImageInfo", t.GetImageInfo, e) && Resolve(l, "qelRE_Abort", t.Abort, e) &&
           Resolve(l, "qelRE_GetJobOutputFileName", t.GetJobOutputFileName, e) &&
           Resolve(l, "qelRE_GetIsSupportedWriteEncoder", t.GetIsSupportedWriteEncoder, e) &&
           Resolve(l, "qelRE_GetJobInfo", t.GetJobInfo, e) &&
           Resolve(l, "qelRE_GetJobFormat", t.GetJobFormat, e) &&
           Resolve(l, "qelRE_PreviewToDiskEx", t.PreviewToDiskEx, e) &&
           Resolve(l, "qelRE_VersionLibrary", t.VersionLibrary, e) &&
           Resolve(l, "qelRE_FlushJob", t.FlushJob, e);
}

bool BindUtilities(QLibrary& l, QString& e)
{
    TUtilitiesFunctions& t = gUtilities;
    return Resolve(l, "qelUT_CreateHotFolder", t.CreateHotFolder, e) &&
           Resolve(l, "qelUT_ActivateHotFolder", t.ActivateHotFolder, e) &&
           Resolve(l, "qelUT_DisposeHotFolder", t.DisposeHotFolder, e) &&
           Resolve(l, "qelUT_DeleteFileFromHotFolder", t.DeleteFileFromHotFolder, e) &&
           Resolve(l, "qelUT_CreateLog", t.CreateLog, e) && Resolve(l, "qelUT_LogMessage", t.LogMessage, e) &&
           Resolve(l, "qelUT_DeleteLog", t.DeleteLog, e);
}

// Loads the bundle into `place`: its symbols are made available to the
// libraries loaded after it, as the engine's own plug-ins expect.
bool LoadBundle(const QString& programFolder, const QString& name, QLibrary*& place, QString& error)
{
    // Loading holds this thread up, so waiting events are handled first. Their handlers may run
    // while the tables are empty or half filled.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    place = new QLibrary(BundlePath(programFolder, name));
    // The hint counts only when it is set before load().
    place->setLoadHints(QLibrary::ExportExternalSymbolsHint);
    if (place->load())
        return true;
    // The text is taken before the object that holds it goes. The pointer returns to null, so
    // EngineLoaded tells the truth after a failure.
    error = place->errorString();
    delete place;
    place = nullptr;
    return false;
}

void Unbind()
{
    gEngine = {};
    gUtilities = {};
    // The libraries stay mapped: code of theirs (the utilities' timer pool)
    // may still run, and a later binding takes them again.
    for (QLibrary** library : {&gEngineLibrary, &gUtilitiesLibrary}) {
        // Destroying a QLibrary does not unload it; that takes unload(), as in ReleaseEngine.
        // Deleting null does nothing, so this also works before the first binding.
        delete *library;
        *library = nullptr;
    }
}

} // namespace

// The reference holds for the whole process, but its entries are null before InitLibraries and
// after ReleaseEngine. Call through it afresh, as a copied entry would outlive the library.
const TRipEngineFunctions& Engine()
{
    return gEngine;
}

const TUtilitiesFunctions& Utilities()
{
    return gUtilities;
}

double JobSecondsLimit()
{
    return gJobSeconds;
}

int EngineThreads(int preference, int override)
{
    // A preference of 8 gives 8 with override 0, 4 with override 4, and 2 with override 1.
    return std::max(override != 0 ? override : preference, 2);
}

int EngineCacheMiB(int maxMemory)
{
    return maxMemory == 0 ? 1024 : maxMemory;
}

QString BundlePath(const QString& programFolder, const QString& name)
{
    // For "/apps" and "qelUtilities" this is
    // "/apps/qelUtilities.bundle/Contents/MacOS/qelUtilities".
    return programFolder + "/" + name + ".bundle/Contents/MacOS/" + name;
}

int InitLibraries(int threadOverride, const QString& programFolder, const QString& preferencesFile,
                  QString& error, TEngineSetup* setup)
{
    Unbind();
    // Evaluated left to right, so the engine is loaded and bound before the utilities are tried,
    // and `error` keeps the text of the step that failed.
    if (!LoadBundle(programFolder, "qelRipEngine", gEngineLibrary, error) ||
        !BindEngine(*gEngineLibrary, error) ||
        !LoadBundle(programFolder, "qelUtilities", gUtilitiesLibrary, error) ||
        !BindUtilities(*gUtilitiesLibrary, error)) {
        Unbind();
        return -1;
    }

    // These stand when the preference file does not load; without an override the engine then gets
    // 2 threads and a cache of 1024 MiB.
    int threads = 2;
    int memory = 0;
    QRmPreferences preferences;
    if (preferences.Load(QFileInfo(preferencesFile)) == 0) {
        // A parse that stops early keeps what it took, as the file says it.
        preferences.Parse();
        threads = preferences.GetCpuUsage();
        memory = preferences.GetMaxMem();
    }
    // What the file holds that the engine cannot take is said, by the
    // program that reads it, before the built-in values take its place.
    const QString program = QCoreApplication::applicationName();
    const QString file = QDir::toNativeSeparators(preferencesFile);
    if (!preferences.LoadError().isEmpty())
        qWarning("%s: %s", qPrintable(program), qPrintable(preferences.LoadError()));
    for (const QString& name : preferences.UnreadElements())
        qWarning("%s: %s: the element %s is no preference (the preferences are %s); it is ignored",
                 qPrintable(program), qPrintable(file), qPrintable(name),
                 qPrintable(QRmPreferences::ReadNames()));
    // Refers into the local `preferences`, which must live until the limits have been handed on
    // below.
    const TJobLimitPreferences& limits = preferences.GetJobLimits();
    for (const QString& problem : limits.problems)
        qWarning("%s: %s: %s", qPrintable(program), qPrintable(file), qPrintable(problem));
    TEngineSetup chosen{EngineThreads(threads, threadOverride), EngineCacheMiB(memory)};
    gEngine.InitLibraryWithCache(chosen.cacheMiB);
    gEngine.SetActiveThreads(chosen.threads);
    // Before any job or thread of the program's: every job takes these.
    gEngine.SetJobLimits(limits.maxPagePixels, limits.maxPageBytes, limits.maxTicketObjects);
    // Unbind leaves this value alone, so a failed call keeps the limit from before.
    gJobSeconds = limits.maxJobSeconds;
    // Reports the values in force, after the override and the lower bound, and is written only on
    // success.
    if (setup)
        *setup = chosen;
    return 0;
}

bool EngineLoaded()
{
    return gEngineLibrary && gEngineLibrary->isLoaded();
}

void ReleaseEngine()
{
    // Emptied before the unload, so that no entry is left pointing into code that is gone.
    gEngine = {};
    if (gEngineLibrary) {
        gEngineLibrary->unload();
        delete gEngineLibrary;
        gEngineLibrary = nullptr;
    }
}

} // namespace qelripmonitor
