#include "PSLayerInfo.h"

#include "PSActionsObjects.h"

#include <cstring>

using namespace psactions;

namespace {

constexpr DescriptorClassID kLayer = FourCC("Lyr ");

int32_t id(const char* s, DescriptorTypeID* out) { return sPSActionControl->StringIDToTypeID(s, out); }

// Gets the reference the filler builds; the reply may be null.
template <class Fill> int32_t getBy(Fill fill, Desc& reply)
{
    Ref ref(sPSActionReference.get());
    int32_t err = sPSActionReference->Make(ref.put());
    if (!err)
        err = fill(ref.get());
    if (!err)
        err = sPSActionControl->Get(reply.put(), ref);
    return err;
}

int32_t backgroundDescriptor(Desc& reply)
{
    // A document without a background fails this get: no record, no error.
    getBy(
        [](PIActionReference r) {
            int32_t e = sPSActionReference->PutProperty(r, FourCC("BckL"), FourCC("Bckg"));
            if (!e)
                e = sPSActionReference->PutEnumerated(r, FourCC("Dcmn"), FourCC("Ordn"), FourCC("Trgt"));
            return e;
        },
        reply);
    return 0;
}

// The background record, appended when there is one.
int32_t addBackground(std::vector<TLayerInfo>& layers, bool older, int32_t targetID)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    Desc bg(d);
    backgroundDescriptor(bg);
    if (!bg)
        return 0;
    Boolean has = 0;
    int32_t err = d->HasKey(bg, FourCC("Nm  "), &has);
    if (err || !has)
        return err;
    TLayerInfo info;
    std::memset(&info, 0, sizeof info);
    ZStr name(sASZString.get());
    err = d->GetZString(bg, FourCC("Nm  "), name.put());
    if (!err && !ASZString2CString(name, info.name, sizeof info.name))
        err = kPSErrText;
    if (!err)
        err = d->GetInteger(bg, FourCC("ItmI"), &info.itemIndex);
    info.isBackground = 1;
    Boolean visible = 0;
    if (!err)
        err = d->GetBoolean(bg, FourCC("Vsbl"), &visible);
    info.visible = visible ? 1 : 0;
    if (!err)
        err = d->GetInteger(bg, FourCC("LyrI"), &info.layerID);
    if (err)
        return err;
    if (older)
        info.selected = info.layerID == targetID ? 1 : 0;
    else
        info.sectionKind = 1;
    layers.push_back(info);
    return 0;
}

uint8_t flag(Boolean b) { return b ? 1 : 0; }

// A Boolean of the lock object; an absent key leaves it 0.
int32_t lockFlag(PIActionDescriptor locks, DescriptorKeyID key, uint8_t* out)
{
    Boolean b = 0;
    const int32_t err = PIUGetSingleItemFromDescriptor(locks, key, &b, nullptr);
    *out = flag(b);
    return err;
}

} // namespace

int32_t PSGetSelectedLayers(std::vector<uint32_t>& indexes)
{
    indexes.clear();
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    Desc doc(d);
    int32_t err = getBy(
        [](PIActionReference r) {
            return int32_t(sPSActionReference->PutEnumerated(r, FourCC("Dcmn"), FourCC("Ordn"), FourCC("Trgt")));
        },
        doc);
    if (err)
        return err;
    if (!doc)
        return kPSErrNoDescriptor;
    DescriptorTypeID targetLayers = 0;
    if ((err = id("targetLayers", &targetLayers)) != 0)
        return err;
    Boolean has = 0;
    if ((err = d->HasKey(doc, targetLayers, &has)) != 0)
        return err;
    if (has) {
        const PSActionListProcs* l = sPSActionList.get();
        List list(l);
        if ((err = d->GetList(doc, targetLayers, list.put())) != 0)
            return err;
        uint32_t count = 0;
        err = l->GetCount(list, &count);
        for (uint32_t i = 0; i < count && !err; ++i) {
            Ref ref(sPSActionReference.get());
            err = l->GetReference(list, i, ref.put());
            uint32_t index = 0;
            if (!err)
                err = sPSActionReference->GetIndex(ref, &index);
            if (!err)
                indexes.push_back(index);
        }
        return err;
    }
    Desc layer(d);
    err = getBy(
        [](PIActionReference r) {
            int32_t e = sPSActionReference->PutProperty(r, FourCC("Prpr"), FourCC("ItmI"));
            if (!e)
                e = sPSActionReference->PutEnumerated(r, kLayer, FourCC("Ordn"), FourCC("Trgt"));
            return e;
        },
        layer);
    if (err)
        return err;
    if (!layer)
        return kPSErrNoDescriptor;
    int32_t index = 0;
    if ((err = d->GetInteger(layer, FourCC("ItmI"), &index)) != 0)
        return err;
    // "targetLayers" counts from 0 where 'ItmI' counts from 1: the target's
    // index is brought to the list's origin so both read alike.
    indexes.push_back(uint32_t(index > 0 ? index - 1 : 0));
    return 0;
}

