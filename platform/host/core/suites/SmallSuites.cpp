// The small suites: the browser (journaled, never opened), aliases, the
// plug-ins suite and the user-interface hooks.

#include "../AbortTest.h"
#include "../PortDrawing.h"
#include "Objects.h"
#include "Suites.h"
#include "../plugins/Bundle.h"

#include "qelsdk/SPFileSpec.h"

#include <cstring>

namespace qelhost {

namespace {

// The address goes into the journal and nothing else happens. Null is refused first, because
// appending a null char pointer to a std::string is undefined.
SPErr BrowseUrl(const char* url)
{
    return guarded([&](Host& h) {
        if (!url)
            throw HostError(kErrParam, "null address");
        h.journal().add(std::string("browse ") + url);
    });
}

SPErr NewAliasFromFileRef(const FSRef* file, Handle* alias)
{
    return guarded([&](Host& h) {
        requireOut(file);
        requireOut(alias);
        char path[4096];
        // A path longer than the buffer has no second attempt; any nonzero answer ends the call as
        // file not found.
        if (qelhost_FileSpecPath(file, path, sizeof path) != 0)
            throw HostError(kErrFileNotFound, "unknown file reference");
        // The scripted refusal comes after the path lookup, so an unknown file still reports
        // kErrFileNotFound and the refusal's message can name the path.
        if (h.refuseAlias)
            throw HostError(*h.refuseAlias, std::string("no alias of ") + path + " is made");
        *alias = newHandle(h, aliasBytes(path), h.caller());
    });
}

SPErr GetPluginFileSpecification(SPPluginRef plugin, SPPlatformFileSpecification* file)
{
    return guarded([&](Host& h) {
        requireOut(file);
        // Zeroed before any lookup, so a caller that ignores a later error reads an empty
        // reference, not stale bytes.
        std::memset(file, 0, sizeof *file);
        Bundle* b = h.bundleOf(plugin);
        if (!b)
            throw HostError(kErrNoSuchObject, "no bundle for this plug-in");
        // Tested only once the bundle is known, since the message uses its folder; an unknown
        // plug-in gets kErrNoSuchObject whatever is set here.
        if (h.refusePluginFile)
            throw HostError(*h.refusePluginFile, "the file reference of " + b->folder + " is refused");
        if (h.unknownPluginFile)
            return; // a zeroed reference, which no path lookup answers
        if (const SPErr e = qelhost_FileSpecFromPath(b->folder.c_str(), file))
            throw HostError(e, "no file reference for " + b->folder);
    });
}

// Hands out a pointer into the bundle's manifest, not a copy, so it holds only while that name is
// unchanged. The output is set to an empty text first, so a failed lookup still leaves a readable
// string.
SPErr GetPluginName(SPPluginRef plugin, const char** name)
{
    return guarded([&](Host& h) {
        requireOut(name);
        *name = "";
        Bundle* b = h.bundleOf(plugin);
        if (!b)
            throw HostError(kErrNoSuchObject, "no bundle for this plug-in");
        *name = b->manifest.name.c_str();
    });
}

SPErr ProcessEvent(void*) { return 0; }

// The request is journaled, but the answer is 0 every time, so callers get no window to draw on or
// parent to.
intptr_t MainAppWindow()
{
    guarded([&](Host& h) { h.journal().add("main window"); });
    return 0;
}

SPErr SetCursor(const char* name)
{
    return guarded([&](Host& h) {
        if (!name)
            throw HostError(kErrParam, "null cursor");
        h.cursor = name;
        h.journal().add(std::string("cursor ") + name);
    });
}

uint32 TickCount()
{
    // The starting 0 is what the caller gets if the guarded body fails, as this signature has no
    // room for an error code.
    uint32 t = 0;
    guarded([&](Host& h) { t = h.ticks; });
    return t;
}

SPErr UIGetPluginName(SPPluginRef plugin, ASZString* name)
{
    return guarded([&](Host& h) {
        requireOut(name);
        // Unlike GetPluginName, an unknown plug-in is no error here: the name falls back to the
        // host's current caller. Each call makes a new string object.
        const Bundle* b = h.bundleOf(plugin);
        *name = newZString(h, utf16FromUtf8(b ? b->manifest.name : h.caller()));
    });
}

SPErr DisplayPixels(const PSPixelMap* map, const VRect* src, int32 row, int32 col, void* port);

// Each call uses up one scripted answer, so polling has an effect. With the script {false, true}
// the calls give 0, then 1, then 0 from there on.
Boolean TestAbort()
{
    Boolean abort = 0;
    guarded([&](Host& h) { abort = takeAbortAnswer(h) ? 1 : 0; });
    return abort;
}

// Draws the pixel map's part into the host's last displayed image, as RGB,
// and into the caller's drawing port when it gives one.
SPErr DisplayPixels(const PSPixelMap* map, const VRect* src, int32 row, int32 col, void* port)
{
    return guarded([&](Host& h) {
        requireOut(map);
        requireOut(src);
        if (!map->baseAddr)
            throw HostError(kErrParam, "no pixels");
        const VRect& b = map->bounds;
        // Clips the requested part to the map's bounds so no read leaves the pixels. Bounds rows 0
        // to 10 and source rows 5 to 20 give rows 5 to 10, a height of 5.
        const VRect r{std::max(src->top, b.top), std::max(src->left, b.left), std::min(src->bottom, b.bottom),
                      std::min(src->right, b.right)};
        // Rectangles that do not meet give a negative difference; clamping to 0 makes an empty
        // image, where the size_t casts below would otherwise turn it into a huge allocation.
        const int32_t w = std::max(0, r.right - r.left), ht = std::max(0, r.bottom - r.top);
        DisplayedImage out;
        out.width = w;
        out.height = ht;
        out.row = row;
        out.col = col;
        out.rgb.assign(size_t(w) * size_t(ht) * 3, 0);
        const auto* base = static_cast<const uint8_t*>(map->baseAddr);
        for (int32_t y = 0; y < ht; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Offsets count from the bounds' corner, not from 0: with b.top 100, r.top 102 and
                // y 1, the pixel lies in the map's row 3.
                const uint8_t* p = base + ptrdiff_t(r.top + y - b.top) * map->rowBytes +
                                   ptrdiff_t(r.left + x - b.left) * map->colBytes;
                uint8_t rgb[3];
                switch (map->imageMode) {
                case 1: // gray
                    rgb[0] = rgb[1] = rgb[2] = p[0];
                    break;
                case 4: { // CMYK, 255 = no ink
                    // The fourth plane scales the other three. As 255 means no ink, 255 leaves a
                    // channel unchanged and 0 makes it black; a channel of 128 with k 128 gives
                    // 16384 / 255 = 64.
                    const int k = p[3 * map->planeBytes];
                    for (int c = 0; c < 3; ++c)
                        rgb[c] = uint8_t(p[c * map->planeBytes] * k / 255);
                    break;
                }
                // Any other mode lands here too, so its map must have three readable planes.
                default: // RGB
                    for (int c = 0; c < 3; ++c)
                        rgb[c] = p[c * map->planeBytes];
                }
                // The output is packed without row padding: at width 4, the pixel x 2, y 1 starts
                // at byte (4 + 2) * 3 = 18.
                std::memcpy(&out.rgb[(size_t(y) * size_t(w) + size_t(x)) * 3], rgb, 3);
            }
        if (port)
            paintIntoPort(port, out);
        // Moved only after the port has been painted from it. The observer then sees the stored
        // image, and the journal line uses w and ht, as out no longer holds the pixels.
        h.displayed = std::move(out);
        if (h.displayObserver)
            h.displayObserver(h.displayed);
        h.journal().add("display " + std::to_string(w) + "x" + std::to_string(ht) + (port ? " in port" : ""));
    });
}

} // namespace

PSGetFileListSuite4* getFileListSuite()
{
    static PSGetFileListSuite4 suite = {BrowseUrl};
    return &suite;
}

PSAliasSuite* aliasSuite()
{
    static PSAliasSuite suite = {NewAliasFromFileRef};
    return &suite;
}

SPPluginsSuite* pluginsSuite()
{
    static SPPluginsSuite suite = {GetPluginFileSpecification, GetPluginName};
    return &suite;
}

PSUIHooksSuite1* uiHooksSuite()
{
    // Filled by position, so the order must match the struct's fields.
    static PSUIHooksSuite1 suite = {ProcessEvent,    MainAppWindow, SetCursor, TickCount,
                                    UIGetPluginName, DisplayPixels, TestAbort};
    return &suite;
}

// Takes the next answer off the front of the script; an empty script means no abort. It stands
// outside the unnamed namespace so that other host code can draw on the same script as TestAbort.
bool takeAbortAnswer(Host& h)
{
    if (h.abortScript.empty())
        return false;
    const bool abort = h.abortScript.front();
    h.abortScript.erase(h.abortScript.begin());
    return abort;
}

} // namespace qelhost
