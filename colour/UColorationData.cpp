#include "UColorationData.h"

#include "NByteCursor.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NInkSetting.h"
#include "NPath.h"
#include "NProfile.h"
#include "NProofing.h"
#include "NString.h"
#include "QelBitTst.h"
#include "UColorationItemData.h"
#include "UInformationBin.h"
#include "ULegacyRecord.h"
#include "ULogFailure.h"

#include <string>

using ULegacyRecord::YesNo;

namespace {

constexpr uint32_t kVersion1 = UColorationItemData::kVersion1;
constexpr uint32_t kVersion2 = UColorationItemData::kVersion2;
constexpr size_t kNameField = 33;
constexpr size_t kLockBytes = 512;

// Sets the attribute when the code has a text.
template <typename Object> void setNamed(Object& object, const char* key, const char* text)
{
    if (text && *text)
        object.SetAttributeForKey(key, text);
}

// The items of a coloration in list order.
template <typename Visit> void eachItem(NColoration& coloration, Visit visit)
{
    size_t position = 0;
    for (auto entry = coloration.Begin(); entry != coloration.End(); ++entry)
        if (auto* item = dynamic_cast<NColorationItem*>(*entry))
            visit(*item, position++);
}

} // namespace

// --- Collection records --------------------------------------------------------------------------------

void UColorationsData::Read(NByteCursor& cursor, NColorations& collection)
{
    const uint32_t version = cursor.U32();
    if (version != 0 && version != kVersion1)
        return;
    NByteCursor record = cursor.Sub(kSize - 4);
    collection.SetAttributeForKey("Name", record.PascalField(kNameField));
    collection.SetAttributeForKey("UseCompositeChannels", YesNo(record.U8()));
}

int32_t UColorationsData::LoadFromStream(const char* data, size_t available, NColorations* collection,
                                         size_t* length)
{
    if (!collection)
        return -1;
    return ULegacyRecord::ReadBytes(data, available, length, [&](NByteCursor& cursor) {
        Read(cursor, *collection);
        return 0;
    });
}

void UColorationsEXTData::Read(NByteCursor& cursor)
{
    if (cursor.U32() == kVersion1)
        cursor.Skip(kSize - 4);
}

int32_t UColorationsEXTData::LoadFromStream(const char* data, size_t available, NColorations*, size_t* length)
{
    return ULegacyRecord::ReadBytes(data, available, length, [&](NByteCursor& cursor) {
        Read(cursor);
        return 0;
    });
}

// --- Coloration record -------------------------------------------------------------------------------------

int32_t UColorationData::Read(NByteCursor& cursor, NColoration& coloration, int engine)
{
    const uint32_t version = cursor.U32();
    if (version != kVersion1 && version != kVersion2)
        return 0;
    coloration.SetAttributeForKey("Name", cursor.PascalField(kNameField));
    cursor.Skip(cursor.U32());
    coloration.Clear();
    const int16_t count = cursor.S16();
    for (int16_t i = 0; i < count; ++i) {
        NColorationItem item(0, nullptr);
        if (const int32_t result = UColorationItemData::Read(cursor, item, engine); result != 0)
            return result;
        coloration.PushBack(&item, true);
    }
    coloration.SetAttributeForKey("Comments", cursor.PascalField(256));
    const uint32_t informationLength = cursor.U32();
    NByteCursor information = cursor.Sub(informationLength);
    if (informationLength >= 4) {
        NIData dictionary = coloration.Information();
        UContainerData::LoadFromStream(reinterpret_cast<const char*>(information.Here()), information.Size(),
                                       &dictionary, nullptr);
        coloration.SetInformation(dictionary);
    }
    if (version != kVersion2)
        return 0;

    for (const char* key : {"BackPredominance", "ForePredominance", "DarkPredominance", "SupportDensity", "MaxInk"})
        coloration.SetAttributeForKey(key, int(cursor.S32()));
    coloration.SetAttributeForKey("SimulationType", cursor.S32() == 1 ? "Production" : "Methods");
    coloration.SetAttributeForKey("DarkMode", int(cursor.S32()));
    coloration.SetAttributeForKey("LockEdit", YesNo(cursor.U8()));
    const unsigned char* locks = cursor.Take(kLockBytes);
    const int32_t location = cursor.S32();
    if (location >= NColoration::kLocationEmbeded && location <= NColoration::kLocationRemote)
        coloration.SetAttributeForKey("Location", NColoration::LocationToString(location).c_str());
    // The field has a bit for each of the first 4096 items; any further item
    // is not locked.
    eachItem(coloration, [&](NColorationItem& item, size_t position) {
        const bool locked = position < kLockBytes * 8 && BitTst(locks, static_cast<long>(position));
        item.SetAttributeForKey("LockEdit", YesNo(locked));
    });
    return 0;
}

