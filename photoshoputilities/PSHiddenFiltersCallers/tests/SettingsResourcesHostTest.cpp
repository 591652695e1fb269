/*
 * Stores settings objects as resources of a simulated document through SettingsResourcesHostCaller
 * and reads them back. Objects are compared by their saved streams, and the stored bytes are also
 * read straight from the document, so an error in writing cannot be hidden by a matching one in
 * reading. Two memory controllers take part: the fixture's own hands out plain blocks, while
 * caller.Memory() hands out the host's handles, and which of them a list is built on decides
 * whether it may be written.
 */
#include "HostFixture.h"

#include "CHalftoneStoc.h"
#include "CList.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "CTrapping.h"
#include "SettingsResources.h"
#include "SettingsResourcesHostCaller.h"

#include <string>

namespace qelhost::testing {
namespace {

using qelTypes::VRect;

// The stream's size must be asked first, because SaveToStream gets only a pointer and no limit.
// EXPECT is used since ASSERT cannot stand in a function that returns a value.
template <class T> std::string Save(T& object)
{
    std::string bytes(object.GetStreamSize(), '\0');
    EXPECT_EQ(object.SaveToStream(bytes.data()), 0);
    return bytes;
}

class SettingsResourcesOnTheHost : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        doc = &rgbDocument(40, 30);
    }
    std::vector<std::string> stored(const std::string& type) { return resources(*doc, type); }

    // Set in SetUp, once the host exists; stored() relies on it.
    Document* doc = nullptr;
    CNewDataController memory;
    SettingsResourcesHostCaller caller;
};

TEST_F(SettingsResourcesOnTheHost, TrappingAndHalftoneRoundTrip)
{
    CTrapping trapping(&memory, nullptr);
    trapping.SetTolerance(9);
    // An item with an element of its own, so that the nested parts of the stream are compared too.
    trapping.NewItem(nullptr)->NewElement(nullptr)->SetRadix(4);
    // Nothing stored yet: the settings stay as they were.
    CTrapping loadedTrapping(&memory, nullptr);
    const std::string fresh = Save(loadedTrapping);
    ASSERT_EQ(ReadTrappingResource(&caller, &loadedTrapping), 0);
    EXPECT_EQ(Save(loadedTrapping), fresh);

    // Written twice on purpose: the second write must replace the first, leaving one resource and
    // not two. The halftone settings below are tested the same way.
    ASSERT_EQ(WriteTrappingResource(&caller, &trapping), 0);
    ASSERT_EQ(WriteTrappingResource(&caller, &trapping), 0);
    EXPECT_EQ(stored("Trap"), std::vector<std::string>{Save(trapping)});
    ASSERT_EQ(ReadTrappingResource(&caller, &loadedTrapping), 0);
    EXPECT_EQ(Save(loadedTrapping), Save(trapping));

    CHalftoneStoc halftone(&memory, 300.0, nullptr);
    halftone.SetOutResolution(1200);
    halftone.NewItem(nullptr)->SetChannelNo(3);
    ASSERT_EQ(WriteHalftoneStocResource(&caller, &halftone), 0);
    ASSERT_EQ(WriteHalftoneStocResource(&caller, &halftone), 0);
    EXPECT_EQ(stored("HtSc"), std::vector<std::string>{Save(halftone)});
    CHalftoneStoc loadedHalftone(&memory, 300.0, nullptr);
    ASSERT_EQ(ReadHalftoneStocResource(&caller, &loadedHalftone), 0);
    EXPECT_EQ(Save(loadedHalftone), Save(halftone));

    // Deleting goes by type, so the halftone resource has to stay.
    ASSERT_EQ(DeleteTrappingResource(&caller), 0);
    EXPECT_TRUE(stored("Trap").empty());
    EXPECT_EQ(stored("HtSc").size(), 1u);
}

