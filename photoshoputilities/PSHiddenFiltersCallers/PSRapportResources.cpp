/*
 * Moves the repeat records of a document between its resources and the structs the callers pass
 * in. A reader resets the struct first and then lays the stored values over it, so a missing
 * resource still leaves the reset values. A writer turns the struct into stored bytes through
 * psrapport and then replaces the resource. The tile record has three sources tried in turn, while
 * the layout and the automatic record have one each. The layout's colour also passes through the
 * host's colour conversion on its way to the caller.
 */
#include "PSRapportResources.h"

#include "PSRapportRecords.h"
#include "PSResourceHandles.h"
#include "PSStandardResources.h"
#include "PSXMPRapport.h"

#include "qelsdk/PIUSuites.h"

#include <climits>
#include <cstring>
#include <vector>

using namespace psresources;

namespace {

constexpr uint32 kVRap = FourCC("VRap");
constexpr uint32 kRapp = FourCC("Rapp");
constexpr uint32 kRapD = FourCC("RapD");
constexpr uint32 kRapL = FourCC("RapL");
constexpr int32 kParm = int32(FourCC("Parm"));

// Index 0 addresses the whole type, so no second resource of it is left for a later read to find.
int16 Clean(uint32 type)
{
    return ResourcesHelperCaller::CallRdWrResources(FourCC("Clen"), nullptr, type, 0, true);
}

int16 Write(uint32 type, Handle& h)
{
    return ResourcesHelperCaller::CallRdWrResources(FourCC("Writ"), &h, type, 0, true);
}

// Rescales the tile record to the image; an empty tile only takes the new one.
void UpdateRapport(qelTypes::TVRapportInfo& record, uint32 width, uint32 height)
{
    // The clamp keeps the casts from turning negative: a width of 3000000000 becomes 2147483647.
    const int w = int(std::min<uint32>(width, INT_MAX)), h = int(std::min<uint32>(height, INT_MAX));
    if (record.rapportRect.right <= record.rapportRect.left || record.rapportRect.bottom <= record.rapportRect.top ||
        w == 0 || h == 0) {
        // The sides go in as top, left, bottom, right: an 800 by 600 image gives {0, 0, 600, 800}.
        // An image side of 0 ends here too, so the rescaling below only sees a tile and an image
        // with an area.
        record.rapportRect = {0, 0, h, w};
        return;
    }
    qelRapp_UpdateVRapport(&record, w, h);
}

// The document's XMP metadata as UTF-8 text; empty when it has none or the host refuses.
std::string DocumentXMP()
{
    std::string text;
    // Declared outside the try so that both can still be freed after a throw.
    PIActionReference ref = nullptr;
    PIActionDescriptor reply = nullptr;
    try {
        DescriptorKeyID key = 0;
        if (sPSActionControl->StringIDToTypeID("XMPMetadataAsUTF8", &key) != 0)
            return {};
        // The property is named before its container, the current document. The chain stops at the
        // first call that fails, and the text then stays empty.
        if (sPSActionReference->Make(&ref) == 0 &&
            sPSActionReference->PutProperty(ref, FourCC("Prpr"), key) == 0 &&
            sPSActionReference->PutEnumerated(ref, FourCC("Dcmn"), FourCC("Ordn"), FourCC("Trgt")) == 0 &&
            sPSActionControl->Get(&reply, ref) == 0 && reply) {
            uint32 length = 0;
            if (sPSActionDescriptor->GetStringLength(reply, key, &length) == 0 && length > 0) {
                // One byte more for the terminator: a text of 5 bytes is read into 6, and only the
                // 5 are kept.
                std::vector<char> buffer(size_t(length) + 1, '\0');
                if (sPSActionDescriptor->GetString(reply, key, buffer.data(), length + 1) == 0)
                    text.assign(buffer.data(), length);
            }
        }
    } catch (...) {
        text.clear();
    }
    try {
        if (reply)
            sPSActionDescriptor->Free(reply);
        if (ref)
            sPSActionReference->Free(ref);
    } catch (...) {
        // Freeing the host's descriptors is cleanup after the answer; a host that fails it has nothing to tell.
    }
    return text;
}

// The colour space a document mode's repeat colour must be in; -1 for modes without 8-bit colours.
int16 SpaceOfMode(uint32 mode)
{
    switch (mode) {
    case FourCC("Btmp"):
    case FourCC("Indl"):
    case FourCC("GryX"):
    case FourCC("RGBF"):
    case FourCC("LbCF"):
    case FourCC("CMSF"):
        return -1;
    case FourCC("RGBC"):
        return 0;
    case FourCC("HSBl"):
        return 1;
    case FourCC("LbCl"):
        return 3;
    case FourCC("Grys"):
    case FourCC("Gryc"):
    case FourCC("Mlth"):
        return 4;
    case FourCC("HSLC"):
        return 5;
    // Any mode not named above gets space 2, the one space whose colours Pack and Unpack move with
    // four components.
    default:
        return 2;
    }
}

// Lays a colour out as Convert8 takes it, with unused leading slots at 0. In space 0 the
// components 10, 20, 30 become {0, 10, 20, 30}; in space 4 a single 10 becomes {0, 0, 0, 10}.
void Pack(int16 space, const uint8_t c[4], Color8 out)
{
    out[0] = out[1] = out[2] = out[3] = 0;
    if (space == 2)
        std::memcpy(out, c, 4);
    else if (space == 4)
        out[3] = c[0];
    else
        std::memcpy(out + 1, c, 3);
}

// The reverse of Pack. It writes only the components the space has, so after a change to space 4
// the bytes c[1] to c[3] keep their former values.
void Unpack(int16 space, const Color8 in, uint8_t c[4])
{
    if (space == 2)
        std::memcpy(c, in, 4);
    else if (space == 4)
        c[0] = in[3];
    else
        std::memcpy(c, in + 1, 3);
}

} // namespace

