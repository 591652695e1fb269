#include "QelVips.h"

#include "QelCallback.h"
#include "QelEngineWarnings.h"
#include "QelFontConfig.h"
#include "QelJpegFormat.h"
#include "QelOperationClasses.h"
#include "QelPdf.h"
#include "QelPksp.h"
#include "QelPng.h"
#include "QelPsd.h"
#include "QelTiffFormat.h"

#include "WColorationGlobals.h"

#include "qelCMM.h"

#include <vips/vips.h>

#include <atomic>
#include <cstdint>

GMutex* qel_global_lock = nullptr;

namespace {

// Working-profile slots of qelCMM.
constexpr int kSlotRgb = 0;
constexpr int kSlotLab = 2;
constexpr int kSlotCmyk = 4;

constexpr uint32_t kRgbSearch = 0x7000011;
constexpr uint32_t kCmykSearch = 0x7000081;

bool worldStarted = false;
// Read and set by the jobs of every thread (each refactor and each job's end
// sets the share of its images).
// In bytes, 64 bits: a MaxMemory of 2048 MiB or more is the cap it says.
std::atomic<int64_t> globalMemory{0};
std::atomic<int64_t> userMemory{0};
// Set once, before any job runs.
std::atomic<int64_t> engineMemory{int64_t(1024) << 20};
WColorationGlobals* colourGlobals = nullptr;

// A budget in bytes as the engine keeps it: signed 64 bits, so the few
// values past that are its largest.
int64_t clampBudget(unsigned long budget)
{
    return uint64_t(budget) > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(budget);
}

bool given(const char* text)
{
    return text && *text;
}

// The working profile of one space: from the file, else by name, else the
// built-in default.
qelCMM_Profile workingProfile(const char* file, const char* name, uint32_t search, const char* builtIn)
{
    qelCMM_Profile profile = nullptr;
    if (given(file))
        profile = qelCMM_LoadProfileFromFile(file);
    if (!profile && given(name))
        profile = qelCMM_LoadProfileFromName(name, search);
    if (!profile)
        profile = qelCMM_LoadProfileFromFile(builtIn);
    return profile;
}

} // namespace

QelVips::~QelVips() = default;

void QelVips::InitWorld(int, unsigned long budget, int)
{
    if (worldStarted)
        return;
    globalMemory = clampBudget(budget);
    userMemory = clampBudget(budget);
    if (budget > 0)
        engineMemory = clampBudget(budget);

    qel_global_lock = g_new(GMutex, 1);
    g_mutex_init(qel_global_lock);

    // The own format and operation classes go in before libvips starts, so
    // its loaders see them in their priority order and its table of
    // operations by name holds them.
    qel_format_init();
    qelvips::TakeEngineWarnings();
    if (vips_init("quorvex"))
        vips_error_clear();

    // The engine's own font configuration, kept apart from the process's
    // current one, through which the toolkits draw every window's text.
    qelvips::StartFontConfig();

    qel_load_globalSettings();

    vips_cache_set_max(10000);
    userMemory = int64_t(double(userMemory) * 0.4);
    vips_cache_set_max_mem(size_t(userMemory.load()));
    globalMemory = int64_t(double(globalMemory) * 0.6);
    vips_cache_set_max_files(1024);

    worldStarted = true;
}

int QelVips::InitWorkingProfiles(const char* rgbName, const char* rgbFile, const char* cmykName,
                                 const char* cmykFile, const char* inkSchemeFolder, int colourEngine)
{
    qelCMM_Profile rgb = workingProfile(rgbFile, rgbName, kRgbSearch, "@sRGB");
    qelCMM_Profile cmyk = workingProfile(cmykFile, cmykName, kCmykSearch, "@EuroscaleCoated");
    qelCMM_Profile lab = qelCMM_LoadProfileFromFileName("@CIELAB", 0);
    qelCMM_SetWorkingProfile(rgb, kSlotRgb);
    qelCMM_SetWorkingProfile(cmyk, kSlotCmyk);
    qelCMM_SetWorkingProfile(lab, kSlotLab);
    qelCMM_CloseProfile(&rgb);
    qelCMM_CloseProfile(&cmyk);
    qelCMM_CloseProfile(&lab);
    return qel_workingProfiles_globalSettings(rgbName, rgbFile, cmykName, cmykFile, inkSchemeFolder,
                                              colourEngine);
}

