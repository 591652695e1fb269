// The host's answers to Get: documents, the background, layers, channels,
// paths and the application. `PutProperty('Prpr', key)` first asks for that
// key only; a key the object does not have gives an empty reply.

#include "Resolve.h"

#include <cmath>

namespace qelhost {

namespace {

// Builds the full reply whichever key was asked for; runQuery() then picks the one key out of it.
Descriptor documentDescriptor(Host& h, Document& doc)
{
    StringIds& s = h.strings();
    Descriptor d;
    d.put(FourCC("DocI"), Item::integer(int32_t(doc.id)));
    d.put(FourCC("Ttl "), Item::text(doc.title));
    // With an empty path the key is left out, so asking for it alone gives an empty reply.
    // Otherwise the alias data is the four letters, a byte of value 1, then the path.
    if (!doc.path.empty())
        d.put(FourCC("FilR"), Item::alias(std::string("QALS") + char(1) + doc.path));
    d.put(FourCC("Rslt"), Item::unitFloat(FourCC("#Rsl"), doc.resolution));
    // Sizes in points: pixels x 72 / resolution.
    d.put(FourCC("Wdth"), Item::unitFloat(FourCC("#Rlt"), doc.width * 72.0 / doc.resolution));
    // 1500 pixels at a resolution of 300 give 1500 x 72 / 300 = 360 points. The resolution must
    // not be zero.
    d.put(FourCC("Hght"), Item::unitFloat(FourCC("#Rlt"), doc.height * 72.0 / doc.resolution));
    // A nonzero override in the configuration replaces the mode that would be derived from the
    // document; zero means no override.
    const uint32_t mode = h.config().modeReportOverride ? h.config().modeReportOverride : modeEnumeration(doc.mode);
    d.put(FourCC("Md  "), Item::enumerated(FourCC("ClrS"), mode));
    d.put(FourCC("Dpth"), Item::integer(doc.depth));
    d.put(FourCC("NmbO"), Item::integer(doc.channelCount()));
    // The background is not counted: three entries in the layer list, one of them the background,
    // give 2.
    d.put(FourCC("NmbL"), Item::integer(int32_t(doc.layers.size()) - (doc.background() ? 1 : 0)));
    d.put(FourCC("NmbP"), Item::integer(int32_t(doc.paths.size())));
    d.put(FourCC("IsDr"), Item::boolean(doc.dirty));
    List targets;
    for (uint32_t id : doc.targetLayers) {
        const int32_t pos = doc.layerPosition(id);
        // A target id that no longer matches a layer is skipped, so the list can be shorter than
        // targetLayers.
        if (pos < 0)
            continue;
        Reference r;
        // 'ItmI' - 1, which is the layer's position.
        r.elements.push_back({FourCC("Lyr "), formIndex, uint32_t(pos), 0, {}});
        targets.items.push_back(Item::reference(std::move(r)));
    }
    d.put(s.id("targetLayers"), Item::list(std::move(targets)));
    d.put(s.id("XMPMetadataAsUTF8"), Item::text(doc.xmp));
    return d;
}

Descriptor bounds(const Layer& l, const Document& doc)
{
    // The rectangle starts as the whole canvas, which is the answer for a layer without a
    // transparency plane. When coverage() answers false, all four sides become 0 instead of
    // keeping the canvas size.
    int32_t top = 0, left = 0, bottom = doc.height, right = doc.width;
    if (l.transparency && !l.transparency->coverage(top, left, bottom, right))
        top = left = bottom = right = 0;
    Descriptor b;
    b.put(FourCC("Top "), Item::unitFloat(FourCC("#Pxl"), top));
    b.put(FourCC("Left"), Item::unitFloat(FourCC("#Pxl"), left));
    b.put(FourCC("Btom"), Item::unitFloat(FourCC("#Pxl"), bottom));
    b.put(FourCC("Rght"), Item::unitFloat(FourCC("#Pxl"), right));
    return b;
}

Descriptor layerDescriptor(Host& h, Document& doc, Layer& l)
{
    StringIds& s = h.strings();
    Descriptor d;
    d.put(FourCC("Nm  "), Item::text(l.name));
    // One more than the position, with or without a background. This differs from the index
    // resolveLayer() takes when there is a background: the layer at position 2 then reports 3 here
    // but is reached by index 2.
    d.put(FourCC("ItmI"), Item::integer(doc.layerPosition(l.id) + 1));
    d.put(FourCC("Vsbl"), Item::boolean(l.visible));
    d.put(FourCC("LyrI"), Item::integer(int32_t(l.id)));
    d.put(FourCC("Bckg"), Item::boolean(l.background));
    // False both for a layer without a mask and for one whose mask is disabled; the separate
    // hasUserMask key tells the two apart.
    d.put(FourCC("UsrM"), Item::boolean(l.hasUserMask && l.userMaskEnabled));
    d.put(FourCC("Usrs"), Item::boolean(l.hasUserMask && l.userMaskLinked));
    // Anything that is neither a start nor an end is reported as content, ordinary layers
    // included.
    const char* section = l.section == LayerSection::Start ? "layerSectionStart"
                          : l.section == LayerSection::End ? "layerSectionEnd"
                                                           : "layerSectionContent";
    d.put(s.id("layerSection"), Item::enumerated(s.id("layerSectionType"), s.id(section)));
    d.put(s.id("layerKind"), Item::integer(l.kind));
    Descriptor locks;
    locks.put(s.id("protectTransparency"), Item::boolean(l.protectTransparency));
    locks.put(s.id("protectPosition"), Item::boolean(l.protectPosition));
    locks.put(s.id("protectComposite"), Item::boolean(l.protectComposite));
    locks.put(s.id("protectAll"), Item::boolean(l.protectAll));
    // The three mask flags are put in this object and again at the top level of the reply, so a
    // change to one place needs the same change in the other.
    locks.put(s.id("hasUserMask"), Item::boolean(l.hasUserMask));
    locks.put(s.id("hasVectorMask"), Item::boolean(l.hasVectorMask));
    locks.put(s.id("hasFilterMask"), Item::boolean(l.hasFilterMask));
    d.put(s.id("layerLocking"), Item::object(s.id("layerLocking"), std::move(locks)));
    d.put(s.id("hasUserMask"), Item::boolean(l.hasUserMask));
    d.put(s.id("hasVectorMask"), Item::boolean(l.hasVectorMask));
    d.put(s.id("hasFilterMask"), Item::boolean(l.hasFilterMask));
    d.put(s.id("bounds"), Item::object(FourCC("Rctn"), bounds(l, doc)));
    List linked;
    for (uint32_t id : l.linked)
        linked.items.push_back(Item::integer(int32_t(id)));
    d.put(FourCC("LnkL"), Item::list(std::move(linked)));
    return d;
}

// The index is 1-based over the mode channels followed by the alphas, and must be in range, as
// resolveChannel() returns it.
Descriptor channelDescriptor(Document& doc, int32_t index)
{
    Descriptor d;
    const int32_t modes = doc.modeChannelCount();
    // With three mode channels, index 2 reads mode entry 1 and index 5 reads alpha entry 5 - 3 - 1
    // = 1.
    if (index <= modes) {
        d.put(FourCC("ChnN"), Item::text(doc.modeChannelName(index - 1)));
        d.put(FourCC("ItmI"), Item::integer(index));
        d.put(FourCC("Vsbl"), Item::boolean(doc.modeVisible[size_t(index - 1)]));
        return d;
    }
    const AlphaChannel& a = doc.alphas[size_t(index - modes - 1)];
    d.put(FourCC("ChnN"), Item::text(a.name));
    d.put(FourCC("ItmI"), Item::integer(index));
    d.put(FourCC("Vsbl"), Item::boolean(a.visible));
    // Opacity, colour and what the colour indicates exist only for alphas, so a mode channel's
    // reply has no such object.
    Descriptor o;
    o.put(FourCC("Opct"), Item::integer(a.opacity));
    o.put(FourCC("ClrI"), Item::enumerated(FourCC("MskI"), a.colorIndicates));
    o.put(FourCC("Clr "), Item::object(a.colorClass, a.color));
    d.put(FourCC("AChn"), Item::object(FourCC("AChn"), std::move(o)));
    return d;
}

// Wraps the path in the nesting a reader expects to walk: contents, a list of components, the
// component's subpaths, each subpath's points, each point's anchor. All subpaths go into a single
// component. The 1-based index is range-checked by runQuery() before the call.
Descriptor pathDescriptor(Host& h, Document& doc, int32_t index)
{
    const DocPath& p = doc.paths[size_t(index - 1)];
    Descriptor d;
    d.put(FourCC("PthN"), Item::text(p.name));
    d.put(FourCC("ItmI"), Item::integer(index));
    List subpaths;
    for (const auto& sub : p.subpaths) {
        List points;
        for (const PathPoint& pt : sub) {
            Descriptor anchor;
            // In the unit the configuration asks: pixels, percent of the extent, or points.
            const uint32_t unit = h.config().pathUnit;
            // Percentages are taken of the extent passed in, so horizontal and vertical values
            // scale separately: 250 pixels across a width of 1000 give 25. In points at a
            // resolution of 144 the same 250 give 125. A unit that is neither of these two leaves
            // the value in pixels, though the item is still labelled with that unit.
            auto inUnit = [&](double pixels, int32_t extent) {
                if (unit == FourCC("#Prc"))
                    return pixels * 100.0 / extent;
                if (unit == FourCC("#Rlt"))
                    return pixels * 72.0 / doc.resolution;
                return pixels;
            };
            anchor.put(FourCC("Hrzn"), Item::unitFloat(unit, inUnit(pt.h, doc.width)));
            anchor.put(FourCC("Vrtc"), Item::unitFloat(unit, inUnit(pt.v, doc.height)));
            // The anchor is itself held in a list, here of one element, so a reader must take its
            // first entry.
            List anchors;
            anchors.items.push_back(Item::object(FourCC("Pnt "), std::move(anchor)));
            Descriptor point;
            point.put(FourCC("Anch"), Item::list(std::move(anchors)));
            points.items.push_back(Item::object(FourCC("Pthp"), std::move(point)));
        }
        Descriptor subpath;
        subpath.put(FourCC("Pts "), Item::list(std::move(points)));
        subpaths.items.push_back(Item::object(FourCC("Sbpl"), std::move(subpath)));
    }
    Descriptor component;
    component.put(FourCC("SbpL"), Item::list(std::move(subpaths)));
    List components;
    components.items.push_back(Item::object(h.strings().id("pathComponent"), std::move(component)));
    Descriptor contents;
    contents.put(h.strings().id("pathComponents"), Item::list(std::move(components)));
    d.put(FourCC("PthC"), Item::object(FourCC("PthC"), std::move(contents)));
    return d;
}

Descriptor applicationDescriptor(Host& h)
{
    const HostConfig& c = h.config();
    StringIds& s = h.strings();
    Descriptor d;
    Descriptor v;
    // The version packs three numbers, the lower two in 8 bits each: 0x180502 is reported as 24, 5
    // and 2.
    v.put(FourCC("VrsM"), Item::integer(int32_t(c.version >> 16)));
    v.put(FourCC("VrsN"), Item::integer(int32_t((c.version >> 8) & 0xFF)));
    v.put(FourCC("VrsF"), Item::integer(int32_t(c.version & 0xFF)));
    d.put(FourCC("HstV"), Item::object(FourCC("HstV"), std::move(v)));
    // A unit given by string id wins over the numeric one, which is used only when the string is
    // empty.
    d.put(FourCC("RlrU"), Item::enumerated(FourCC("RlrU"), c.rulerUnitId.empty() ? c.rulerUnit : s.id(c.rulerUnitId)));
    d.put(FourCC("HstN"), Item::text(c.applicationName));
    Descriptor ui;
    ui.put(s.id("kuiBrightnessLevel"), Item::enumerated(s.id("uiBrightnessLevelEnumType"), s.id(c.brightness)));
    d.put(s.id("interfacePrefs"), Item::object(s.id("interfacePrefs"), std::move(ui)));
    Descriptor cs;
    // The type of this value depends on the setting: an enumeration when the working space is the
    // monitor's, otherwise a text with the profile's name. Readers must check the type before
    // reading it.
    if (c.workingRGBIsMonitor)
        cs.put(s.id("workingRGB"), Item::enumerated(s.id("workingRGB"), s.id("monitorRGB")));
    else
        cs.put(s.id("workingRGB"), Item::text(c.workingRGB));
    cs.put(s.id("workingCMYK"), Item::text(c.workingCMYK));
    d.put(s.id("colorSettings"), Item::object(s.id("colorSettings"), std::move(cs)));
    return d;
}

} // namespace

// Reads the reference from the front: an optional property element, the object, then its
// containers. The object is resolved within its document, its full descriptor is built, and the
// reply is cut down to the property if one was asked for. Failures to find the object are thrown
// as kErrNoSuchObject.
Descriptor runQuery(Host& h, const Reference& r)
{
    if (r.elements.empty())
        throw HostError(kErrNoSuchObject, "empty reference");
    size_t i = 0;
    std::optional<uint32_t> property;
    if (r.elements[0].form == formProperty && r.elements[0].cls == FourCC("Prpr")) {
        property = r.elements[0].a;
        // The property element takes the first place, so the object moves to element 1 and its
        // containers start at 2.
        i = 1;
    }
    // Catches a reference holding nothing but the property element.
    if (i >= r.elements.size())
        throw HostError(kErrNoSuchObject, "no object named");
    const Reference::Element& e = r.elements[i];
    Descriptor whole;
    // This test must come before the plain layer branch: a layer named by property means the
    // background here, and only the background property is accepted.
    if (e.cls == FourCC("BckL") || (e.cls == FourCC("Lyr ") && e.form == formProperty)) {
        Document& doc = resolveDocument(h, r, i + 1);
        Layer* bg = doc.background();
        if (!bg || (e.form == formProperty && e.a != FourCC("Bckg")))
            throw HostError(kErrNoSuchObject, "no background");
        whole = layerDescriptor(h, doc, *bg);
    } else if (e.cls == FourCC("Dcmn")) {
        // A document is its own object, so resolution starts at i; the other document-bound
        // branches start at i + 1, where a missing container means the target document.
        whole = documentDescriptor(h, resolveDocument(h, r, i));
    } else if (e.cls == FourCC("Lyr ")) {
        Document& doc = resolveDocument(h, r, i + 1);
        whole = layerDescriptor(h, doc, resolveLayer(doc, e, h));
    } else if (e.cls == FourCC("Chnl")) {
        Document& doc = resolveDocument(h, r, i + 1);
        whole = channelDescriptor(doc, resolveChannel(doc, e, h));
    } else if (e.cls == FourCC("Path")) {
        Document& doc = resolveDocument(h, r, i + 1);
        // Paths are found by index only. The check on both ends is what makes the index - 1 in
        // pathDescriptor() valid.
        if (e.form != formIndex || e.a < 1 || e.a > doc.paths.size())
            throw HostError(kErrNoSuchObject, "no such path");
        whole = pathDescriptor(h, doc, int32_t(e.a));
    } else if (e.cls == FourCC("capp")) {
        whole = applicationDescriptor(h);
    } else {
        throw HostError(kErrNoSuchObject, "no such object class " + fourCCText(e.cls));
    }
    if (!property)
        return whole;
    Descriptor one;
    // Keys are compared as plain numbers, so ids made from strings are found the same way as
    // four-character ones.
    if (const Item* item = whole.find(*property))
        one.put(*property, *item);
    return one;
}

} // namespace qelhost
