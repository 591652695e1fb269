// The "QHD1" container ("QHD2" with group markers): a header (size, resolution, mode, depth, title,
// path), then the layers, alpha channels, selection, resources, image
// resources, XMP, ICC, profile name, guides, paths, ruler origin, palette
// and target state. Planes travel as their bytes; the reader checks every
// size against the header before it makes a plane. Every flag, and the byte
// that says whether a plane follows, is 0 or 1, and the image resources come
// once each, by increasing id as the writer lists them: anything else would
// read as a document that writes back as other bytes, so it is refused.

#include "../ByteStream.h"
#include "../LargePages.h"
#include "DocumentIO.h"

#include "QelSafeSave.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace qelhost {

namespace {

// Turns a Document into one byte string and back, and saves and opens that string as a file. The
// fields carry no tags, so the order in which qhdBytes writes them is the format, and
// documentFromQhd must take them in the same order and widths; a change to one needs the same
// change in the other. The reader works forward through what it already knows: plane sizes and
// channel counts are checked against the header, and target ids against the layers read before
// them. saveQhd and openQhd handle the whole container in memory at once.
constexpr char kMagic[] = "QHD1";
// The same with each layer's place in the group structure after its kind;
// written only for documents with groups, so the others stay "QHD1".
constexpr char kMagicGroups[] = "QHD2";
constexpr int32_t kMaxSide = 300000;

// Both directions use one byte for a flag; taking any nonzero byte as true would let 2 be read and
// then written back as 1.
bool readFlag(ByteReader& r)
{
    const uint8_t v = r.u8();
    if (v > 1)
        r.fail("flag byte other than 0 or 1");
    return v != 0;
}

// A null plane is the single byte 0. Otherwise a 1 is followed by width, height, depth and the
// bare bytes, with no length before them: readPlane works the length out from the geometry, so
// p->bytes must hold exactly rowBytes() times height.
void writePlane(ByteWriter& w, const PlanePtr& p)
{
    w.u8(p ? 1 : 0);
    if (!p)
        return;
    w.u32(uint32_t(p->width));
    w.u32(uint32_t(p->height));
    w.u8(uint8_t(p->depth));
    w.raw(p->bytes.data(), p->bytes.size());
}

// Returns null for an absent plane, so callers that need one must test for it. The size must equal
// the document's, but the depth may be 1, 8 or 16 here; whether it suits the document is left to
// the caller.
PlanePtr readPlane(ByteReader& r, int32_t width, int32_t height)
{
    if (!readFlag(r))
        return nullptr;
    const int32_t w = int32_t(r.u32()), h = int32_t(r.u32());
    const int32_t depth = r.u8();
    if (w != width || h != height || (depth != 1 && depth != 8 && depth != 16))
        r.fail("plane of another size or depth");
    auto p = std::make_shared<Plane>();
    p->width = w;
    p->height = h;
    p->depth = depth;
    // The length comes from the geometry just checked, not from a field of the file, and is asked
    // for before any memory is reserved for the plane.
    const size_t n = p->rowBytes() * size_t(h);
    r.need(n);
    const std::string bytes = r.raw(n);
    reserveLargePages(p->bytes, n);
    p->bytes.assign(bytes.begin(), bytes.end());
    p->touch();
    return p;
}

} // namespace

