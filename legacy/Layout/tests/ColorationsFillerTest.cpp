// The colorations list's filler: its field table by exact name and type in
// both directions ("Embeded" spelt so), booleans stored only when true,
// "CurveName" shown but never stored, icon fields taken like the others,
// filter rectangles given the coloration index, the information fallback
// for every other field, and the stop without a document or coloration.
#include "CLayoutBody.h"
#include "CLayoutFieldItem.h"
#include "CLayoutFillFromNColorations.h"
#include "CLayoutFillFromNInformation.h"
#include "CLayoutFilterRectItem.h"
#include "CLayoutIconItem.h"
#include "CNewDataController.h"
#include "CDataContainer.h"
#include "CStProperties.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Creates a field of the wanted class, a plain one by default, and appends it to the given body.
// The body is a parameter because several tests use extra bodies to limit what one FillData call
// touches.
template <class T = CLayoutFieldItem>
T* add(CLayoutBody& body, CMemoryController* heap, const char* name, uint8_t type)
{
    auto* field = new T(heap, &body);
    field->SetFieldName(NString(name));
    field->SetFieldType(type);
    body.AddItem(field);
    return field;
}

// Returns the field's text without a byte order mark, so it can be compared with plain literals
// and with stored attributes.
std::string textOf(const CLayoutFieldItem& field)
{
    char buffer[256] = {};
    field.GetFieldAsString(buffer, sizeof buffer);
    return NString::RemoveBOMEncoding(buffer);
}

// Reads from the coloration directly, not through a filler, so that stored values are checked
// independently of the code under test.
std::string attribute(NColoration* c, const char* key)
{
    NString value;
    c->AttributeForKey(key, value);
    return value.Data(4);
}

class ColorationsFiller : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order fixes the index of each coloration: 0 to 3 carry the four known locations and
        // 4 a lower-case variant. The tests' tables of expected values rely on it.
        for (const char* location : {"Local", "Remote", "Binary", "Embeded", "local"}) {
            auto* c = new NColoration();
            c->SetAttributeForKey("Name", std::string("C-") + location);
            c->SetAttributeForKey("Comments", "note");
            c->SetAttributeForKey("Location", location);
            c->SetAttributeForKey("LockEdit", "Y");
            c->SetAttributeForKey("CurveName", "Soft");
            colorations.PushBack(c, false);
        }
        // The filler reaches the colorations only after this call; without it, it has nothing to
        // fill from.
        filler.SetDataContainer(&colorations);
    }
    NColoration* at(int i) { return colorations.GetAt(unsigned(i)); }

    // Declared before body and filler, which keep working on colorations and heap, so these two
    // are destroyed last.
    NColorations colorations;
    CNewDataController heap;
    CLayoutBody body{&heap, nullptr};
    CLayoutFillFromNColorations filler;
};

TEST_F(ColorationsFiller, FillsEveryFieldOfTheTableFromTheColoration)
{
    using F = CLayoutFieldItem;
    auto* name = add(body, &heap, "Name", F::kText);
    auto* comments = add(body, &heap, "Comments", F::kText);
    auto* lock = add<CLayoutIconItem>(body, &heap, "LockEdit", F::kBoolean);
    auto* location = add(body, &heap, "Location", F::kLong);
    auto* curve = add(body, &heap, "CurveName", F::kText);
    // The order embeded, local, remote, binary must match flagsWanted below, since both are walked
    // with the same index.
    CLayoutFieldItem* flags[4] = {add(body, &heap, "EmbededLocation", F::kBoolean),
                                  add<CLayoutIconItem>(body, &heap, "LocalLocation", F::kBoolean),
                                  add(body, &heap, "RemoteLocation", F::kBoolean),
                                  add(body, &heap, "BinaryLocation", F::kBoolean)};
    // As a number the location is 1 for "Local", 2 for "Remote" and 4 for "Binary". Both "Embeded"
    // and an unknown text give 0, so only the embeded flag tells these two apart.
    struct Want {
        int32_t location;
        bool embeded, local, remote, binary;
    } const wants[] = {{1, false, true, false, false}, {2, false, false, true, false},
                       {4, false, false, false, true}, {0, true, false, false, false},
                       {0, false, false, false, false}}; // "local": the comparison is exact
    // The same fields are filled again in each round, so a false flag also proves that the true of
    // an earlier round was cleared. The local flag, for instance, is set in round 0 and must be
    // gone in round 1.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(filler.FillData(i, &body, 0)) << i;
        EXPECT_EQ(textOf(*name), attribute(at(i), "Name"));
        EXPECT_EQ(textOf(*comments), "note");
        EXPECT_TRUE(lock->GetFieldAsBoolean());
        EXPECT_EQ(location->GetFieldAsLong(), wants[i].location) << i;
        EXPECT_EQ(textOf(*curve), "Soft");
        const bool flagsWanted[4] = {wants[i].embeded, wants[i].local, wants[i].remote, wants[i].binary};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(flags[k]->GetFieldAsBoolean(), flagsWanted[k]) << i << " " << k;
    }
}

