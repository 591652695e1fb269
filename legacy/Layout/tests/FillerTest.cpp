#include "CColoration.h"
#include "CColorationItem.h"
#include "CDataContainer.h"
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillFromIData.h"
#include "CLayoutFillFromNInformation.h"
#include "CLayoutRepeat.h"
#include "CNewDataController.h"
#include "CPSProperties.h"
#include "CStPrefColorSettings.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "QelFolders.h"
#include "ULayoutFieldName.h"
#include "ULayoutFiller.h"
#include "ULayoutItemFillerCLR.h"
#include "ULayoutItemFillerDOC.h"
#include "ULayoutItemFillerSTD.h"
#include "ULayoutItemFillerSYS.h"
#include "ULayoutItemFillerUSR.h"
#include "ULayoutSetBlank.h"
#include "qelRapport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string textOf(const CLayoutFieldItem& field)
{
    char buffer[512] = {};
    field.GetFieldAsString(buffer, sizeof buffer);
    return NString::RemoveBOMEncoding(buffer);
}

// A document 300 x 600 pixels at 300 per inch named "/work/Tile.tif" with
// one property "Client"; `failing` makes every getter answer -1.
class TFakeProperties : public CPSProperties {
public:
    bool failing = false;
    qelTypes::TVRapportInfo rapport{};

    int32_t GetTileName(char* buffer, int size) override
    {
        return failing ? -1 : (std::snprintf(buffer, size_t(size), "%s", "/work/Tile.tif"), 0);
    }
    int32_t GetDocWidth(double& width) override { return failing ? -1 : (width = 300, 0); }
    int32_t GetDocHeight(double& height) override { return failing ? -1 : (height = 600, 0); }
    int32_t GetDocResolution(double& resolution) override { return failing ? -1 : (resolution = 300, 0); }
    int32_t GetRapport(void** record) override { return failing ? -1 : (*record = &rapport, 0); }
    int32_t GetProperty(const char* key, long, char* out, long size) override
    {
        if (failing || std::string(key) == "Missing")
            return -1;
        std::snprintf(out, size_t(size), "%s=%s", "property", key);
        return 0;
    }
};

struct TNamed {
    const char* name;
    int16_t category;
    const char* rest;
};

CLayoutFieldItem* addField(CLayoutContainer& container, CMemoryController* controller, const char* name,
                           uint8_t type = CLayoutFieldItem::kText)
{
    auto* field = new CLayoutFieldItem(controller, &container);
    field->SetFieldName(NString(name));
    field->SetFieldType(type);
    container.AddItem(field);
    return field;
}

void nameItem(CColorationItem* item, const char* name)
{
    unsigned char pascal[64] = {};
    pascal[0] = uint8_t(std::strlen(name));
    std::memcpy(pascal + 1, name, pascal[0]);
    item->SetChannelName(pascal);
}

} // namespace

TEST(LayoutFieldNames, CategoriesComeFromThePrefixAfterTheMark)
{
    const TNamed cases[] = {
        {"__CLR_Name", 2, "Name"},     {"__clr_Name", 2, "Name"},
        {"CLR_Name", 255, "CLR_Name"}, {"__USR_CLR_Note", 5, "Note"},
        {"__Word", 0, "Word"},         {"__DOC_MmWidth", 1, "MmWidth"},
        {"__SYS_Date", 3, "Date"},     {"__usr_doc_a", 4, "a"},
        {"__USR_SYS_b", 6, "b"},       {"__", 0, ""},
    };
    for (const TNamed& c : cases) {
        char kept[64];
        char stripped[64];
        std::snprintf(kept, sizeof kept, "%s", c.name);
        std::snprintf(stripped, sizeof stripped, "%s", c.name);
        EXPECT_EQ(ULayoutFillerIData::FieldSet(kept, false), c.category) << c.name;
        EXPECT_STREQ(kept, c.name);
        EXPECT_EQ(ULayoutFillerNInformation::FieldSet(stripped, true), c.category) << c.name;
        if (c.category != 255) {
            EXPECT_STREQ(stripped, c.rest) << c.name;
        }
    }
}