std::string qhdBytes(const Document& doc)
{
    ByteWriter w;
    // One layer that is not plain content is enough to choose the second form, and then every
    // layer, content or not, gets a section byte.
    const bool groups = std::any_of(doc.layers.begin(), doc.layers.end(),
                                    [](const Layer& l) { return l.section != LayerSection::Content; });
    w.raw(groups ? kMagicGroups : kMagic, 4);
    w.u32(uint32_t(doc.width));
    w.u32(uint32_t(doc.height));
    w.f64(doc.resolution);
    w.u32(uint32_t(doc.mode));
    w.u8(uint8_t(doc.depth));
    w.bytes(doc.title);
    w.bytes(doc.path);
    w.bytes(doc.palette);
    // The id counters are saved too, so that ids handed out after reopening do not meet those
    // already in the document.
    w.u32(doc.nextLayerId);
    w.u32(doc.nextAlphaId);
    w.u32(uint32_t(doc.layers.size()));
    for (const Layer& l : doc.layers) {
        w.u32(l.id);
        w.bytes(l.name);
        // This order is part of the format; the reader's array of pointers lists the same eleven
        // members in the same order.
        const bool flags[] = {l.background, l.visible, l.protectTransparency, l.protectPosition, l.protectComposite,
                              l.protectAll, l.hasUserMask, l.userMaskEnabled, l.userMaskLinked, l.hasVectorMask,
                              l.hasFilterMask};
        for (bool f : flags)
            w.u8(f ? 1 : 0);
        // Signed values go out as their unsigned bit pattern and are cast back on reading: -1
        // travels as 4294967295 and returns as -1.
        w.u32(uint32_t(l.kind));
        if (groups)
            w.u8(uint8_t(l.section));
        w.u32(uint32_t(l.planes.size()));
        for (const PlanePtr& p : l.planes)
            writePlane(w, p);
        writePlane(w, l.transparency);
        writePlane(w, l.userMask);
        w.u32(uint32_t(l.linked.size()));
        for (uint32_t id : l.linked)
            w.u32(id);
    }
    w.u32(uint32_t(doc.alphas.size()));
    for (const AlphaChannel& a : doc.alphas) {
        w.bytes(a.name);
        w.u32(a.alphaID);
        w.u8(a.visible ? 1 : 0);
        w.u8(a.targeted ? 1 : 0);
        w.u32(a.colorIndicates);
        w.u32(uint32_t(a.opacity));
        w.u32(a.colorClass);
        w.bytes(toBinary(a.color));
        writePlane(w, a.plane);
    }
    // No count is written for these two lists. The reader takes modeChannelCount() flags for each,
    // so both must hold exactly one entry per mode channel, or everything after them shifts.
    for (bool v : doc.modeVisible)
        w.u8(v ? 1 : 0);
    for (bool t : doc.modeTargeted)
        w.u8(t ? 1 : 0);
    writePlane(w, doc.selection);
    w.u32(uint32_t(doc.resources.size()));
    for (const auto& [type, blocks] : doc.resources) {
        w.u32(type);
        w.u32(uint32_t(blocks.size()));
        for (const std::string& b : blocks)
            w.bytes(b);
    }
    w.u32(uint32_t(doc.imageResources.size()));
    for (const auto& [id, b] : doc.imageResources) {
        w.u16(uint16_t(id));
        w.bytes(b);
    }
    w.bytes(doc.xmp);
    w.bytes(doc.icc);
    w.bytes(doc.profileName);
    w.u32(uint32_t(doc.guides.size()));
    for (const Guide& g : doc.guides) {
        w.f64(g.position);
        w.u8(g.vertical ? 1 : 0);
    }
    w.u32(uint32_t(doc.paths.size()));
    for (const DocPath& p : doc.paths) {
        w.bytes(p.name);
        w.u32(uint32_t(p.subpaths.size()));
        for (const auto& sub : p.subpaths) {
            w.u32(uint32_t(sub.size()));
            for (const PathPoint& pt : sub) {
                w.f64(pt.h);
                w.f64(pt.v);
            }
        }
    }
    w.u32(uint32_t(doc.rulerOriginH));
    w.u32(uint32_t(doc.rulerOriginV));
    w.u32(uint32_t(doc.targetLayers.size()));
    for (uint32_t id : doc.targetLayers)
        w.u32(id);
    return w.out;
}

