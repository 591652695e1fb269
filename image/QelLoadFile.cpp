#include "QelLoadFile.h"

#include "QelPdf.h"
#include "QelReadGuard.h"
#include "QelThreadHandOff.h"

#include <vips/format.h>
#include <vips/vips.h>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace qelvips {

namespace {

constexpr const char* kDomain = "qelvips::LoadFile";

using TFile = std::shared_ptr<const qelfolders::TReadFile>;

void releaseFile(VipsImage* image, void* held)
{
    qelvips::TakeOverClosing(image);
    delete static_cast<TFile*>(held);
}

void releaseStop(VipsImage* image, void* held)
{
    qelvips::TakeOverClosing(image);
    delete static_cast<TReadStop*>(held);
}

bool takesOption(VipsOperation* operation, const char* name)
{
    return g_object_class_find_property(G_OBJECT_GET_CLASS(operation), name) != nullptr;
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

// The engine's own loaders and older format classes, by their type names:
// their probes read the name they are given, the descriptor's path, and no
// other.
bool isOwn(gpointer objectClass)
{
    static const char* const kOwn[] = {"VipsForeignLoadQelCallback",
                                       "VipsForeignLoadQelJpegFile",
                                       "VipsForeignLoadQelPdf",
                                       "VipsForeignLoadQelPng",
                                       "VipsForeignLoadPsd",
                                       "VipsForeignLoadQelTiff",
                                       "VipsFormatQelCallback",
                                       "VipsFormatQelJpeg",
                                       "VipsFormatPdf",
                                       "VipsFormatQelPng",
                                       "VipsFormatPsd",
                                       "VipsFormatPksp",
                                       "VipsFormatQelTiff"};
    const char* name = G_OBJECT_CLASS_NAME(objectClass);
    for (const char* own : kOwn)
        if (std::strcmp(name, own) == 0)
            return true;
    return false;
}

// What a probe is given: the descriptor's path for the engine's own, a
// stream of the descriptor and the file's first bytes for libvips' and its
// modules' (whose probes by name may resolve the descriptor's path to a name
// and open that, as the whole-slide probe's database does).
struct TProbe {
    std::string name;
    VipsSource* source = nullptr; // made for the first probe that reads one
    bool noSource = false;        // it could not be made: the probe says nothing
    std::string head;
};

// The probe's stream, made on its first use: a stream of its own, so that
// its reads move no offset the file's other readers share. The engine's own
// probes come first and read the name, so a file one of them takes is
// opened no more to be probed. Null when it cannot be made.
VipsSource* streamOf(TProbe& probe)
{
    if (probe.source || probe.noSource)
        return probe.source;
    const int own = ::open(probe.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (own >= 0) {
        probe.source = vips_source_new_from_descriptor(own);
        ::close(own);
    }
    probe.noSource = !probe.source;
    return probe.source;
}

// Whether the load class of `nickname` of libvips' takes the probe's bytes.
bool takes(const char* nickname, const char* variant, TProbe& probe)
{
    const std::string sibling = std::string(nickname) + variant;
    const GType type = vips_type_find("VipsForeignLoad", sibling.c_str());
    if (!type)
        return false;
    auto* load = static_cast<VipsForeignLoadClass*>(g_type_class_ref(type));
    bool taken = false;
    if (std::strcmp(variant, "_source") == 0) {
        VipsSource* source = load->is_a_source ? streamOf(probe) : nullptr;
        taken = source && vips_source_rewind(source) == 0 && load->is_a_source(source);
    } else {
        taken = load->is_a_buffer && load->is_a_buffer(probe.head.data(), probe.head.size());
    }
    g_type_class_unref(load);
    return taken;
}

// Whether `load` takes the probe's file, as above.
bool probeTakes(VipsForeignLoadClass* load, TProbe& probe)
{
    const char* nickname = VIPS_OBJECT_CLASS(load)->nickname;
    // libvips' own format maps its file by name: its stream form takes only
    // a stream with a name, and its file form reads the magic of the name
    // it is given, the descriptor's path, and opens no other.
    if (isOwn(load) || std::strcmp(nickname, "vipsload") == 0)
        return load->is_a && load->is_a(probe.name.c_str());
    // A loader of libvips' with neither a stream nor a memory form (one that
    // looks for a header beside the file by name) is never taken.
    if (vips_type_find("VipsForeignLoad", (std::string(nickname) + "_source").c_str()))
        return takes(nickname, "_source", probe);
    return takes(nickname, "_buffer", probe);
}

// Whether `load` is one of the readers a source may reach unnamed: the
// engine's own, and libvips' built-in readers of its own VIPS format and of
// PPM, which the engine takes as sources. Any other loader of the library or
// its modules (ImageMagick's, the SVG renderer's, the whole-slide reader's)
// would read what the engine never meant to: an SVG's pictures by name, a
// delegate program started on a dropper's bytes.
bool readsSources(VipsForeignLoadClass* load)
{
    const char* nickname = VIPS_OBJECT_CLASS(load)->nickname;
    return isOwn(load) || std::strcmp(nickname, "vipsload") == 0 || std::strcmp(nickname, "ppmload") == 0;
}

void* probeLoader(void* item, void* a, void*)
{
    auto* load = static_cast<VipsForeignLoadClass*>(item);
    const char* nickname = VIPS_OBJECT_CLASS(load)->nickname;
    if (vips_ispostfix(nickname, "_source") || vips_ispostfix(nickname, "_buffer") ||
        (VIPS_OPERATION_CLASS(load)->flags & VIPS_OPERATION_BLOCKED) || !readsSources(load))
        return nullptr;
    return probeTakes(load, *static_cast<TProbe*>(a)) ? load : nullptr;
}

void* probeFormat(void* item, void* a, void*)
{
    auto* format = static_cast<VipsFormatClass*>(item);
    const char* name = static_cast<const char*>(a);
    return isOwn(format) && format->is_a && format->is_a(name) ? format : nullptr;
}

// The bytes a memory form's probe looks at: far more than any signature.
constexpr size_t kHeadBytes = 4096;

// Runs `probe` on `file`'s probe; false when the file's bytes cannot be read.
template <class F> bool withProbe(const qelfolders::TReadFile& file, F&& run)
{
    if (!file.IsOpen())
        return false;
    TProbe probe;
    probe.name = file.DescriptorPath();
    probe.head.resize(size_t(std::min<uint64_t>(file.size(), kHeadBytes)));
    if (!probe.head.empty() && !file.ReadAt(0, probe.head.data(), probe.head.size()))
        return false;
    run(probe);
    if (probe.source)
        g_object_unref(probe.source);
    return !probe.noSource;
}

} // namespace

const char* LoaderOf(const qelfolders::TReadFile& file)
{
    // Probed once a descriptor: every loader of the library is asked.
    if (const char* kind = file.Kind())
        return kind == qelfolders::TReadFile::kNotTaken ? nullptr : kind;
    void* found = nullptr;
    const bool probed = withProbe(file, [&](TProbe& probe) {
        found = vips_foreign_map("VipsForeignLoad", probeLoader, &probe, nullptr);
    });
    const char* loader = probed && found ? VIPS_OBJECT_CLASS(found)->nickname : nullptr;
    // A probe that could not run (the file unreadable, no descriptor left)
    // says nothing of the file: the next one asks again.
    if (probed)
        file.SetKind(loader ? loader : qelfolders::TReadFile::kNotTaken);
    return loader;
}

void HoldOpen(VipsImage* image, const TFile& file)
{
    g_signal_connect(image, "postclose", G_CALLBACK(releaseFile), new TFile(file));
}

QelVImage LoadFile(const TFile& file, const std::string& loader, const std::vector<TLoadOption>& options,
                   VipsAccess access, const TReadStop& stop)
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
    const char* chosen = loader.empty() ? LoaderOf(*file) : loader.c_str();
    if (!chosen) {
        // No foreign loader takes it: an older format class of the engine's
        // own may.
        auto* format = options.empty() ? static_cast<VipsFormatClass*>(vips_format_map(
                                             probeFormat, const_cast<char*>(name.c_str()), nullptr))
                                       : nullptr;
        if (!format)
            unknown();
        vips_error_clear();
        QelVImage image;
        if (format->load(name.c_str(), image.image()) != 0)
            fail();
        HoldOpen(image.image(), file);
        return image;
    }
    if (!loader.empty()) {
        auto* named = reinterpret_cast<VipsForeignLoadClass*>(
            const_cast<VipsObjectClass*>(vips_class_find("VipsForeignLoad", chosen)));
        bool taken = false;
        if (named)
            withProbe(*file, [&](TProbe& probe) { taken = probeTakes(named, probe); });
        if (!taken)
            unknown();
    }
    VipsOperation* operation = vips_operation_new(chosen);
    if (!operation)
        fail();
    g_object_set(operation, "filename", name.c_str(), "access", access, nullptr);
    const bool stops = stop && takesOption(operation, "stop");
    if (stops)
        g_object_set(operation, "stop", const_cast<std::atomic<bool>*>(stop.get()), nullptr);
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
    if (stops)
        g_signal_connect(loaded, "postclose", G_CALLBACK(releaseStop), new TReadStop(stop));
    VipsImage* page = loaded;
    const bool pdf =
        std::strcmp(chosen, "qelpdfload") == 0 || std::strcmp(chosen, "VipsForeignLoadQelPdf") == 0;
    int stripped = 0;
    if (pdf)
        stripped = PageWithoutAlpha(loaded, &page);
    else
        g_object_ref(page);
    g_object_unref(loaded);
    if (stripped != 0)
        fail();
    QelVImage result;
    const int written = WriteStopGuarded(page, result.image(), stop);
    g_object_unref(page);
    if (written != 0)
        fail();
    return result;
}

} // namespace qelvips
