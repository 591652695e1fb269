#include "QelLoadFile.h"

#include "QelPdf.h"
#include "QelThreadHandOff.h"

#include <vips/format.h>
#include <vips/vips.h>

#include <cstring>

namespace qelvips {

namespace {

constexpr const char* kDomain = "qelvips::LoadFile";

using TFile = std::shared_ptr<const qelfolders::TReadFile>;

void releaseFile(VipsImage* image, void* held)
{
    qelvips::TakeOverClosing(image);
    delete static_cast<TFile*>(held);
}

[[noreturn]] void fail()
{
    vips::verror();
    __builtin_unreachable();
}

void setOption(VipsOperation* operation, const char* loader, const TLoadOption& option)
{
    GParamSpec* spec = nullptr;
    VipsArgumentClass* argumentClass = nullptr;
    VipsArgumentInstance* argumentInstance = nullptr;
    if (vips_object_get_argument(VIPS_OBJECT(operation), option.name.c_str(), &spec, &argumentClass,
                                 &argumentInstance) != 0) {
        vips_error(kDomain, "%s takes no option \"%s\"", loader, option.name.c_str());
        fail();
    }
    if (option.isText)
        g_object_set(operation, option.name.c_str(), option.text.c_str(), nullptr);
    else
        g_object_set(operation, option.name.c_str(), option.number, nullptr);
}

} // namespace

void HoldOpen(VipsImage* image, const TFile& file)
{
    g_signal_connect(image, "postclose", G_CALLBACK(releaseFile), new TFile(file));
}

QelVImage LoadFile(const TFile& file, const std::string& loader, const std::vector<TLoadOption>& options)
{
    if (!file || !file->IsOpen()) {
        vips_error(kDomain, "%s", "no file is open");
        fail();
    }
    const std::string name = file->DescriptorPath();
    // What no reader takes is named by its path, never by its descriptor.
    const auto unknown = [&] {
        vips_error_clear();
        vips_error("VipsFormat", "file \"%s\" not a known format", file->path().c_str());
        fail();
    };
    const char* chosen = loader.empty() ? vips_foreign_find_load(name.c_str()) : loader.c_str();
    if (!chosen) {
        // No foreign loader takes it: an older format class may.
        if (!options.empty() || !vips_format_for_file(name.c_str()))
            unknown();
        vips_error_clear();
        QelVImage image(name.c_str(), "r");
        HoldOpen(image.image(), file);
        return image;
    }
    if (!loader.empty() && !vips_foreign_is_a(chosen, name.c_str()))
        unknown();
    VipsOperation* operation = vips_operation_new(chosen);
    if (!operation)
        fail();
    g_object_set(operation, "filename", name.c_str(), nullptr);
    try {
        for (const TLoadOption& option : options)
            setOption(operation, chosen, option);
    } catch (...) {
        g_object_unref(operation);
        throw;
    }
    // Built outside the operation cache: the descriptor's path is this
    // file's only while the descriptor is open.
    if (vips_object_build(VIPS_OBJECT(operation)) != 0) {
        vips_object_unref_outputs(VIPS_OBJECT(operation));
        g_object_unref(operation);
        fail();
    }
    VipsImage* loaded = nullptr;
    g_object_get(operation, "out", &loaded, nullptr);
    vips_object_unref_outputs(VIPS_OBJECT(operation));
    g_object_unref(operation);
    if (!loaded)
        fail();
    HoldOpen(loaded, file);
    VipsImage* page = nullptr;
    const bool pdf =
        std::strcmp(chosen, "qelpdfload") == 0 || std::strcmp(chosen, "VipsForeignLoadQelPdf") == 0;
    const int stripped = pdf ? PageWithoutAlpha(loaded, &page) : (page = loaded, g_object_ref(page), 0);
    g_object_unref(loaded);
    if (stripped != 0)
        fail();
    QelVImage result;
    const int written = vips_image_write(page, result.image());
    g_object_unref(page);
    if (written != 0)
        fail();
    return result;
}

} // namespace qelvips