int32_t PSIsMultilayerSelection(bool* multiple)
{
    if (!multiple)
        return kPSErrParam;
    std::vector<uint32_t> indexes;
    const int32_t err = PSGetSelectedLayers(indexes);
    if (!err)
        *multiple = indexes.size() != 1;
    return err;
}

int32_t PSLayerFirstSelected(int32_t* layerID)
{
    if (!layerID)
        return kPSErrParam;
    Desc reply(sPSActionDescriptor.get());
    const int32_t err = getBy(
        [](PIActionReference r) {
            int32_t e = sPSActionReference->PutProperty(r, FourCC("Prpr"), FourCC("LyrI"));
            if (!e)
                e = sPSActionReference->PutEnumerated(r, kLayer, FourCC("Ordn"), FourCC("Lnkd"));
            return e;
        },
        reply);
    if (err || !reply)
        return err;
    return PIUGetSingleItemFromDescriptor(reply, FourCC("LyrI"), layerID, nullptr);
}

int32_t PSGetBackgroundLayerID(int32_t* layerID)
{
    if (!layerID)
        return kPSErrParam;
    *layerID = 0;
    Desc bg(sPSActionDescriptor.get());
    backgroundDescriptor(bg);
    if (!bg)
        return 0;
    return sPSActionDescriptor->GetInteger(bg, FourCC("LyrI"), layerID);
}

int32_t PSGetLayerInfo(int32_t* layerCount, std::vector<TLayerInfo>& layers)
{
    if (!layerCount)
        return kPSErrParam;
    const int32_t count = *layerCount;
    layers.clear();
    int32_t targetID = 0;
    int32_t err = PIUGetInfo(kLayer, FourCC("LyrI"), &targetID, nullptr);
    if (!err)
        err = addBackground(layers, true, targetID);
    DescriptorTypeID section = 0, content = 0, locking = 0, pTrans = 0, pPos = 0, pComp = 0, pAll = 0;
    for (auto [s, out] : {std::pair{"layerSection", &section}, {"layerSectionContent", &content},
                          {"layerLocking", &locking}, {"protectTransparency", &pTrans},
                          {"protectPosition", &pPos}, {"protectComposite", &pComp}, {"protectAll", &pAll}})
        if (!err)
            err = id(s, out);
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    for (int32_t i = 1; i <= count && !err; ++i) {
        TLayerInfo info;
        std::memset(&info, 0, sizeof info);
        Desc layer(d);
        err = PIUGetInfoByIndex(uint32_t(i), kLayer, 0, layer.put(), nullptr);
        uint32_t size = sizeof info.name;
        if (!err)
            err = PIUGetInfoByIndexUnicode(uint32_t(i), kLayer, FourCC("Nm  "), info.name, &size);
        Desc locks(d);
        DescriptorClassID cls = 0;
        if (!err)
            err = d->GetObject(layer, locking, &cls, locks.put());
        if (!err)
            err = lockFlag(locks, pTrans, &info.protectTransparency);
        if (!err)
            err = lockFlag(locks, pPos, &info.protectPosition);
        if (!err)
            err = lockFlag(locks, pComp, &info.protectComposite);
        if (!err)
            err = lockFlag(locks, pAll, &info.protectAll);
        DescriptorEnumTypeID type = 0;
        DescriptorEnumID value = 0;
        if (!err)
            err = d->GetEnumerated(layer, section, &type, &value);
        if (err)
            break;
        if (value != content) {
            --*layerCount;
            continue;
        }
        Boolean visible = 0;
        err = PIUGetInfoByIndex(uint32_t(i), kLayer, FourCC("ItmI"), &info.itemIndex, nullptr);
        if (!err)
            err = PIUGetInfoByIndex(uint32_t(i), kLayer, FourCC("Vsbl"), &visible, nullptr);
        if (!err)
            err = PIUGetInfoByIndex(uint32_t(i), kLayer, FourCC("LyrI"), &info.layerID, nullptr);
        info.visible = flag(visible);
        info.selected = info.layerID == targetID ? 1 : 0;
        if (!err)
            layers.push_back(info);
    }
    return err;
}