int32_t UColorationData::LoadFromStream(const char* data, size_t available, NColoration* coloration,
                                        size_t* length, int engine)
{
    if (!coloration)
        return -1;
    return ULegacyRecord::ReadBytes(data, available, length,
                                    [&](NByteCursor& cursor) { return Read(cursor, *coloration, engine); });
}

namespace {

int32_t nameOfRecord(const char* data, size_t available, NString& name, bool version2)
{
    try {
        NByteCursor cursor(data, available);
        const uint32_t version = cursor.U32();
        if (version == kVersion1 || (version2 && version == kVersion2))
            name = cursor.PascalField(kNameField);
    } catch (const std::exception& e) {
        // Too few bytes for a name: the name stays as it was.
        ULogFailure("coloration record name not read", e);
    }
    return 0;
}

} // namespace

int32_t UColorationData::NameFromStream(const char* data, size_t available, NString& name)
{
    return nameOfRecord(data, available, name, true);
}

// --- Coloration extension record --------------------------------------------------------------------------------

void UColorationEXTData::Read(NByteCursor& cursor, NColoration& coloration, TProfileResolverProc resolver,
                              void* user, int engine)
{
    if (cursor.U32() != kVersion1)
        return;
    coloration.SetAttributeForKey("Name", cursor.PascalField(kNameField));
    UProfileInfoData::Read(cursor, *coloration.ProfileAddr());
    UProofingInfoData::Read(cursor, *coloration.ProofingAddr());
    cursor.Skip(1);
    const int16_t count = cursor.S16();
    NProfile* profile = coloration.ProfileAddr();
    if (coloration.Size(NColoration::kSizeAll) > 0) {
        // The records follow the items held, whatever the count says.
        eachItem(coloration, [&](NColorationItem& item, size_t) {
            UColorationItemEXTData::Read(cursor, item, profile, resolver, user, engine);
        });
    } else {
        for (int16_t i = 0; i < count; ++i) {
            NColorationItem item(0, nullptr);
            UColorationItemEXTData::Read(cursor, item, profile, resolver, user, engine);
            coloration.PushBack(&item, true);
        }
    }
    coloration.SetAttributeForKey("Password", NString(cursor.CField(32)));
    const uint8_t hasInkSetting = cursor.U8();
    const std::string inkScheme = cursor.CField(64);
    if (hasInkSetting) {
        NInkSetting setting = coloration.InkSetting();
        setting.SetAttributeForKey("Name", NString(inkScheme));
        coloration.SetInkSetting(setting);
    }
    cursor.Skip(927);
}

int32_t UColorationEXTData::LoadFromStream(const char* data, size_t available, NColoration* coloration,
                                           size_t* length, TProfileResolverProc resolver, void* user, int engine)
{
    if (!coloration)
        return -1;
    return ULegacyRecord::ReadBytes(data, available, length, [&](NByteCursor& cursor) {
        Read(cursor, *coloration, resolver, user, engine);
        return 0;
    });
}

int32_t UColorationEXTData::NameFromStream(const char* data, size_t available, NString& name)
{
    return nameOfRecord(data, available, name, false);
}