TEST(LayoutFieldNames, ItemFieldsCarryTheirNumber)
{
    struct {
        const char* name;
        int16_t set;
        int32_t index;
        const char* field;
    } cases[] = {
        {"ITM_2_ChannelName", 0, 2, "ChannelName"},
        {"itm_10_Color", 0, 10, "Color"},
        {"ITM_Active", 0, -1, "Active"},
        {"ITM_x_Name", 0, 0, "Name"},
        {"CountItems", -1, -1, "CountItems"},
    };
    for (const auto& c : cases) {
        char name[64];
        std::snprintf(name, sizeof name, "%s", c.name);
        ASSERT_EQ(ULayoutItemFillerCLR::FieldSet(name, true), c.set) << c.name;
        if (c.set == 0) {
            EXPECT_EQ(ULayoutItemFillerNCLR::FieldIndex(name, true), c.index) << c.name;
        }
        EXPECT_STREQ(name, c.field) << c.name;
    }
}

class LayoutFiller : public ::testing::Test {
protected:
    CNewDataController heap;
    CColoration coloration{&heap, nullptr, 0, "sRGB", nullptr};
    CLayoutBody body{&heap, nullptr};
    TFakeProperties properties;

    void addItems(int count)
    {
        for (int i = 0; i < count; ++i)
            nameItem(coloration.NewItem(nullptr), ("Item " + std::to_string(i)).c_str());
    }
};

TEST_F(LayoutFiller, RepeatsAreCountedByTheirCategory)
{
    addItems(7);
    struct {
        const char* name;
        int32_t count;
    } cases[] = {{"__CLR_Inks", 7}, {"__USR_DOC_Rows", 3}, {"Rows", 1}, {"__Other", 1}};
    for (const auto& c : cases) {
        CLayoutRepeat repeat(&heap, nullptr);
        repeat.AddTemplateItem(new CLayoutFieldItem(&heap, &repeat));
        repeat.SetFieldName(NString(c.name));
        ASSERT_EQ(repeat.SetRepeatCount(3), 0);
        EXPECT_EQ(ULayoutFillerIData::CountLayoutRepeatItems(&repeat, nullptr, &coloration, nullptr, nullptr,
                                                             nullptr),
                  c.count)
            << c.name;
    }
    EXPECT_EQ(
        ULayoutFillerIData::CountLayoutRepeatItems(nullptr, nullptr, &coloration, nullptr, nullptr, nullptr),
        ULayoutFillerIData::kNoElement);
}

TEST_F(LayoutFiller, ARepeatOverTheColorationFillsOneCopyPerItem)
{
    addItems(3);
    auto* repeat = new CLayoutRepeat(&heap, &body);
    auto* field = new CLayoutFieldItem(&heap, repeat);
    field->SetFieldName(NString("ChannelName"));
    repeat->AddTemplateItem(field);
    repeat->SetFieldName(NString("__CLR_ITM_")); // copies are "__CLR_ITM_<n>_ChannelName"
    body.AddItem(repeat);

    CLayoutFillFromIData filler;
    filler.SetDataContainer(&coloration);
    ASSERT_TRUE(filler.FillData(0, &body, 0));
    ASSERT_EQ(repeat->CountItems(), 3);
    for (int i = 0; i < 3; ++i) {
        const auto* copy = static_cast<const CLayoutFieldItem*>(repeat->GetItem(i));
        EXPECT_EQ(textOf(*copy), "Item " + std::to_string(i));
    }
}

TEST_F(LayoutFiller, AFillerThatFindsNothingLeavesTheFieldBlank)
{
    struct TSilent : CLayoutFillData {
        int calls = 0;
        bool answer = true;
        void SetDataContainer(void*) override {}
        bool FillElement(int32_t, CLayoutElement*, int16_t, int32_t) override
        {
            ++calls;
            return answer;
        }
    } filler;
    CLayoutFieldItem* first = addField(body, &heap, "__CLR_Name");
    CLayoutFieldItem* second = addField(body, &heap, "Plain");
    first->SetFieldAsString(NString("old", NString::kEncodingUTF8));
    second->SetFieldAsString(NString("old", NString::kEncodingUTF8));

    EXPECT_TRUE(filler.FillData(0, &body, 0));
    EXPECT_EQ(filler.calls, 2);
    EXPECT_EQ(textOf(*first), "");
    EXPECT_EQ(textOf(*second), "");

    filler.answer = false;
    filler.calls = 0;
    EXPECT_FALSE(filler.FillData(0, &body, 0));
    EXPECT_EQ(filler.calls, 1); // a false answer ends the walk
    EXPECT_FALSE(filler.FillData(0, nullptr, 0));
}