TEST_F(ColorationsFiller, StoresTheTableBackExceptCurveNameAndFalseBoxes)
{
    using F = CLayoutFieldItem;
    NColoration* c = at(0);
    auto* name = add(body, &heap, "Name", F::kText);
    auto* lock = add(body, &heap, "LockEdit", F::kBoolean);
    auto* curve = add(body, &heap, "CurveName", F::kText);
    name->SetFieldAsString(NString("Renamed"));
    // Unlike the location boxes below, this boolean is stored when false too, as "N".
    lock->SetFieldAsBoolean(false);
    curve->SetFieldAsString(NString("Hard"));
    ASSERT_TRUE(filler.FillData(0, &body, 1));
    EXPECT_EQ(attribute(c, "Name"), "Renamed");
    EXPECT_EQ(attribute(c, "LockEdit"), "N");
    EXPECT_EQ(attribute(c, "CurveName"), "Soft");

    // A body of its own keeps the three fields above out of this store.
    CLayoutBody numbers(&heap, nullptr);
    auto* location = add(numbers, &heap, "Location", F::kLong);
    // Values other than 1, 2 and 4 are stored as "Embeded". So 3 is not taken as a combination of
    // 1 and 2.
    for (const auto& [value, stored] : {std::pair{4, "Binary"}, std::pair{2, "Remote"}, std::pair{1, "Local"},
                                        std::pair{3, "Embeded"}, std::pair{0, "Embeded"}}) {
        location->SetFieldAsLong(value);
        ASSERT_TRUE(filler.FillData(0, &numbers, 1));
        EXPECT_EQ(attribute(c, "Location"), stored) << value;
    }

    for (const char* place : {"Local", "Remote", "Binary", "Embeded"}) {
        CLayoutBody box(&heap, nullptr);
        auto* field = add(box, &heap, (std::string(place) + "Location").c_str(), F::kBoolean);
        // A marker text that no box would write, so an unchanged value shows that the false box
        // stored nothing. Thus, with several boxes in one body, an unticked one can't overwrite
        // the location stored by the ticked one.
        c->SetAttributeForKey("Location", "Somewhere");
        field->SetFieldAsBoolean(false);
        ASSERT_TRUE(filler.FillData(0, &box, 1));
        EXPECT_EQ(attribute(c, "Location"), "Somewhere") << place;
        // A true box stores its own place name, which is the field name without "Location".
        field->SetFieldAsBoolean(true);
        ASSERT_TRUE(filler.FillData(0, &box, 1));
        EXPECT_EQ(attribute(c, "Location"), place);
    }
}

