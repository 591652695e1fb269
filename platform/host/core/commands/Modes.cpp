// Mode and depth conversions, splitting and merging channels, inverting
// the targeted channels and applying a curves file. The pixel work is
// simple on purpose: colours go through the host's own conversions (sRGB,
// naive CMYK, luma gray), bitmaps are a threshold at the middle grey for
// every method, and curves are linear between their points.

#include "BitmapScreens.h"
#include "Commands.h"
#include "ColorConvert.h"
#include "EmbeddedProfile.h"
#include "PlaneOps.h"
#include "io/Curves.h"
#include "suites/Objects.h"

#include <algorithm>
#include <cmath>

namespace qelhost {

namespace {

// The colour-space number of a colour mode; -1 for the others.
int16_t spaceOf(ImageMode m)
{
    switch (m) {
    case ImageMode::RGB:
        return 0;
    case ImageMode::HSB:
        return 1;
    case ImageMode::CMYK:
        return 2;
    case ImageMode::Lab:
        return 3;
    case ImageMode::Gray:
        return 4;
    case ImageMode::HSL:
        return 5;
    // Bitmap, indexed, multichannel and duotone end here, and toColourMode uses the negative
    // number to refuse them.
    default:
        return -1;
    }
}

// The suite layout's sample index of component c of a space.
int sampleIndex(int16_t space, int c) { return space == 2 ? c : space == 4 ? 3 : c + 1; }

// Takes each pixel through RGB: the samples are scaled to 0..255, turned into a colour of the
// source space, into RGB, into the target space and back to the depth's range. The input needs a
// plane of w by h for each component of the source space. It is not changed, because the result is
// written to new planes.
std::vector<PlanePtr> convertPlanes(const std::vector<PlanePtr>& in, int16_t from, int16_t to, int32_t depth,
                                    int32_t w, int32_t h, int outCount)
{
    const double maxv = maxSample(depth);
    std::vector<PlanePtr> out;
    for (int c = 0; c < outCount; ++c)
        out.push_back(std::make_shared<Plane>(w, h, depth, 0));
    const int inCount = componentCount(from);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Slots that the source space does not use stay 0: RGB fills 1 to 3, gray only 3, and
            // CMYK all four.
            double s[4] = {0, 0, 0, 0};
            for (int c = 0; c < inCount; ++c)
                s[sampleIndex(from, c)] = in[size_t(c)]->sample(x, y) / maxv * 255.0;
            double t[4];
            toSamples(to, fromRGB(to, toRGB(from, fromSamples(from, s))), t);
            for (int c = 0; c < outCount; ++c)
                out[size_t(c)]->setSample(x, y, uint32_t(std::lround(t[sampleIndex(to, c)] / 255.0 * maxv)));
        }
    return out;
}

// Asks a throwaway document, so the count per mode is kept in one place, in modeChannelCount.
int32_t channelsOf(ImageMode m)
{
    Document probe;
    probe.mode = m;
    return probe.modeChannelCount();
}

// Must run after doc.mode is set, because the length of both lists follows from it. Every mode
// channel ends up visible and targeted and no alpha channel targeted.
void resetModeFlags(Document& doc)
{
    const size_t n = size_t(doc.modeChannelCount());
    doc.modeVisible.assign(n, true);
    doc.modeTargeted.assign(n, true);
    for (AlphaChannel& a : doc.alphas)
        a.targeted = false;
}

void toColourMode(Host& h, Document& doc, ImageMode to)
{
    const int16_t from = spaceOf(doc.mode), dst = spaceOf(to);
    if (doc.mode == ImageMode::Multichannel) {
        // The first channel becomes the gray of the document; the others stay.
        if (to != ImageMode::Gray || doc.alphas.empty())
            throw HostError(kErrNotAvailable, "a multichannel document converts to gray only");
        // Copied before the erase, which destroys the element; the copy keeps the plane alive for
        // the new background.
        AlphaChannel first = doc.alphas.front();
        doc.alphas.erase(doc.alphas.begin());
        doc.mode = ImageMode::Gray;
        Layer bg;
        bg.id = doc.nextLayerId++;
        bg.name = "Background";
        bg.background = true;
        bg.planes = {first.plane};
        doc.layers = {std::move(bg)};
        doc.targetLayers = {doc.layers.front().id};
    } else {
        // Checked before any layer is touched, so a refused conversion leaves the document as it
        // was.
        if (from < 0 || dst < 0)
            throw HostError(kErrNotAvailable, "no conversion between these modes");
        const int outCount = channelsOf(to);
        // Only the colour planes are replaced. Transparency and masks do not depend on the colour
        // mode and stay, and layers that hold no pixels are passed over.
        for (Layer& l : doc.layers)
            if (l.section == LayerSection::Content && !l.planes.empty())
                l.planes = convertPlanes(l.planes, from, dst, doc.depth, doc.width, doc.height, outCount);
        doc.mode = to;
    }
    resetModeFlags(doc);
    // Only RGB and CMYK have a working profile; the other modes get an empty name. The old profile
    // data describes the former mode and has to go before the new profile is embedded.
    doc.profileName = to == ImageMode::RGB ? h.config().workingRGB : to == ImageMode::CMYK ? h.config().workingCMYK : "";
    doc.icc.clear();
    EmbedWorkingProfile(doc);
}

void toMultichannel(Document& doc)
{
    if (doc.mode == ImageMode::Multichannel)
        return;
    if (doc.mode == ImageMode::Bitmap || doc.mode == ImageMode::Indexed)
        throw HostError(kErrNotAvailable, "convert to gray first");
    // The mode channels become spot channels after the merged image; RGB
    // keeps its values as cyan, magenta and yellow ink (255 = no ink).
    std::vector<PlanePtr> planes = doc.mergedCopy();
    std::vector<AlphaChannel> channels;
    for (size_t c = 0; c < planes.size(); ++c) {
        AlphaChannel a;
        static const char* const cmy[] = {"Cyan", "Magenta", "Yellow"};
        a.name = doc.mode == ImageMode::RGB ? cmy[c] : doc.modeChannelName(int32_t(c));
        a.alphaID = doc.nextAlphaId++;
        a.colorIndicates = FourCC("Spot");
        a.opacity = 0;
        a.colorClass = FourCC("Grsc");
        a.color.put(FourCC("Gry "), Item::real(100));
        a.plane = planes[c];
        channels.push_back(std::move(a));
    }
    // The former alpha channels follow the new ones: in an RGB document with one alpha, channels 1
    // to 3 are the inks and the alpha is channel 4.
    for (AlphaChannel& a : doc.alphas)
        channels.push_back(std::move(a));
    doc.alphas = std::move(channels);
    doc.layers.clear();
    doc.targetLayers.clear();
    doc.mode = ImageMode::Multichannel;
    doc.profileName.clear();
    doc.icc.clear();
    resetModeFlags(doc);
    // Has to follow resetModeFlags, which clears the targeting of all alpha channels. Here they
    // are the only channels, so without this loop nothing would be targeted.
    for (AlphaChannel& a : doc.alphas)
        a.targeted = true;
}

// Checks mode, depth, resolution and method before changing anything. The result is a single
// background layer of 1 bit at the new resolution.
void toBitmap(Document& doc, const Descriptor& o)
{
    if (doc.mode != ImageMode::Gray || doc.depth != 8)
        throw HostError(kErrNotAvailable, "only 8-bit gray documents convert to bitmap");
    const double resolution = o.real(FourCC("Rslt")).value_or(doc.resolution);
    if (!(resolution > 0) || resolution > 100000)
        throw HostError(kErrParam, "bad bitmap resolution");
    const uint32_t method = o.enumerated(FourCC("Mthd")) ? o.enumerated(FourCC("Mthd"))->value : FourCC("Thrh");
    if (method != FourCC("Thrh") && method != FourCC("PtnD") && method != FourCC("DfnD") && method != FourCC("HlfS"))
        throw HostError(kErrParam, "unknown bitmap method");
    // The size follows the resolution, so the printed size stays the same: 1000 pixels at 300 per
    // inch become 500 at 150. The lower limit of 1 keeps a tiny image from vanishing.
    const double ratio = resolution / doc.resolution;
    const int32_t w = std::max(1, int32_t(std::lround(doc.width * ratio)));
    const int32_t hgt = std::max(1, int32_t(std::lround(doc.height * ratio)));
    std::vector<PlanePtr> merged = doc.merged();
    // Resampling is skipped when the size does not change, which keeps the gray values exact.
    PlanePtr gray = w == doc.width && hgt == doc.height ? merged.front() : resample(*merged.front(), w, hgt);
    // The halftone screen's frequency (lines per inch), angle and dot shape.
    ScreenSettings screen;
    screen.resolution = resolution;
    // A key that is absent keeps the default that ScreenSettings came with.
    screen.frequency = o.real(FourCC("Frqn")).value_or(screen.frequency);
    screen.angle = o.real(FourCC("Angl")).value_or(screen.angle);
    if (const auto shape = o.enumerated(FourCC("Shp ")))
        screen.shape = shape->value;
    PlanePtr bits = ScreenToBitmap(*gray, method, screen); // 1 is black
    Layer bg;
    bg.id = doc.nextLayerId++;
    bg.name = "Background";
    bg.background = true;
    bg.planes = {bits};
    doc.layers = {std::move(bg)};
    doc.targetLayers = {doc.layers.front().id};
    doc.alphas.clear(); // bitmaps hold no extra channels
    // The selection is a plane of the old canvas size and would no longer fit.
    doc.selection.reset();
    doc.width = w, doc.height = hgt, doc.resolution = resolution, doc.depth = 1, doc.mode = ImageMode::Bitmap;
    resetModeFlags(doc);
}

// Averages each block of ratio by ratio bits into one gray pixel. With ratio 2 and one black bit
// among the four, the value is 255 * (1 - 1/4) = 191.25, stored as 191.
void bitmapToGray(Document& doc, const Descriptor& o)
{
    const int32_t ratio = o.integer(FourCC("Rt  ")).value_or(1);
    if (ratio < 1 || ratio > 16)
        throw HostError(kErrParam, "bad size ratio");
    const Plane& bits = *doc.layers.front().planes.front();
    // The division drops a remainder: 101 pixels at ratio 2 give 50, and the last column is not
    // read.
    const int32_t w = std::max(1, doc.width / ratio), hgt = std::max(1, doc.height / ratio);
    auto gray = std::make_shared<Plane>(w, hgt, 8, 0);
    for (int32_t y = 0; y < hgt; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t ink = 0;
            for (int32_t j = 0; j < ratio; ++j)
                for (int32_t i = 0; i < ratio; ++i)
                    ink += bits.sample(std::min(x * ratio + i, doc.width - 1), std::min(y * ratio + j, doc.height - 1));
            gray->setSample(x, y, uint32_t(std::lround(255.0 * (1.0 - double(ink) / (ratio * ratio)))));
        }
    // bits refers to the plane that this assignment lets go of, so it has to wait until the loops
    // are done.
    doc.layers.front().planes = {gray};
    // The resolution shrinks with the pixel count, which keeps the printed size.
    doc.width = w, doc.height = hgt, doc.resolution /= ratio, doc.depth = 8, doc.mode = ImageMode::Gray;
    resetModeFlags(doc);
}

// The mode is checked before the depths are compared, so a bitmap or indexed document is refused
// rather than quietly accepted.
void convertDepth(Document& doc, int32_t depth)
{
    if (depth != 8 && depth != 16)
        throw HostError(kErrParam, "depths 8 and 16 only");
    if (doc.mode == ImageMode::Bitmap || doc.mode == ImageMode::Indexed)
        throw HostError(kErrNotAvailable, "this mode keeps its depth");
    if (depth == doc.depth)
        return;
    // All planes change together with doc.depth, since code such as mapTargeted scales its samples
    // by the document's depth.
    forEachPlane(doc, [&](PlanePtr& p) { p = redepth(*p, depth); });
    doc.depth = depth;
}

// Channel numbers start at 1 and run through the mode channels and then the alphas. In an RGB
// document the second alpha is 3 + 1 + 1 = 5.
std::vector<int32_t> targetedChannels(const Document& doc)
{
    std::vector<int32_t> out;
    for (size_t c = 0; c < doc.modeTargeted.size(); ++c)
        if (doc.modeTargeted[c])
            out.push_back(int32_t(c) + 1);
    for (size_t a = 0; a < doc.alphas.size(); ++a)
        if (doc.alphas[a].targeted)
            out.push_back(doc.modeChannelCount() + int32_t(a) + 1);
    return out;
}

// Applies f to every sample of each targeted channel, in place. f gets the channel number and the
// value scaled to 0..1, and must answer within 0..1: the result is scaled back and converted to an
// unsigned number with no limit applied.
template <class F> void mapTargeted(Document& doc, F&& f)
{
    const double maxv = maxSample(doc.depth);
    const std::vector<int32_t> channels = targetedChannels(doc);
    // Without a target nothing would change, so the command is refused rather than reported as
    // done.
    if (channels.empty())
        throw HostError(kErrNotAvailable, "no channel is targeted");
    for (int32_t index : channels) {
        PlanePtr p = doc.channelPlane(index);
        if (!p)
            throw HostError(kErrNotAvailable, "the target has no pixels");
        if (p->depth == 1)
            throw HostError(kErrNotAvailable, "bitmaps are not adjusted");
        for (int32_t y = 0; y < p->height; ++y)
            for (int32_t x = 0; x < p->width; ++x)
                p->setSample(x, y, uint32_t(std::lround(f(index, p->sample(x, y) / maxv) * maxv)));
    }
    doc.dirty = true;
}

} // namespace