TEST_F(LayoutFiller, FillFromIDataAnswersFalseWhenTheWalkFails)
{
    CLayoutFieldItem* width = addField(body, &heap, "__DOC_PixWidth", CLayoutFieldItem::kLong);
    CLayoutFillFromIData filler;
    filler.SetDataContainer(&coloration);
    filler.SetPSProperty(&properties);

    EXPECT_TRUE(filler.FillData(0, &body, 0));
    EXPECT_EQ(width->GetFieldAsLong(), 300);

    properties.failing = true;
    EXPECT_FALSE(filler.FillData(0, &body, 0));
    EXPECT_EQ(ULayoutFillerIData::FillLayout(&body, &properties, &coloration, nullptr, nullptr, nullptr), -1);
    EXPECT_FALSE(filler.FillData(0, nullptr, 0));
    EXPECT_EQ(ULayoutFillerIData::FillLayout(nullptr, &properties, &coloration, nullptr, nullptr, nullptr),
              ULayoutFillerIData::kNoElement);
}

TEST_F(LayoutFiller, DocumentFieldsAreMeasuredAtTheDocumentResolution)
{
    struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"MmWidth", "25.40"},    {"InchHeight", "2.00"},     {"PtWidth", "72.00"}, {"CmHRes", "118.110"},
        {"InchVRes", "300.000"}, {"Name", "/work/Tile.tif"}, {"BaseName", "Tile"},
    };
    for (const auto& c : cases) {
        CLayoutFieldItem field(&heap, nullptr);
        field.SetFieldType(std::string(c.name).find("Name") != std::string::npos ? CLayoutFieldItem::kText
                                                                                 : CLayoutFieldItem::kDouble);
        EXPECT_EQ(ULayoutItemFillerDOC::FillLayoutItem(&field, c.name, &properties), 0) << c.name;
        EXPECT_EQ(textOf(field), c.shown) << c.name;
    }

    CLayoutFieldItem offset(&heap, nullptr);
    offset.SetFieldType(CLayoutFieldItem::kDouble);
    properties.rapport.dropNumerator = 1;
    properties.rapport.dropDenominator = 2;
    ULayoutItemFillerDOC::FillLayoutItem(&offset, "RappOffset", &properties);
    EXPECT_EQ(textOf(offset), "1/2");
    EXPECT_FALSE(offset.HaveSufix());
    properties.rapport.dropNumerator = 118;
    properties.rapport.dropDenominator = 0;
    ULayoutItemFillerDOC::FillLayoutItem(&offset, "RappOffset", &properties);
    EXPECT_EQ(textOf(offset), "1.00");

    properties.failing = true;
    CLayoutFieldItem untouched(&heap, nullptr);
    EXPECT_EQ(ULayoutItemFillerDOC::FillLayoutItem(&untouched, "MmWidth", &properties), -1);
    EXPECT_EQ(textOf(untouched), "");
}

TEST(LayoutSystemFiller, DatesAndTimesArePacked)
{
    const uint32_t date = ULayoutItemFillerSYS::PackDate(2019, 6, 15);
    EXPECT_EQ(date & 0xFFFF, 2019u);
    EXPECT_EQ((date >> 23) & 0x0F, 6u);
    EXPECT_EQ(date >> 27, 15u);
    const uint32_t time = ULayoutItemFillerSYS::PackTime(13, 45, 30);
    EXPECT_EQ(time & 0xFFFF, 13u);
    EXPECT_EQ((time >> 20) & 0x3F, 45u);
    EXPECT_EQ(time >> 26, 30u);
}

TEST(LayoutSystemFiller, ProfilesFollowTheWorkingProfiles)
{
    CNewDataController heap;
    struct {
        const char* name;
        int16_t space;
    } cases[] = {{"CMYKProfile", 2}, {"LabProfile", 3}, {"RGBProfile", 0}, {"Anything", 0}};
    for (const auto& c : cases) {
        CLayoutFieldItem field(&heap, nullptr);
        ULayoutItemFillerSYS::FillLayoutItem(&field, c.name);
        NString expected;
        CStPrefColorSettings::ResolveProfileNames("", c.space, expected);
        EXPECT_EQ(textOf(field), NString::RemoveBOMEncoding(expected.Data(NString::kEncodingUTF8))) << c.name;
    }
    CLayoutFieldItem empty(&heap, nullptr);
    ULayoutItemFillerSYS::FillLayoutItem(&empty, "");
    EXPECT_EQ(textOf(empty), "");
}