TEST_F(ColorationsFiller, OtherFieldsComeFromTheInformationAndFilterRectanglesTakeTheIndex)
{
    using F = CLayoutFieldItem;
    // The document's user data, written by the information filler.
    CDataContainer userDoc(&heap), userSys(&heap);
    {
        // This body is needed only to get "Weaver" into userDoc, which outlives the block.
        CLayoutBody source(&heap, nullptr);
        add(source, &heap, "__USR_DOC_Client", F::kText)->SetFieldAsString(NString("Weaver"));
        NColoration info(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
        CLayoutFillFromNInformation store;
        store.SetDataContainer(&info);
        store.SetDataUserDoc(&userDoc);
        store.SetDataUserSys(&userSys);
        // Direction 1 writes the field's text into the user data container.
        ASSERT_TRUE(store.FillData(0, &source, 1));
    }
    // The colorations filler is given no user data container of its own here. The information
    // fallback finds this one through the static pointer.
    CStProperties::SetIDataUserDoc(&userDoc);
    auto* client = add(body, &heap, "__USR_DOC_Client", F::kText);
    // "Name" with a number type is not the name: it goes to the information.
    auto* numberName = add(body, &heap, "Name", F::kLong);
    auto* rect = new CLayoutFilterRectItem(&heap, &body, nullptr, nullptr, 0);
    body.AddItem(rect);
    ASSERT_TRUE(filler.FillData(2, &body, 0));
    // The static holds the address of a local container, so it is cleared before that container
    // goes out of scope.
    CStProperties::SetIDataUserDoc(nullptr);
    EXPECT_EQ(textOf(*client), "Weaver");
    // "C-Binary" is the name of coloration 2; finding it here would mean that the table had
    // matched on the field name alone.
    EXPECT_NE(textOf(*numberName), "C-Binary");
    EXPECT_EQ(rect->GetDataIndex(), 2);

    // Storing leaves the rectangle and the unknown field alone.
    client->SetFieldAsString(NString("Other"));
    // Stores with index 4 while the rectangle still has 2 from the fill, so a changed index would
    // show.
    ASSERT_TRUE(filler.FillData(4, &body, 1));
    EXPECT_EQ(rect->GetDataIndex(), 2);
    // The number field called "Name" is in this body too and must not replace the coloration's
    // name when storing.
    EXPECT_EQ(attribute(at(4), "Name"), "C-local");
}

TEST_F(ColorationsFiller, StopsWithoutADocumentOrAColoration)
{
    auto* name = add(body, &heap, "Name", CLayoutFieldItem::kText);
    // With five colorations, 5 is the first index past the end. It fails in the same way as a
    // negative index and a null element.
    EXPECT_FALSE(filler.FillElement(5, name, 0, 0));
    EXPECT_FALSE(filler.FillElement(-1, name, 0, 0));
    EXPECT_FALSE(filler.FillElement(0, nullptr, 0, 0));
    CLayoutFillFromNColorations empty;
    EXPECT_FALSE(empty.FillElement(0, name, 0, 0));
    // The same field succeeds with a valid index, so the failures above are not caused by the
    // field itself.
    EXPECT_TRUE(filler.FillElement(0, name, 0, 0));
}

// The information filler takes colour, field and gradient fields, never icons.
TEST(InformationFiller, LeavesIconFieldsAlone)
{
    CNewDataController heap;
    CLayoutBody body(&heap, nullptr);
    CDataContainer userDoc(&heap);
    NColoration info(int(NColor::kSpaceRGB), NString(""), 0, nullptr);
    // The prefix is the one that takes a text field into the document's user data, so only the
    // icon class can keep this field out.
    auto* icon = add<CLayoutIconItem>(body, &heap, "__USR_DOC_Flag", CLayoutFieldItem::kBoolean);
    icon->SetFieldAsBoolean(true);
    CLayoutFillFromNInformation filler;
    EXPECT_FALSE(filler.FillElement(0, icon, 1, 0));
    filler.SetDataContainer(&info);
    filler.SetDataUserDoc(&userDoc);
    // The result is true although nothing was stored: it says that the filler could go on, not
    // that it took the field.
    EXPECT_TRUE(filler.FillElement(0, icon, 1, 0));
    EXPECT_EQ(userDoc.CountItems(), 0);
}

} // namespace