int32_t PSGetLayerInfoV2(const int32_t* layerCount, std::vector<TLayerInfo>& layers)
{
    if (!layerCount)
        return kPSErrParam;
    const int32_t count = *layerCount;
    layers.clear();
    std::vector<uint32_t> selected;
    int32_t err = PSGetSelectedLayers(selected);
    if (!err)
        err = addBackground(layers, false, 0);
    DescriptorTypeID section = 0, start = 0, content = 0, end = 0, kind = 0, locking = 0, pTrans = 0, pPos = 0,
                     pComp = 0, pAll = 0, userMask = 0, vectorMask = 0, filterMask = 0;
    for (auto [s, out] :
         {std::pair{"layerSection", &section}, {"layerSectionStart", &start}, {"layerSectionContent", &content},
          {"layerSectionEnd", &end}, {"layerKind", &kind}, {"layerLocking", &locking},
          {"protectTransparency", &pTrans}, {"protectPosition", &pPos}, {"protectComposite", &pComp},
          {"protectAll", &pAll}, {"hasUserMask", &userMask}, {"hasVectorMask", &vectorMask},
          {"hasFilterMask", &filterMask}})
        if (!err)
            err = id(s, out);
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    for (int32_t i = 1; i <= count && !err; ++i) {
        TLayerInfo info;
        std::memset(&info, 0, sizeof info);
        const uint32_t n = uint32_t(i);
        Desc layer(d);
        err = PIUGetInfoByIndex(n, kLayer, 0, layer.put(), nullptr);
        Desc locks(d);
        DescriptorClassID cls = 0;
        if (!err)
            err = d->GetObject(layer, locking, &cls, locks.put());
        for (auto [key, out] : {std::pair{pTrans, &info.protectTransparency}, {pPos, &info.protectPosition},
                                {pComp, &info.protectComposite}, {pAll, &info.protectAll},
                                {userMask, &info.hasUserMask}, {vectorMask, &info.hasVectorMask},
                                {filterMask, &info.hasFilterMask}})
            if (!err)
                err = lockFlag(locks, key, out);
        uint32_t size = sizeof info.name;
        if (!err)
            err = PIUGetInfoByIndexUnicode(n, kLayer, FourCC("Nm  "), info.name, &size);
        if (!err)
            err = PIUGetInfoByIndex(n, kLayer, FourCC("ItmI"), &info.itemIndex, nullptr);
        Boolean visible = 0, usrM = 0, usrs = 0;
        if (!err)
            err = PIUGetInfoByIndex(n, kLayer, FourCC("Vsbl"), &visible, nullptr);
        if (!err)
            err = PIUGetInfoByIndex(n, kLayer, FourCC("LyrI"), &info.layerID, nullptr);
        if (!err)
            err = PIUGetInfoByIndex(n, kLayer, FourCC("UsrM"), &usrM, nullptr);
        if (!err)
            err = PIUGetInfoByIndex(n, kLayer, FourCC("Usrs"), &usrs, nullptr);
        DescriptorEnumTypeID type = 0;
        if (!err)
            err = PIUGetInfoByIndex(n, kLayer, section, &info.sectionType, &type);
        int32_t layerKind = 0;
        if (!err)
            err = PIUGetInfoByIndex(n, kLayer, kind, &layerKind, nullptr);
        if (err)
            break;
        info.visible = flag(visible);
        info.userMaskEnabled = flag(usrM);
        info.usrsFlag = flag(usrs);
        if (info.sectionType == start) {
            info.sectionKind = -1;
            info.unsupported = info.userMaskEnabled ? 0 : 1;
        } else if (info.sectionType == content) {
            info.sectionKind = layerKind;
            info.unsupported = layerKind == 1 ? 0 : 1;
        } else if (info.sectionType == end) {
            info.sectionKind = -4;
            info.unsupported = 1;
        }
        layers.push_back(info);
    }
    if (err)
        return err;
    // From the top of the stack down: a group locked whole (or any group
    // inside one) holds everything until its end marker.
    int depth = 0;
    for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
        if (it->sectionType == start && (depth > 0 || it->protectAll))
            ++depth;
        if (depth > 0 && it->sectionType == end)
            --depth;
        it->lockedByGroup = depth > 0 ? 1 : 0;
        for (uint32_t s : selected)
            if (int64_t(s) + 1 == it->itemIndex)
                it->selected = 1;
    }
    return 0;
}