TEST_F(LayoutFiller, StandardFieldsFallThroughToDocumentProperties)
{
    CLayoutFieldItem field(&heap, nullptr);
    ULayoutItemFillerSTD::FillLayoutItem(&field, "ColorationName", &properties, nullptr);
    EXPECT_EQ(textOf(field), "property=ColorationName");
    ULayoutItemFillerSTD::FillLayoutItem(&field, "DocumentName", &properties, &coloration);
    EXPECT_EQ(textOf(field), "/work/Tile.tif");

    field.SetFieldAsString(NString("Spring", NString::kEncodingUTF8));
    ULayoutItemFillerSTD::FillDataItem(&field, "ColorationName", &coloration);
    CLayoutFieldItem shown(&heap, nullptr);
    ULayoutItemFillerSTD::FillLayoutItem(&shown, "ColorationName", &properties, &coloration);
    EXPECT_EQ(textOf(shown), "Spring");

    NColoration framework;
    framework.SetAttributeForKey("Name", "Summer");
    ULayoutItemFillerNSTD::FillLayoutItem(&shown, "ColorationName", &properties, &framework);
    EXPECT_EQ(textOf(shown), "Summer");
}

TEST_F(LayoutFiller, UserDataIsReadAndWrittenBack)
{
    CDataContainer user(&heap);
    CLayoutFieldItem field(&heap, nullptr);
    field.SetFieldAsString(NString("kept", NString::kEncodingUTF8));
    EXPECT_EQ(ULayoutItemFillerUSR_DOC::FillLayoutItem(&field, "Client", &user), 0);
    EXPECT_EQ(textOf(field), "kept"); // a missing item leaves the field alone

    EXPECT_EQ(ULayoutItemFillerUSR_DOC::FillDataItem(&field, "Client", &user), 0);
    field.SetFieldAsString(NString("again", NString::kEncodingUTF8));
    EXPECT_EQ(ULayoutItemFillerUSR_DOC::FillDataItem(&field, "Client", &user), 0);
    EXPECT_EQ(user.CountItems(), 1);
    CLayoutFieldItem shown(&heap, nullptr);
    EXPECT_EQ(ULayoutItemFillerUSR_DOC::FillLayoutItem(&shown, "Client", &user), 0);
    EXPECT_EQ(textOf(shown), "again");
    // Another kind of user data does not see it.
    CLayoutFieldItem other(&heap, nullptr);
    ULayoutItemFillerUSR_SYS::FillLayoutItem(&other, "Client", &user);
    EXPECT_EQ(textOf(other), "");
}

TEST_F(LayoutFiller, ColorationUserDataUnderThePrefixedNameIsReplaced)
{
    CDataContainer* user = coloration.GetIDataContainer();
    const uint32_t tag = qelfolders::FourCC('I', 'D', 'u', 'C');
    const unsigned char stored[] = {3, 'o', 'l', 'd'};
    ASSERT_EQ(user->AddItem(tag, 1, "__USR_CLR_Note", stored, sizeof stored, nullptr), 0);

    CLayoutFieldItem field(&heap, nullptr);
    ULayoutItemFillerUSR_CLR::FillLayoutItem(&field, "Note", user);
    EXPECT_EQ(textOf(field), "old");
    field.SetFieldAsString(NString("new", NString::kEncodingUTF8));
    ULayoutItemFillerUSR_CLR::FillDataItem(&field, "Note", user);
    EXPECT_EQ(user->CountItems(), 1);
    EXPECT_EQ(user->GetItemIndexByName(tag, 1, "Note"), 0);
    CLayoutFieldItem shown(&heap, nullptr);
    ULayoutItemFillerUSR_CLR::FillLayoutItem(&shown, "Note", user);
    EXPECT_EQ(textOf(shown), "new");
}