// Tries 'VRap', 'Rapp' and the XMP metadata in turn. A failed 'VRap' read counts like an absent
// one and leads on to 'Rapp', but a record that is present and not taken ends the search with 0
// and `found` false. Only a tile that came from a resource is rescaled by `update`; the XMP path
// returns before that step.
int16 ReadRapportResource(ResourcesHelperCaller*, qelTypes::TVRapportInfo* record, uint32 width, uint32 height,
                          uint32 largest, bool update, bool* found)
{
    if (found)
        *found = false;
    if (!record)
        return -50;
    psrapport::ResetVRapport(*record, width, height, largest);
    std::string bytes;
    bool present = false;
    if (ReadResourceBytes(kVRap, 1, bytes, present) == 0 && present) {
        // A record of another size is not taken.
        if (!psrapport::VRapportFromStored(bytes.data(), bytes.size(), *record))
            return 0;
    } else {
        const int16 err = ReadResourceBytes(kRapp, 1, bytes, present);
        if (err == 0 && present) {
            if (!psrapport::RapportFromStored(bytes.data(), bytes.size(), *record))
                return 0;
        } else {
            // Reached when 'Rapp' is absent or its read failed. The code returned is that of the
            // 'Rapp' read, so `found` can be true beside a nonzero result.
            const std::string xmp = DocumentXMP();
            const bool inXMP =
                !xmp.empty() && GetRapportInfoFromXMP(xmp.data(), xmp.size(), record, width, height, largest, false);
            if (found)
                *found = inXMP;
            return err;
        }
    }
    if (found)
        *found = true;
    if (update)
        UpdateRapport(*record, width, height);
    return 0;
}

// 'VRap' is replaced before 'Rapp' is touched. If writing 'VRap' fails, the older record is still
// there for ReadRapportResource to fall back on.
int16 WriteRapportResource(ResourcesHelperCaller*, const qelTypes::TVRapportInfo* record)
{
    if (!record)
        return -50;
    const std::string tile = psrapport::VRapportToStored(*record);
    TOwnedHandle vrap(NewFilledHandle(tile.data(), tile.size()));
    TOwnedHandle rapp;
    const bool fits = psrapport::RapportFits(*record);
    if (fits) {
        const std::string old = psrapport::RapportToStored(*record);
        // get() gives the slot itself, and assigning to it disposes of nothing, so this is only
        // right while the owner is still empty.
        rapp.get() = NewFilledHandle(old.data(), old.size());
    }
    // A null `rapp` is an error only when the older form was wanted; a tile side at 40000 does not
    // fit and leaves it null on purpose.
    if (!vrap || (fits && !rapp))
        return kNoMemory;
    if (const int16 err = Clean(kVRap))
        return err;
    if (const int16 err = Write(kVRap, vrap.get()))
        return err;
    // Done even when nothing follows, since a 'Rapp' left from an earlier write would describe a
    // different tile than the new 'VRap'.
    if (const int16 err = Clean(kRapp))
        return err;
    return fits ? Write(kRapp, rapp.get()) : int16(0);
}