Reply convertMode(Host& h, const Descriptor& d)
{
    Document& doc = h.requireTarget();
    // 'Dpth' comes first: when it is present only the depth changes, and 'T   ' is not looked at.
    if (const auto depth = d.integer(FourCC("Dpth"))) {
        convertDepth(doc, *depth);
        doc.dirty = true;
        return std::nullopt;
    }
    const Item* to = d.find(FourCC("T   "));
    if (!to)
        throw HostError(kErrKeyMissing, "'CnvM' needs 'T   ' or 'Dpth'");
    // The object form can carry settings such as resolution, method or size ratio. The class form
    // further down passes an empty descriptor, so the defaults apply.
    if (const auto* o = std::get_if<ObjectValue>(&to->value)) {
        if (o->cls == FourCC("BtmM"))
            toBitmap(doc, *o->descriptor);
        else if (o->cls == FourCC("Grys") && doc.mode == ImageMode::Bitmap)
            bitmapToGray(doc, *o->descriptor);
        else if (const auto m = modeFromClass(o->cls); m && *m != ImageMode::Bitmap && *m != ImageMode::Indexed)
            *m == ImageMode::Multichannel ? toMultichannel(doc) : toColourMode(h, doc, *m);
        else
            throw HostError(kErrNotAvailable, "no conversion to " + fourCCText(o->cls));
    } else if (to->type == FourCC("type") || to->type == FourCC("GlbC")) {
        const auto cls = d.classValue(FourCC("T   "));
        const auto m = modeFromClass(*cls);
        if (!m || *m == ImageMode::Indexed)
            throw HostError(kErrNotAvailable, "no conversion to " + fourCCText(*cls));
        // Asking for the present mode is no error, and returning here leaves the document's dirty
        // mark alone.
        if (*m == doc.mode)
            return std::nullopt;
        if (*m == ImageMode::Bitmap)
            toBitmap(doc, Descriptor{});
        else if (doc.mode == ImageMode::Bitmap) {
            if (*m != ImageMode::Gray)
                throw HostError(kErrNotAvailable, "bitmaps convert to gray only");
            bitmapToGray(doc, Descriptor{});
        } else if (*m == ImageMode::Multichannel)
            toMultichannel(doc);
        else
            toColourMode(h, doc, *m);
    } else {
        throw HostError(kErrWrongType, "'T   ' is a class or an object");
    }
    doc.dirty = true;
    return std::nullopt;
}