// --- Profile and proofing blocks ----------------------------------------------------------------------------------

const char* UProfileInfoData::IntentName(int32_t code)
{
    switch (code) {
    case 0:
        return "Perceptual";
    case 1:
        return "Saturation";
    case 2:
        return "Relative";
    case 3:
        return "Absolute";
    case 4:
        return "Matching";
    case -2:
        return "NoConversion";
    case -1:
        return "Default";
    default:
        return "";
    }
}

const char* UProfileInfoData::SpaceName(int32_t code)
{
    switch (code) {
    case 0:
        return "RGB";
    case 2:
        return "CMYK";
    case 3:
        return "LAB";
    default:
        return "";
    }
}

const char* UProfileInfoData::FlagName(int32_t code)
{
    switch (code) {
    case 1:
    case -1:
        return "Y";
    case 0:
        return "N";
    default:
        return "";
    }
}

void UProfileInfoData::Read(NByteCursor& cursor, NProfile& profile)
{
    NByteCursor block = cursor.Sub(kSize);
    block.Skip(4);
    const std::string name = block.CField(64);
    const int32_t intent = block.S32();
    const int16_t space = block.S16();
    const int8_t blackPoint = block.S8();
    const uint8_t preserve = block.U8();
    if (name.empty())
        profile.SetSpace(NColor::SpacePS2Native(space));
    else
        profile.SetProfile(NString(name), NPath());
    setNamed(profile, "Intent", IntentName(intent));
    setNamed(profile, "Space", SpaceName(space));
    setNamed(profile, "BlackPoint", FlagName(blackPoint));
    profile.SetAttributeForKey("PreserveColors", YesNo(preserve));
}

int32_t UProfileInfoData::LoadFromStream(const char* data, size_t available, NProfile* profile, size_t* length)
{
    if (!profile)
        return -1;
    return ULegacyRecord::ReadBytes(data, available, length, [&](NByteCursor& cursor) {
        Read(cursor, *profile);
        return 0;
    });
}

void UProofingInfoData::Read(NByteCursor& cursor, NProofing& proofing)
{
    NByteCursor block = cursor.Sub(kSize);
    block.Skip(4);
    const std::string name = block.CField(64);
    const int32_t intent = block.S32();
    const int8_t blackPoint = block.S8();
    const int8_t whitePaper = block.S8();
    const int8_t blackInk = block.S8();
    const uint8_t showGamut = block.U8();
    const int16_t gamutSpace = block.S16();
    const unsigned char* gamutColor = block.Take(4);
    const uint8_t active = block.U8();
    const uint8_t preserve = block.U8();

    proofing.SetProfile(NString(name), NPath());
    setNamed(proofing, "Intent", UProfileInfoData::IntentName(intent));
    setNamed(proofing, "BlackPoint", UProfileInfoData::FlagName(blackPoint));
    setNamed(proofing, "WhitePaper", UProfileInfoData::FlagName(whitePaper));
    setNamed(proofing, "BlackInk", UProfileInfoData::FlagName(blackInk));
    proofing.SetAttributeForKey("ShowGammut", YesNo(showGamut));
    setNamed(proofing, "GammutSpace", UProfileInfoData::SpaceName(gamutSpace));
    NString color;
    color.InitWithFilterColor(gamutColor, gamutSpace == 2 ? 4 : (gamutSpace == 0 || gamutSpace == 3) ? 3 : 0);
    proofing.SetAttributeForKey("GammutColor", color);
    proofing.SetAttributeForKey("Active", YesNo(active));
    proofing.SetAttributeForKey("PreserveColors", YesNo(preserve));
}

int32_t UProofingInfoData::LoadFromStream(const char* data, size_t available, NProofing* proofing, size_t* length)
{
    if (!proofing)
        return -1;
    return ULegacyRecord::ReadBytes(data, available, length, [&](NByteCursor& cursor) {
        Read(cursor, *proofing);
        return 0;
    });
}
