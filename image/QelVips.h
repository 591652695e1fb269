#pragma once

// QelVips: the process-wide set-up of the image engine. InitWorld starts
// libvips once per process (the engine's own format classes registered
// first), splits the memory budget given to it into a user share (40 %, also
// the libvips operation-cache memory limit, then scaled by 0.4 again) and a
// global share (60 %, then scaled by 0.6), limits the operation cache to 10000
// operations and 1024 open files, makes the engine's empty private Fontconfig
// configuration (QelFontConfig.h; never the process's current one) and
// creates the colour globals. InitWorkingProfiles
// installs the RGB, CMYK and Lab working profiles in qelCMM. Terminate undoes
// all of it but libvips itself, which stays started; InitWorld afterwards runs
// again in full. Called from one thread at the start and end of a run; they
// take no lock. Budgets are bytes, clamped to 0x7FFFFFFF.
//
// The class has static members only; the state lives in the implementation.

#include "QelExport.h"

#include <glib.h>

#include <string>

class QEL_VIPS_API QelVips {
public:
    virtual ~QelVips();

    // The first and last arguments are accepted and not used (callers pass
    // 1024 and 0 or a flag).
    static void InitWorld(int reserved, unsigned long budget, int flags);
    // Names and files count as given when not null and not empty. Returns 0,
    // or the non-zero result of the colour globals (-1).
    static int InitWorkingProfiles(const char* rgbName, const char* rgbFile, const char* cmykName,
                                   const char* cmykFile, const char* inkSchemeFolder, int colourEngine);
    // The name of the working profile that InitWorkingProfiles installs
    // for a name without a file: the name itself when a profile of that
    // description (or built-in key) is found, else the built-in default,
    // "@EuroscaleCoated" for CMYK and "@sRGB" for RGB. Nothing is reported.
    static std::string WorkingProfileName(const std::string& name, bool cmyk);
    static void Terminate();

    // Whether the extension (without the dot, case as given) is one the
    // engine writes or reads.
    static bool IsSupportedWriteEncoder(std::string extension);
    static bool IsSupportedReadEncoder(std::string extension);

    // Base64 text of the data (see qel_encoder64); returns the text's length,
    // or 0 with text unchanged on failure.
    static int Encode64(std::string data, std::string& text);
    // The bytes of a Base64 text, up to the first zero byte; returns their
    // length, or 0 with data unchanged on failure.
    static int Decode64(std::string text, std::string& data);

    // The engine's type code for a libvips interpretation and a depth of 8 or
    // 16 bits; -1 when there is none.
    static int GetType(int interpretation, int bits);

    // The budgets, in bytes, kept in 64 bits: any MaxMemory is the cap it
    // says, 2048 MiB and more included.
    static void SetMaxMemory(unsigned long budget);
    static long GetMaxMemory();
    static long GetGlobalMemory();
    // The memory the engine was started with (InitWorld's budget, the
    // preference MaxMemory of the RIP), in bytes: what one image's decode
    // may hold at most. 1024 MiB before InitWorld.
    static long GetEngineMemory();
};

extern "C" {

// The process-wide lock of the image framework (created by InitWorld, freed
// by Terminate); the colour-layout drawing takes it around each call.
QEL_VIPS_API extern GMutex* qel_global_lock;

// Base64 text in libvips' form: a line feed first, a line feed after every 76
// characters and after a last line that is not empty. Freed with g_free; null
// (and the libvips error "too much data") when length x 44 / 30 reaches
// 0x9FFFFF.
QEL_VIPS_API char* qel_encoder64(const unsigned char* data, size_t length);
// The bytes of a Base64 text (characters outside the alphabet skipped),
// followed by a zero byte; freed with g_free. The length argument is not
// used. Null (and "too much data") when the text length x 3 reaches
// 0x2800000.
QEL_VIPS_API unsigned char* qel_decoder64(const char* text, int unused);

QEL_VIPS_API int qel_gettype(int interpretation, int bits);

QEL_VIPS_API int qel_load_globalSettings();
QEL_VIPS_API int qel_globalSettings_free();
QEL_VIPS_API int qel_workingProfiles_globalSettings(const char* rgbName, const char* rgbFile,
                                                    const char* cmykName, const char* cmykFile,
                                                    const char* folder, int colourEngine);

// The libvips interface the engine was made for: "8.7.5-Tue Aug 20 09:20:16
// UTC 2019"; qel_version(0, 1, 2) gives 8, 7, 5; another index -1 with the
// libvips error "flag not 0,1,2" (domain "im_version").
QEL_VIPS_API const char* qel_version_string();
QEL_VIPS_API int qel_version(int which);

// Registers the engine's own format classes with GLib and libvips.
QEL_VIPS_API void qel_format_init();

} // extern "C"