Reply splitChannels(Host& h, const Descriptor&)
{
    Document& src = h.requireTarget();
    if (src.mode == ImageMode::Bitmap || src.mode == ImageMode::Indexed)
        throw HostError(kErrNotAvailable, "this mode is not split");
    // A multichannel document may be split even with a single channel.
    if (src.channelCount() < 2 && src.mode != ImageMode::Multichannel)
        throw HostError(kErrNotAvailable, "one channel is not split");
    // One gray document per channel: the merged mode channels, then the
    // alpha and spot channels; each named after the document and the channel.
    std::vector<std::pair<std::string, PlanePtr>> parts;
    const std::vector<PlanePtr> merged = src.mergedCopy();
    for (size_t c = 0; c < merged.size(); ++c)
        parts.emplace_back(src.modeChannelName(int32_t(c)), merged[c]);
    // Alpha planes are copied, so the new documents share no pixels with the source.
    for (const AlphaChannel& a : src.alphas)
        parts.emplace_back(a.name, std::make_shared<Plane>(*a.plane));
    // src is not to be used after it is closed, so all that the new documents need is copied out
    // first.
    const std::string title = src.title;
    const int32_t w = src.width, ht = src.height, depth = src.depth;
    const double res = src.resolution;
    h.close(src.id);
    for (auto& [name, plane] : parts) {
        Document& doc = h.newDocument(title + "_" + name, ImageMode::Gray, depth, w, ht, res);
        // The plane replaces the pixels of the layer that newDocument made; size and depth match
        // because both come from the source.
        doc.layers.front().planes = {plane};
        doc.dirty = true;
    }
    return std::nullopt;
}