namespace {

double pathUnit(DescriptorUnitID unit, double value, double extent, double resolution)
{
    if (unit == FourCC("#Prc"))
        return double(int64_t(roundHalfAway(value * extent / 72.0 * resolution)) / 100);
    if (unit == FourCC("#Rlt"))
        return roundHalfAway(value / 72.0 * resolution);
    return value;
}

// Calls `each` with every object of the list under the key, in order,
// with its position; the first failure ends the walk.
template <class Each> int32_t forEachObject(PIActionDescriptor parent, DescriptorKeyID key, Each each)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    const PSActionListProcs* l = sPSActionList.get();
    List list(l);
    int32_t err = d->GetList(parent, key, list.put());
    uint32_t count = 0;
    if (!err)
        err = l->GetCount(list, &count);
    for (uint32_t i = 0; i < count && !err; ++i) {
        Desc object(d);
        DescriptorClassID cls = 0;
        err = l->GetObject(list, i, &cls, object.put());
        if (!err)
            err = each(object.get(), i);
    }
    return err;
}

// The first two anchors of the path contents into the record.
int32_t readPoints(PIActionDescriptor contents, double width, double height, double resolution, TPathInfo& info)
{
    const PSActionDescriptorProcs* d = sPSActionDescriptor.get();
    DescriptorKeyID first = 0;
    int32_t err = d->GetKey(contents, 0, &first);
    if (err)
        return err;
    return forEachObject(contents, first, [&](PIActionDescriptor component, uint32_t) {
        return forEachObject(component, FourCC("SbpL"), [&](PIActionDescriptor subpath, uint32_t) {
            return forEachObject(subpath, FourCC("Pts "), [&](PIActionDescriptor point, uint32_t k) {
                return forEachObject(point, FourCC("Anch"), [&](PIActionDescriptor anchor, uint32_t) {
                    if (k >= 2)
                        return int32_t(0);
                    DescriptorUnitID unit = 0;
                    double v = 0;
                    int32_t e = d->GetUnitFloat(anchor, FourCC("Hrzn"), &unit, &v);
                    if (!e)
                        info.x[k] = pathUnit(unit, v, width, resolution);
                    if (!e)
                        e = d->GetUnitFloat(anchor, FourCC("Vrtc"), &unit, &v);
                    if (!e)
                        info.y[k] = pathUnit(unit, v, height, resolution);
                    return e;
                });
            });
        });
    });
}

} // namespace

int32_t PSGetPathInfo(double width, double height, double resolution, int32_t pathCount, std::vector<TPathInfo>& paths)
{
    paths.clear();
    int32_t err = 0;
    for (int32_t i = 1; i <= pathCount && !err; ++i) {
        TPathInfo info;
        std::memset(&info, 0, sizeof info);
        const uint32_t n = uint32_t(i);
        uint32_t size = sizeof info.name;
        err = PIUGetInfoByIndexUnicode(n, FourCC("Path"), FourCC("PthN"), info.name, &size);
        if (!err)
            err = PIUGetInfoByIndex(n, FourCC("Path"), FourCC("ItmI"), &info.itemIndex, nullptr);
        Desc contents(sPSActionDescriptor.get());
        DescriptorClassID cls = 0;
        if (!err)
            err = PIUGetInfoByIndex(n, FourCC("Path"), FourCC("PthC"), contents.put(), &cls);
        if (!err && contents)
            err = readPoints(contents, width, height, resolution, info);
        info.reserved = 0;
        if (!err)
            paths.push_back(info);
    }
    return err;
}