// Builds the document step by step and returns it only when the last byte has been accounted for.
// Values that select an enumerator, such as the mode and the layer section, are range-checked
// before the cast.
std::unique_ptr<Document> documentFromQhd(const std::string& bytes)
{
    ByteReader r(bytes, "QHD container");
    const std::string magic = r.raw(4);
    const bool groups = magic == std::string(kMagicGroups, 4);
    if (!groups && magic != std::string(kMagic, 4))
        r.fail("not a QHD container");
    auto doc = std::make_unique<Document>();
    doc->width = int32_t(r.u32());
    doc->height = int32_t(r.u32());
    doc->resolution = r.f64();
    const uint32_t mode = r.u32();
    doc->depth = r.u8();
    // A width of 2^31 or more turns negative in the cast and fails the test against 1. Writing
    // !(resolution > 0) rather than resolution <= 0 also refuses NaN, for which every comparison
    // is false.
    if (doc->width < 1 || doc->height < 1 || doc->width > kMaxSide || doc->height > kMaxSide ||
        !(doc->resolution > 0) || doc->resolution > 1e6 || mode > 9 ||
        (doc->depth != 1 && doc->depth != 8 && doc->depth != 16))
        r.fail("bad header");
    doc->mode = ImageMode(mode);
    // The two conditions must agree: a Gray document of depth 1 and a Bitmap of depth 8 are both
    // refused.
    if ((doc->mode == ImageMode::Bitmap) != (doc->depth == 1))
        r.fail("bitmap documents have depth 1, and only they");
    doc->title = r.bytes();
    doc->path = r.bytes();
    doc->palette = r.bytes();
    doc->nextLayerId = r.u32();
    doc->nextAlphaId = r.u32();
    // Meaningful only now that the mode has been checked. It sets the number of planes in each
    // content layer and the length of the two flag lists further on.
    const int32_t modes = doc->modeChannelCount();
    const uint32_t layers = r.count(20);
    for (uint32_t i = 0; i < layers; ++i) {
        Layer l;
        l.id = r.u32();
        l.name = r.bytes();
        bool* flags[] = {&l.background, &l.visible, &l.protectTransparency, &l.protectPosition, &l.protectComposite,
                         &l.protectAll, &l.hasUserMask, &l.userMaskEnabled, &l.userMaskLinked, &l.hasVectorMask,
                         &l.hasFilterMask};
        for (bool* f : flags)
            *f = readFlag(r);
        l.kind = int32_t(r.u32());
        // A "QHD1" layer has no section byte and keeps the section a new Layer starts with.
        if (groups) {
            const uint8_t section = r.u8();
            if (section > uint8_t(LayerSection::End))
                r.fail("bad layer section");
            l.section = LayerSection(section);
        }
        // Group markers carry no pixels.
        const int32_t planes = l.section == LayerSection::Content ? modes : 0;
        // The stored count has just one valid value, already known from the section and the mode,
        // so it serves as a check and does not drive the loop.
        if (r.u32() != uint32_t(planes))
            r.fail("layer with another number of channels");
        for (int32_t c = 0; c < planes; ++c) {
            // Colour planes must be present and of the document's own depth. The transparency
            // below may differ in depth as long as it is not 1 bit, and the user mask may have any
            // depth readPlane takes.
            PlanePtr p = readPlane(r, doc->width, doc->height);
            if (!p || p->depth != doc->depth)
                r.fail("layer channel missing or of another depth");
            l.planes.push_back(std::move(p));
        }
        l.transparency = readPlane(r, doc->width, doc->height);
        l.userMask = readPlane(r, doc->width, doc->height);
        // Layers are stored bottom first, so index 0 is the one place a background may stand.
        if ((l.background && l.transparency) || (l.background && i != 0))
            r.fail("a background is the bottom layer and opaque");
        if (l.transparency && l.transparency->depth == 1)
            r.fail("bad transparency");
        const uint32_t linked = r.count(4);
        for (uint32_t k = 0; k < linked; ++k)
            l.linked.push_back(r.u32());
        // The lookup runs before this layer is added, so a hit means an earlier layer has the same
        // id. With nextLayerId 5, the ids 1 to 4 are accepted; 0 and 5 are not.
        if (doc->layerById(l.id) || l.id == 0 || l.id >= doc->nextLayerId)
            r.fail("bad layer id");
        doc->layers.push_back(std::move(l));
    }
    // The second form only for documents with groups, so every container has one form.
    if (groups && std::none_of(doc->layers.begin(), doc->layers.end(),
                               [](const Layer& l) { return l.section != LayerSection::Content; }))
        r.fail("a container of the second form without groups");
    if (doc->mode == ImageMode::Multichannel && !doc->layers.empty())
        r.fail("multichannel documents have no layers");
    const uint32_t alphas = r.count(20);
    for (uint32_t i = 0; i < alphas; ++i) {
        AlphaChannel a;
        a.name = r.bytes();
        a.alphaID = r.u32();
        a.visible = readFlag(r);
        a.targeted = readFlag(r);
        a.colorIndicates = r.u32();
        a.opacity = int32_t(r.u32());
        a.colorClass = r.u32();
        a.color = descriptorFromBinary(r.bytes());
        a.plane = readPlane(r, doc->width, doc->height);
        // The depth need not match the document's: a 1-bit bitmap document can still carry 8-bit
        // alpha channels.
        if (!a.plane || a.plane->depth == 1)
            r.fail("alpha channel without an 8 or 16-bit plane");
        doc->alphas.push_back(std::move(a));
    }
    // All the visible flags come first, then all the targeted ones; the two lists are not
    // interleaved.
    for (int32_t c = 0; c < modes; ++c)
        doc->modeVisible.push_back(readFlag(r));
    for (int32_t c = 0; c < modes; ++c)
        doc->modeTargeted.push_back(readFlag(r));
    doc->selection = readPlane(r, doc->width, doc->height);
    // Types and their blocks are appended as they come, so their order survives a round trip.
    const uint32_t types = r.count(8);
    for (uint32_t i = 0; i < types; ++i) {
        const uint32_t type = r.u32();
        const uint32_t n = r.count(4);
        if (n > 32767)
            r.fail("too many resources of one type");
        std::vector<std::string> blocks;
        for (uint32_t k = 0; k < n; ++k)
            blocks.push_back(r.bytes());
        doc->resources.emplace_back(type, std::move(blocks));
    }
    const uint32_t images = r.count(6);
    for (uint32_t i = 0; i < images; ++i) {
        const int16_t id = int16_t(r.u16());
        // The keys are sorted, so comparing with the largest one so far is enough: after id 1005,
        // both 1005 and 1000 are refused. Ids compare as signed 16-bit numbers, so negative ones
        // come before 0. The same rule makes the end the right insertion hint.
        if (!doc->imageResources.empty() && id <= doc->imageResources.rbegin()->first)
            r.fail(("image resource " + std::to_string(id) + " repeated or out of the order of ids").c_str());
        doc->imageResources.emplace_hint(doc->imageResources.end(), id, r.bytes());
    }
    doc->xmp = r.bytes();
    doc->icc = r.bytes();
    doc->profileName = r.bytes();
    // 9 is the size of one guide in the container: an f64 of 8 bytes and a flag byte. The 16 used
    // for path points is likewise two f64 values.
    const uint32_t guides = r.count(9);
    for (uint32_t i = 0; i < guides; ++i) {
        Guide g;
        g.position = r.f64();
        g.vertical = readFlag(r);
        doc->guides.push_back(g);
    }
    const uint32_t paths = r.count(8);
    for (uint32_t i = 0; i < paths; ++i) {
        DocPath p;
        p.name = r.bytes();
        const uint32_t subs = r.count(4);
        for (uint32_t k = 0; k < subs; ++k) {
            std::vector<PathPoint> points(r.count(16));
            for (PathPoint& pt : points) {
                pt.h = r.f64();
                pt.v = r.f64();
            }
            p.subpaths.push_back(std::move(points));
        }
        doc->paths.push_back(std::move(p));
    }
    doc->rulerOriginH = int32_t(r.u32());
    doc->rulerOriginV = int32_t(r.u32());
    const uint32_t targets = r.count(4);
    for (uint32_t i = 0; i < targets; ++i) {
        const uint32_t id = r.u32();
        // This can be checked on the spot because all layers are already in the document.
        if (!doc->layerById(id))
            r.fail("target of no layer");
        doc->targetLayers.push_back(id);
    }
    // Trailing bytes would be lost on the next save, so they are refused too.
    if (!r.atEnd())
        r.fail("bytes after the container");
    return doc;
}

// The container is complete in memory before SaveFile is called, so an exception while building it
// leaves the file at the path untouched. A nonzero result is reported as an errno value.
void saveQhd(const Document& doc, const std::string& path)
{
    const std::string bytes = qhdBytes(doc);
    const int err = qelfolders::SaveFile(path, bytes.data(), bytes.size());
    if (err)
        throw HostError(-36, "cannot write " + path + ": errno " + std::to_string(err));
}

std::unique_ptr<Document> openQhd(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw HostError(kErrFileNotFound, "cannot read " + path);
    std::ostringstream bytes;
    // An empty file leaves the string empty, and documentFromQhd then refuses it for want of the
    // magic.
    bytes << in.rdbuf();
    auto doc = documentFromQhd(bytes.str());
    // The path stored inside is the one the document had when it was written; a file since moved
    // or copied must answer to where it was opened.
    doc->path = path;
    return doc;
}

} // namespace qelhost