TEST_F(LayoutFiller, StoredTextsAreReadWithinTheirItem)
{
    // A length byte that claims more than the item holds.
    CDataContainer user(&heap);
    const unsigned char stored[] = {200, 'a', 'b'};
    const uint32_t tag = qelfolders::FourCC('I', 'D', 'u', 'D');
    ASSERT_EQ(user.AddItem(tag, 1, "Short", stored, sizeof stored, nullptr), 0);
    CLayoutFieldItem field(&heap, nullptr);
    EXPECT_EQ(ULayoutItemFillerUSR_DOC::FillLayoutItem(&field, "Short", &user), 0);
    EXPECT_EQ(textOf(field), "ab");
}

TEST_F(LayoutFiller, ColorationCountsAndItemFields)
{
    addItems(5);
    coloration.ItemAt(2)->SetChannelMethod(1);
    coloration.SetLocation(1);
    struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"CountItems", "5"},
        {"CountNoBackgItems", "4"},
        {"CountActiveItems", "4"},
        {"CountActiveNoBackgItems", "3"},
        {"Location", "Local"},
        {"ColorSpace", "RGB"},
        {"ITM_3_ChannelName", "Item 3"},
        {"ITM_3_Index", "3"},
        {"ITM_9_ChannelName", "kept"},
        {"ITM_Active", "kept"},
    };
    for (const auto& c : cases) {
        CLayoutFieldItem field(&heap, nullptr);
        field.SetFieldAsString(NString("kept", NString::kEncodingUTF8));
        EXPECT_EQ(ULayoutItemFillerCLR::FillLayoutItem(&field, c.name, &coloration), 0) << c.name;
        EXPECT_EQ(textOf(field), c.shown) << c.name;
    }
}

TEST_F(LayoutFiller, WritingActiveOnlyEverDisables)
{
    addItems(3);
    coloration.ItemAt(1)->SetChannelMethod(7);
    coloration.ItemAt(2)->SetChannelMethod(1);
    CLayoutFieldItem field(&heap, nullptr);
    field.SetFieldType(CLayoutFieldItem::kBoolean);
    field.SetFieldAsBoolean(false);
    ULayoutItemFillerCLR::FillDataItem(&field, "ITM_1_Active", &coloration);
    EXPECT_EQ(coloration.ItemAt(1)->GetChannelMethod(), 1);
    field.SetFieldAsBoolean(true);
    ULayoutItemFillerCLR::FillDataItem(&field, "ITM_2_Active", &coloration);
    EXPECT_EQ(coloration.ItemAt(2)->GetChannelMethod(), 1);
}

TEST_F(LayoutFiller, ColourLibraryNamesAndCodesAreWrittenBack)
{
    addItems(2);
    for (const char* name : {"ITM_1_ColorName", "ITM_1_ColorCode"}) {
        CLayoutFieldItem field(&heap, nullptr);
        field.SetFieldAsString(NString(std::string(name).find("Name") != std::string::npos ? "Cobalt" : "C-17",
                                       NString::kEncodingUTF8));
        EXPECT_EQ(ULayoutItemFillerCLR::FillDataItem(&field, name, &coloration), 0) << name;
    }
    // Written twice: the field is replaced, not doubled.
    CLayoutFieldItem again(&heap, nullptr);
    again.SetFieldAsString(NString("Cobalt blue", NString::kEncodingUTF8));
    EXPECT_EQ(ULayoutItemFillerCLR::FillDataItem(&again, "ITM_1_ColorName", &coloration), 0);
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"ITM_1_ColorName", "Cobalt blue"}, {"ITM_1_ColorCode", "C-17"}, {"ITM_0_ColorName", "kept"}};
    for (const auto& c : cases) {
        CLayoutFieldItem shown(&heap, nullptr);
        shown.SetFieldAsString(NString("kept", NString::kEncodingUTF8));
        ULayoutItemFillerCLR::FillLayoutItem(&shown, c.name, &coloration);
        EXPECT_EQ(textOf(shown), c.shown) << c.name;
    }
}

TEST_F(LayoutFiller, DocumentAndSystemFieldsAreNeverWrittenBack)
{
    CDataContainer user(&heap);
    addField(body, &heap, "__DOC_Name");
    addField(body, &heap, "__SYS_Date");
    CLayoutFieldItem* note = addField(body, &heap, "__USR_DOC_Note");
    note->SetFieldAsString(NString("n", NString::kEncodingUTF8));
    EXPECT_EQ(ULayoutFillerIData::FillData(&body, &coloration, &user, nullptr, nullptr), 0);
    EXPECT_EQ(user.CountItems(), 1);
    EXPECT_NE(user.GetItemIndexByName(qelfolders::FourCC('I', 'D', 'u', 'D'), 1, "Note"), 0);
}