TEST_F(SettingsResourcesOnTheHost, PanelsRoundTripAfterTheExistingOnes)
{
    CLumetraData panels(&memory, 100, 100, 72.0);
    panels.NewItem(VRect{0, 0, 10, 10})->SetName("A");
    panels.NewItem(VRect{0, 0, 20, 20})->SetName("B");
    panels.NewItem(VRect{0, 0, 30, 30})->SetName("C");
    ASSERT_EQ(WriteLumetraResource(&caller, caller.Memory(), &panels), 0);
    // Each panel becomes a resource of its own, in panel order.
    ASSERT_EQ(stored("ISPn"), (std::vector<std::string>{Save(*panels.PanelAt(0)), Save(*panels.PanelAt(1)),
                                                        Save(*panels.PanelAt(2))}));

    // Read through the host's handles and through plain blocks alike.
    for (CMemoryController* lists : {caller.Memory(), static_cast<CMemoryController*>(&memory)}) {
        // The data starts with two panels of its own. Reading appends the three stored ones,
        // giving five, so stored panel i is found at i + 2.
        CLumetraData data(&memory, 100, 100, 72.0);
        data.NewItem(VRect{0, 0, 5, 5})->SetName("Own 1");
        data.NewItem(VRect{0, 0, 5, 5})->SetName("Own 2");
        ASSERT_EQ(ReadLumetraResource(&caller, lists, &data), 0);
        ASSERT_EQ(data.CountItems(), 5);
        const char* names[] = {"Own 1", "Own 2", "A", "B", "C"};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(data.PanelAt(i)->Name().Data(), std::string(names[i]));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Save(*data.PanelAt(i + 2)), Save(*panels.PanelAt(i)));
    }

    // Writing again replaces the stored panels; writing none removes them.
    CLumetraData one(&memory, 100, 100, 72.0);
    one.NewItem(VRect{0, 0, 7, 7})->SetName("Only");
    ASSERT_EQ(WriteLumetraResource(&caller, caller.Memory(), &one), 0);
    EXPECT_EQ(stored("ISPn"), std::vector<std::string>{Save(*one.PanelAt(0))});
    CLumetraData none(&memory, 100, 100, 72.0);
    ASSERT_EQ(WriteLumetraResource(&caller, caller.Memory(), &none), 0);
    EXPECT_TRUE(stored("ISPn").empty());
}

TEST_F(SettingsResourcesOnTheHost, RefusedHandlesKeepTheStoredResources)
{
    CLumetraData before(&memory, 100, 100, 72.0);
    before.NewItem(VRect{0, 0, 10, 10})->SetName("Kept");
    ASSERT_EQ(WriteLumetraResource(&caller, caller.Memory(), &before), 0);
    CTrapping trapping(&memory, nullptr);
    ASSERT_EQ(WriteTrappingResource(&caller, &trapping), 0);
    const std::vector<std::string> panels = stored("ISPn");
    const std::vector<std::string> traps = stored("Trap");

    // Three panels against the one stored, so a write that stopped halfway would show in the
    // comparison at the end.
    CLumetraData three(&memory, 100, 100, 72.0);
    for (int i = 0; i < 3; ++i)
        three.NewItem(VRect{0, 0, 40, 40});
    trapping.SetTolerance(3);
    host().refuseNewHandles = true;
    // A replacement must obtain its new handles before it removes the old resources; otherwise
    // this failure would lose the panel named "Kept".
    EXPECT_EQ(WriteLumetraResource(&caller, caller.Memory(), &three), -108);
    EXPECT_EQ(WriteTrappingResource(&caller, &trapping), -108);
    // Reading into the host's handles answers the same, keeping the panels it made.
    CLumetraData data(&memory, 100, 100, 72.0);
    EXPECT_EQ(ReadLumetraResource(&caller, caller.Memory(), &data), -108);
    // The very first handle is refused, so no panel was made.
    EXPECT_EQ(data.CountItems(), 0);
    host().refuseNewHandles = false;
    EXPECT_EQ(stored("ISPn"), panels);
    EXPECT_EQ(stored("Trap"), traps);
}

TEST_F(SettingsResourcesOnTheHost, ListsOfOtherBlocksAreNotWritten)
{
    CList handles(&memory, 8);
    // The item is a pointer of the same width as a handle, so its size does not give it away; the
    // list comes from the plain controller, and the write answers -50 without storing anything.
    char* block = memory.Alloc(4);
    ASSERT_EQ(handles.AddItems(&block, 1), 0);
    EXPECT_EQ(caller.WriteList(code("ISPn"), &memory, handles, true), -50);
    EXPECT_TRUE(stored("ISPn").empty());
    memory.Release(block);
    // A null address with a length of 4 is refused with the same code.
    EXPECT_EQ(caller.Write(code("Trap"), nullptr, 4, true), -50);
    EXPECT_TRUE(stored("Trap").empty());
}

} // namespace
} // namespace qelhost::testing