// Builds one document from several flat gray ones, and the order of the list becomes the order of
// the channels. All sources are checked and the new document is complete before the first source
// is closed, so an error leaves them open.
Reply mergeChannels(Host& h, const Descriptor& d)
{
    const List* sources = d.list(FourCC("null"));
    if (!sources || sources->items.empty())
        throw HostError(kErrKeyMissing, "'MrgC' needs the list of documents under 'null'");
    const auto md = d.enumerated(FourCC("Md  "));
    const uint32_t mode = md ? md->value : FourCC("Mlth");
    std::vector<Document*> docs;
    for (const Item& it : sources->items) {
        const auto* r = std::get_if<std::shared_ptr<const Reference>>(&it.value);
        if (!r)
            throw HostError(kErrWrongType, "'MrgC' lists references");
        Document& doc = resolveDocument(h, **r, 0);
        if (doc.mode != ImageMode::Gray || doc.layers.size() != 1 || !doc.alphas.empty())
            throw HostError(kErrNotAvailable, "only flat gray documents merge");
        // A repeated document is refused; the sources are compared by address, so two references
        // of different form to the same document are still caught.
        if (std::find(docs.begin(), docs.end(), &doc) != docs.end())
            throw HostError(kErrParam, "a document is listed twice");
        // The first document sets the size and depth that the others must match, since the planes
        // end up in one document.
        if (!docs.empty() && (doc.width != docs[0]->width || doc.height != docs[0]->height || doc.depth != docs[0]->depth))
            throw HostError(kErrNotAvailable, "merged documents share size and depth");
        docs.push_back(&doc);
    }
    ImageMode target;
    switch (mode) {
    case FourCC("Mlth"):
        target = ImageMode::Multichannel;
        break;
    case FourCC("RGBC"):
        target = ImageMode::RGB;
        break;
    case FourCC("ECMY"):
        target = ImageMode::CMYK;
        break;
    case FourCC("LbCl"):
        target = ImageMode::Lab;
        break;
    default:
        throw HostError(kErrNotAvailable, "no merge into " + fourCCText(mode));
    }
    // RGB needs exactly three documents, for example, while multichannel takes any number from one
    // up.
    if (target != ImageMode::Multichannel && int32_t(docs.size()) != channelsOf(target))
        throw HostError(kErrParam, "the mode needs as many documents as channels");
    const Document& first = *docs.front();
    auto made = std::make_unique<Document>();
    made->title = "Untitled-" + std::to_string(h.documents().size() + 1);
    made->width = first.width, made->height = first.height, made->depth = first.depth;
    made->resolution = first.resolution, made->mode = target;
    if (target == ImageMode::Multichannel) {
        for (Document* doc : docs) {
            // The plane is copied rather than shared, so the new document does not depend on the
            // sources, which are closed below.
            AlphaChannel a = made->newAlphaChannel(std::make_shared<Plane>(*doc->layers.front().planes.front()));
            a.targeted = true;
            made->alphas.push_back(std::move(a));
        }
    } else {
        Layer bg;
        bg.id = made->nextLayerId++;
        bg.name = "Background";
        bg.background = true;
        for (Document* doc : docs)
            bg.planes.push_back(std::make_shared<Plane>(*doc->layers.front().planes.front()));
        made->layers.push_back(std::move(bg));
        made->targetLayers = {made->layers.front().id};
        made->profileName = target == ImageMode::RGB ? h.config().workingRGB
                            : target == ImageMode::CMYK ? h.config().workingCMYK : "";
        EmbedWorkingProfile(*made);
    }
    // The flags are set here and not through resetModeFlags, which would take away the targeting
    // just given to the alpha channels.
    made->modeVisible.assign(size_t(made->modeChannelCount()), true);
    made->modeTargeted.assign(size_t(made->modeChannelCount()), true);
    made->dirty = true;
    // The ids are gathered first because closing a document may leave the pointers in docs
    // dangling.
    std::vector<uint32_t> ids;
    for (Document* doc : docs)
        ids.push_back(doc->id);
    for (uint32_t id : ids)
        h.close(id);
    // The host takes the new document only now, and made is empty afterwards.
    h.adopt(std::move(made));
    return std::nullopt;
}