int16 CleanRapportResource(ResourcesHelperCaller*)
{
    if (const int16 err = Clean(kVRap))
        return err;
    return Clean(kRapp);
}

// The mode is checked after the record is read and updated, and before the read error is looked
// at. A mode without 8-bit colours therefore answers 'Parm' even when the read failed, with the
// record filled but its colour unconverted.
int32 ReadRepeatResource(ResourcesHelperCaller*, qelTypes::TRepeatInfo* record, double reference, uint32 mode,
                         bool update)
{
    if (!record)
        return -50;
    qelRapp_ResetRepeat(record, reference);
    std::string bytes;
    bool present = false;
    const int16 err = ReadResourceBytes(kRapD, 1, bytes, present);
    if (err == 0 && present && psrapport::RepeatFromStored(bytes.data(), bytes.size(), *record) && update) {
        if (record->version >= 17) {
            qelRapp_ResetRepeat(record, reference);
            record->firstResolution = 100 * reference / 100;
        } else if (reference != 0) {
            // Skipped for a reference of 0, which leaves the record as it was stored.
            qelRapp_UpdateRepeat(record, reference);
        }
    }
    const int16 wanted = SpaceOfMode(mode);
    if (wanted < 0)
        return kParm;
    if (err)
        return err;
    // The space comes from stored bytes, so it may be any number. Outside 0 to 5 the colour and
    // its space stay as they are and the host is not asked.
    if (record->colorSpace != wanted && record->colorSpace >= 0 && record->colorSpace <= 5) {
        Color8 colour;
        Pack(record->colorSpace, record->color, colour);
        int16 converted = 0;
        try {
            converted = int16(sPSColorSpace->Convert8(record->colorSpace, wanted, &colour, 1));
        } catch (int32 code) {
            // Cutting the code to 16 bits can give 0, which would read as success: 65536 becomes 0
            // and is answered as -1.
            converted = int16(code) ? int16(code) : int16(-1);
        }
        if (converted)
            return converted;
        // Colour and space change together, and only after the conversion succeeded; a failure
        // above leaves the old pair intact.
        Unpack(wanted, colour, record->color);
        record->colorSpace = wanted;
    }
    return 0;
}

int16 WriteRepeatResource(ResourcesHelperCaller*, const qelTypes::TRepeatInfo* record)
{
    if (!record)
        return -50;
    const std::string stored = psrapport::RepeatToStored(*record);
    return ReplaceResource(kRapD, 0, stored.data(), stored.size());
}

int16 CleanRepeatResource(ResourcesHelperCaller*)
{
    return Clean(kRapD);
}

int16 ReadAutoRapportResource(ResourcesHelperCaller*, qelTypes::TAutoRapportInfo* record)
{
    if (!record)
        return -50;
    qelRapp_ResetAutoRapport(record);
    std::string bytes;
    bool present = false;
    const int16 err = ReadResourceBytes(kRapL, 1, bytes, present);
    // The reader's answer is dropped: stored bytes it does not take leave the reset record, and
    // the result is still 0.
    if (err == 0 && present)
        psrapport::AutoRapportFromStored(bytes.data(), bytes.size(), *record);
    return err;
}

int16 WriteAutoRapportResource(ResourcesHelperCaller*, const qelTypes::TAutoRapportInfo* record)
{
    if (!record)
        return -50;
    const std::string stored = psrapport::AutoRapportToStored(*record);
    return ReplaceResource(kRapL, 0, stored.data(), stored.size());
}

int16 CleanAutoRapportResource(ResourcesHelperCaller*)
{
    return Clean(kRapL);
}