TEST(LayoutFrameworkFiller, MissingItemsHideTheirField)
{
    CNewDataController heap;
    NColoration coloration;
    for (const char* name : {"Paper", "Red"}) {
        auto* item = new NColorationItem();
        item->SetAttributeForKey("Name", name);
        coloration.PushBack(item, false);
    }
    ASSERT_EQ(coloration.Size(), 2);
    CLayoutFieldItem field(&heap, nullptr);
    ULayoutItemFillerNCLR::FillLayoutItem(&field, "ITM_2_ChannelName", &coloration);
    EXPECT_FALSE(field.IsVisible());
    ULayoutItemFillerNCLR::FillLayoutItem(&field, "ITM_1_ChannelName", &coloration);
    EXPECT_TRUE(field.IsVisible());
    EXPECT_EQ(textOf(field), "Red");
    ULayoutItemFillerNCLR::FillLayoutItem(&field, "CountNoBackgItems", &coloration);
    EXPECT_EQ(textOf(field), "1");

    field.SetFieldType(CLayoutFieldItem::kBoolean);
    field.SetFieldAsBoolean(false);
    ULayoutItemFillerNCLR::FillDataItem(&field, "ITM_1_Active", &coloration);
    NString method;
    coloration.GetAt(1)->AttributeForKey("Method", method);
    EXPECT_EQ(method.Data(), "Disable");
}

// The framework coloration's filler writes the fields into the coloration's
// information and the user data, and reads them back from there.
TEST(LayoutInformationFiller, FieldsGoIntoTheDataAndComeBack)
{
    CNewDataController heap;
    CLayoutBody body(&heap, nullptr);
    NColoration coloration(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    CDataContainer userDoc(&heap), userSys(&heap);
    CLayoutFieldItem* note = addField(body, &heap, "__USR_CLR_Note");
    CLayoutFieldItem* client = addField(body, &heap, "__USR_DOC_Client");
    CLayoutFieldItem* site = addField(body, &heap, "__USR_SYS_Site");
    note->SetFieldAsString(NString("a note", NString::kEncodingUTF8));
    client->SetFieldAsString(NString("Weaver", NString::kEncodingUTF8));
    site->SetFieldAsString(NString("Mill", NString::kEncodingUTF8));

    CLayoutFillFromNInformation filler;
    EXPECT_FALSE(filler.FillElement(0, note, 0, 0)); // no coloration yet
    filler.SetDataContainer(&coloration);
    filler.SetDataUserDoc(&userDoc);
    filler.SetDataUserSys(&userSys);
    ASSERT_TRUE(filler.FillData(0, &body, 1));
    EXPECT_EQ(userDoc.CountItems(), 1);
    EXPECT_EQ(userSys.CountItems(), 1);

    EXPECT_EQ(ULayoutSetBlank::SetBlank(&body), 0);
    EXPECT_EQ(textOf(*note), "");
    ASSERT_TRUE(filler.FillData(0, &body, 0));
    EXPECT_EQ(textOf(*note), "a note");
    EXPECT_EQ(textOf(*client), "Weaver");
    EXPECT_EQ(textOf(*site), "Mill");
    EXPECT_FALSE(filler.FillData(0, nullptr, 0));
}

// Blanking reaches the fields directly inside the container only.
TEST(LayoutSetBlank, BlanksTheContainersOwnFields)
{
    CNewDataController heap;
    CLayoutBody body(&heap, nullptr);
    CLayoutFieldItem* own = addField(body, &heap, "Own");
    auto* nested = new CLayoutBody(&heap, &body);
    body.AddItem(nested);
    CLayoutFieldItem* inner = addField(*nested, &heap, "Inner");
    own->SetFieldAsString(NString("x", NString::kEncodingUTF8));
    inner->SetFieldAsString(NString("y", NString::kEncodingUTF8));

    EXPECT_EQ(ULayoutSetBlank::SetBlank(&body), 0);
    EXPECT_EQ(textOf(*own), "");
    EXPECT_EQ(textOf(*inner), "y");
    EXPECT_EQ(ULayoutSetBlank::SetBlank(nullptr), ULayoutSetBlank::kNoContainer);
}