Reply invertChannels(Host& h, const Descriptor&)
{
    // On the 0..1 scale the inverse is 1 - v, so an 8-bit sample of 200 becomes 55, and the same
    // function serves 16 bits.
    mapTargeted(h.requireTarget(), [](int32_t, double v) { return 1.0 - v; });
    return std::nullopt;
}

// Reads the curves as lookup tables for the document's depth and runs them over the targeted
// channels through mapTargeted. The tables are loaded first, so an unreadable alias stops the
// command before a pixel changes.
Reply applyCurves(Host& h, const Descriptor& d)
{
    Document& doc = h.requireTarget();
    const Item* usng = d.find(FourCC("Usng"));
    const auto* bytes = usng && usng->type == FourCC("alis") ? std::get_if<std::string>(&usng->value) : nullptr;
    if (!bytes)
        throw HostError(kErrKeyMissing, "'Crvs' needs the curves file as an alias under 'Usng'");
    const std::vector<std::vector<int>> tables = curveTables(aliasPath(*bytes), doc.depth);
    // The first curve acts on every targeted channel; a curve of its own
    // follows for each mode channel that has one.
    const int32_t modes = doc.modeChannelCount();
    // Turns a value into a table index and the entry back into 0..1. With 256 entries, 0.5 gives
    // 127.5, which rounds to index 128, and the entry is divided by 255. The final clamp keeps the
    // range that mapTargeted needs.
    auto at = [&](const std::vector<int>& t, double v) {
        const size_t i = size_t(std::lround(std::clamp(v, 0.0, 1.0) * double(t.size() - 1)));
        return std::clamp(double(t[i]) / double(t.size() - 1), 0.0, 1.0);
    };
    mapTargeted(doc, [&](int32_t index, double v) {
        double out = at(tables.front(), v);
        // The channel's own curve works on the result of the first one, not on the original value.
        // Table 0 is the shared curve, so mode channel 1 uses table 1. Alpha channels have numbers
        // above modes and get the shared curve alone.
        if (index <= modes && size_t(index) < tables.size())
            out = at(tables[size_t(index)], out);
        return out;
    });
    return std::nullopt;
}

} // namespace qelhost