std::string QelVips::WorkingProfileName(const std::string& name, bool cmyk)
{
    const char* builtIn = cmyk ? "@EuroscaleCoated" : "@sRGB";
    if (name.empty())
        return builtIn;
    qelCMM_Profile found = qelCMM_LoadProfileFromName(name.c_str(), cmyk ? kCmykSearch : kRgbSearch);
    if (!found)
        return builtIn;
    qelCMM_CloseProfile(&found);
    return name;
}

void QelVips::Terminate()
{
    qelCMM_SetWorkingProfile(nullptr, kSlotRgb);
    qelCMM_SetWorkingProfile(nullptr, kSlotCmyk);
    qelCMM_SetWorkingProfile(nullptr, kSlotLab);
    qelvips::EndFontConfig();
    qel_globalSettings_free();
    if (qel_global_lock) {
        g_mutex_clear(qel_global_lock);
        g_free(qel_global_lock);
        qel_global_lock = nullptr;
    }
    worldStarted = false;
}

void QelVips::SetMaxMemory(unsigned long budget)
{
    userMemory = clampBudget(budget);
}

long QelVips::GetMaxMemory()
{
    return userMemory;
}

long QelVips::GetGlobalMemory()
{
    return globalMemory;
}

long QelVips::GetEngineMemory()
{
    return engineMemory;
}

extern "C" {

int qel_load_globalSettings()
{
    if (!colourGlobals)
        colourGlobals = qel_InitColorationGlobals();
    return 0;
}

int qel_globalSettings_free()
{
    qel_EndColorationGlobals(colourGlobals);
    colourGlobals = nullptr;
    return 0;
}

int qel_workingProfiles_globalSettings(const char* rgbName, const char* rgbFile, const char* cmykName,
                                       const char* cmykFile, const char* folder, int colourEngine)
{
    if (!colourGlobals)
        return -1;
    if (const int result = qel_WorkingProfilesColorationGlobals(colourGlobals, rgbName, rgbFile, cmykName,
                                                                cmykFile, colourEngine))
        return result;
    return qel_RipSettingsFolderColorationGlobals(colourGlobals, folder);
}

void qel_format_init()
{
    // The engine's own loader and saver classes register here, in their
    // priority order, as each format joins the engine. A process may hold
    // two copies of the engine (a plug-in bundle's beside its host's): the
    // first copy's classes, found by name, serve both, and a second
    // registration of the same names would fail and leave GLib's type
    // initialisation waiting for ever. The operation classes follow.
    if (g_type_from_name("VipsFormatQelTiff"))
        return;
    vips_format_qeltiff_get_type();
    vips_foreign_load_qeltiff_get_type();
    vips_foreign_save_qeltiff_get_type();
    vips_format_psd_get_type();
    vips_foreign_load_psd_get_type();
    vips_foreign_save_psd_get_type();
    vips_format_qeljpeg_get_type();
    vips_foreign_load_qeljpeg_file_get_type();
    vips_foreign_save_qeljpeg_file_get_type();
    vips_format_qelpng_get_type();
    vips_foreign_load_qelpng_get_type();
    vips_foreign_save_qelpng_file_get_type();
    vips_foreign_save_qelpng_buffer_get_type();
    vips_format_qelcallback_get_type();
    vips_foreign_load_qelcallback_get_type();
    vips_format_pksp_get_type();
    vips_format_pdf_get_type();
    vips_foreign_load_qelpdf_get_type();
    qelvips::RegisterOperationClasses();
}

} // extern "C"
