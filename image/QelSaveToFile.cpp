#include "QelSaveToFile.h"

#include "QelJpegFormat.h"
#include "QelPng.h"
#include "QelPsd.h"
#include "QelSafeSave.h"
#include "QelTiffFormat.h"

#include <cstdarg>
#include <cstring>
#include <memory>
#include <string>

namespace qelvips {

namespace {

constexpr const char* kDomain = "qel_save_to_file";

using Text = std::unique_ptr<char, decltype(&g_free)>;

// libvips' call with the required arguments and the option string.
int call(const char* saver, const char* options, ...)
{
    va_list args;
    va_start(args, options);
    VipsImage* image = va_arg(args, VipsImage*);
    void* destination = va_arg(args, void*);
    va_list optional;
    va_copy(optional, args);
    const int result = vips_call_split_option_string(saver, options, optional, image, destination);
    va_end(optional);
    va_end(args);
    return result;
}

// The engine's own format is written by a saver that opens its file by
// name and takes the format from its suffix, so it writes into the pending
// save's file beside the target, named with the format's suffix; the commit
// puts it on the disk, gives it the replaced file's mode (or a new file's)
// and renames it over the target.
int SaveEngineFormat(VipsImage* image, const char* name)
{
    qelfolders::PendingSave save(name, ".v");
    if (save.error()) {
        vips_error_system(save.error(), kDomain, "unable to open \"%s\" for output", name);
        return -1;
    }
    const std::string& into = save.temporaryPath().empty() ? save.path() : save.temporaryPath();
    if (vips_image_write_to_file(image, into.c_str(), nullptr))
        return -1; // the save is given up with its file
    if (const int error = save.Commit()) {
        vips_error_system(error, kDomain, "unable to write \"%s\"", name);
        return -1;
    }
    return 0;
}

} // namespace

bool IsSystemSaver(const char* saver)
{
    if (!saver)
        return false;
    const GType type = vips_type_find("VipsOperation", saver);
    if (!type)
        return false;
    for (GType own : {vips_foreign_save_qeltiff_get_type(), vips_foreign_save_psd_get_type(),
                      vips_foreign_save_qeljpeg_file_get_type(), vips_foreign_save_qelpng_file_get_type()})
        if (g_type_is_a(type, own))
            return true;
    return false;
}

int SaveToFile(VipsImage* image, const char* name)
{
    if (!image || !name) {
        vips_error(kDomain, "%s", "no image or no file name");
        return -1;
    }
    const Text file(vips_filename_get_filename(name), &g_free);
    const Text options(vips_filename_get_options(name), &g_free);
    // The file savers by suffix, the system's first where both take it.
    const char* saver = vips_foreign_find_save(file.get());
    if (IsSystemSaver(saver))
        return call(saver, options.get(), image, file.get(), nullptr);
    vips_error_clear();
    const char* streamSaver = vips_foreign_find_save_target(file.get());
    if (!streamSaver) {
        vips_error(kDomain, "no saver writes \"%s\" whole", file.get());
        return -1;
    }
    if (std::strcmp(streamSaver, "VipsForeignSaveVipsTarget") == 0 || std::strcmp(streamSaver, "vipssave_target") == 0)
        return SaveEngineFormat(image, file.get());
    qelfolders::PendingSave save(file.get());
    if (save.error()) {
        vips_error_system(save.error(), kDomain, "unable to open \"%s\" for output", file.get());
        return -1;
    }
    VipsTarget* target = vips_target_new_to_descriptor(save.fd());
    if (!target)
        return -1;
    const int written = call(streamSaver, options.get(), image, target, nullptr) || vips_target_end(target);
    g_object_unref(target);
    if (written)
        return -1;
    if (const int error = save.Commit()) {
        vips_error_system(error, kDomain, "unable to write \"%s\"", file.get());
        return -1;
    }
    return 0;
}

} // namespace qelvips
