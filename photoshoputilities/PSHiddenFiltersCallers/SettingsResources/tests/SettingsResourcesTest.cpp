#include "CHalftoneStoc.h"
#include "CList.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "CSettingsResourcesCaller.h"
#include "CTrapping.h"
#include "SettingsResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<char>;
using qelTypes::VRect;

// The document's resources as the service keeps them: per type, the
// resources in index order (from 1).
class FakeResources : public CSettingsResourcesCaller {
public:
    std::map<uint32_t, std::vector<Bytes>> stored;
    std::vector<std::string> calls;
    bool everyCallShowsErrors = true;

    int16_t Clean(uint32_t type, int16_t index, bool show) override
    {
        note("Clen", show);
        auto& list = stored[type];
        if (index == 0)
            list.clear();
        else if (index <= int16_t(list.size()))
            list.erase(list.begin() + (index - 1));
        return 0;
    }
    int16_t Read(uint32_t type, int16_t index, Bytes& bytes, bool& found, bool show) override
    {
        note("Read", show);
        auto& list = stored[type];
        found = index >= 1 && index <= int16_t(list.size());
        if (found)
            bytes = list[size_t(index - 1)];
        return 0;
    }
    int16_t Write(uint32_t type, const char* bytes, long length, bool show) override
    {
        note("Write", show);
        stored[type].emplace_back(bytes, bytes + length);
        return 0;
    }
    int16_t ReadList(uint32_t type, CMemoryController* memory, CList& handles, bool show) override
    {
        note("RdLs", show);
        for (const Bytes& b : stored[type]) {
            char* handle = memory->Alloc(int(b.size()));
            std::memcpy(memory->Lock(handle, 0), b.data(), b.size());
            memory->Unlock(handle);
            handles.AddItems(&handle, 1);
        }
        return 0;
    }
    int16_t WriteList(uint32_t type, CMemoryController* memory, CList& handles, bool show) override
    {
        note("WrLs", show);
        for (int i = 0; i < handles.CountItems(); ++i) {
            char* handle = nullptr;
            handles.GetItem(i, &handle);
            const char* bytes = memory->Lock(handle, 0);
            stored[type].emplace_back(bytes, bytes + memory->GetSize(handle));
            memory->Unlock(handle);
        }
        return 0;
    }

private:
    void note(const char* call, bool show)
    {
        calls.push_back(call);
        everyCallShowsErrors = everyCallShowsErrors && show;
    }
};

// Hands out a number of blocks, then none.
class RationedMemory : public CNewDataController {
public:
    int left = 1 << 30;
    char* Alloc(int size) override
    {
        if (left-- <= 0) {
            _lastError = -108;
            return nullptr;
        }
        return CNewDataController::Alloc(size);
    }
};

template <class T> Bytes Save(T& object)
{
    Bytes bytes(object.GetStreamSize());
    EXPECT_EQ(object.SaveToStream(bytes.data()), 0);
    return bytes;
}

class SettingsResources : public ::testing::Test {
protected:
    CNewDataController memory;
    FakeResources document;
};

TEST_F(SettingsResources, TrappingRoundTripAndDelete)
{
    CTrapping settings(&memory, nullptr);
    settings.SetTolerance(9);
    const Bytes before = Save(settings);
    EXPECT_EQ(ReadTrappingResource(&document, &settings), 0);
    EXPECT_EQ(Save(settings), before);

    settings.NewItem(nullptr)->NewElement(nullptr)->SetRadix(4);
    ASSERT_EQ(WriteTrappingResource(&document, &settings), 0);
    ASSERT_EQ(WriteTrappingResource(&document, &settings), 0);
    EXPECT_EQ(document.stored[settingsresources::kTrapping].size(), 1u);
    EXPECT_EQ(document.stored[settingsresources::kTrapping][0], Save(settings));

    CTrapping loaded(&memory, nullptr);
    ASSERT_EQ(ReadTrappingResource(&document, &loaded), 0);
    EXPECT_EQ(Save(loaded), Save(settings));
    EXPECT_EQ(DeleteTrappingResource(&document), 0);
    EXPECT_TRUE(document.stored[settingsresources::kTrapping].empty());
    EXPECT_TRUE(document.everyCallShowsErrors);
}

TEST_F(SettingsResources, HalftoneRoundTrip)
{
    CHalftoneStoc settings(&memory, 300.0, nullptr);
    settings.SetOutResolution(1200);
    settings.NewItem(nullptr)->SetChannelNo(3);
    ASSERT_EQ(WriteHalftoneStocResource(&document, &settings), 0);
    ASSERT_EQ(WriteHalftoneStocResource(&document, &settings), 0);
    EXPECT_EQ(document.stored[settingsresources::kHalftone].size(), 1u);
    CHalftoneStoc loaded(&memory, 300.0, nullptr);
    ASSERT_EQ(ReadHalftoneStocResource(&document, &loaded), 0);
    EXPECT_EQ(Save(loaded), Save(settings));
    // A stored stream that is cut answers its reader's error.
    document.stored[settingsresources::kHalftone][0].resize(30);
    EXPECT_EQ(ReadHalftoneStocResource(&document, &loaded), -1);
}

TEST_F(SettingsResources, PanelsAreAppendedAfterTheExistingOnes)
{
    CLumetraData stored(&memory, 100, 100, 72.0);
    stored.NewItem(VRect{0, 0, 10, 10})->SetName("A");
    stored.NewItem(VRect{0, 0, 20, 20})->SetName("B");
    stored.NewItem(VRect{0, 0, 30, 30})->SetName("C");
    ASSERT_EQ(WriteLumetraResource(&document, &memory, &stored), 0);
    EXPECT_EQ(document.stored[settingsresources::kPanels].size(), 3u);
    EXPECT_EQ(document.calls.front(), "Clen");
    EXPECT_EQ(document.calls.back(), "WrLs");

    CLumetraData data(&memory, 100, 100, 72.0);
    data.NewItem(VRect{0, 0, 5, 5})->SetName("Own 1");
    data.NewItem(VRect{0, 0, 5, 5})->SetName("Own 2");
    ASSERT_EQ(ReadLumetraResource(&document, &memory, &data), 0);
    ASSERT_EQ(data.CountItems(), 5);
    const char* names[] = {"Own 1", "Own 2", "A", "B", "C"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(data.PanelAt(i)->Name().Data(), names[i]);
    EXPECT_EQ(data.PanelAt(4)->GetRect().right, 30);

    // Writing again replaces the stored panels.
    ASSERT_EQ(WriteLumetraResource(&document, &memory, &data), 0);
    EXPECT_EQ(document.stored[settingsresources::kPanels].size(), 5u);
}

TEST_F(SettingsResources, PanelsWithoutRoomLeaveTheDocument)
{
    CLumetraData data(&memory, 100, 100, 72.0);
    data.NewItem(VRect{0, 0, 10, 10});
    ASSERT_EQ(WriteLumetraResource(&document, &memory, &data), 0);
    document.calls.clear();

    RationedMemory rationed;
    rationed.left = 2;
    CLumetraData three(&memory, 100, 100, 72.0);
    for (int i = 0; i < 3; ++i)
        three.NewItem(VRect{0, 0, 40, 40});
    EXPECT_EQ(WriteLumetraResource(&document, &rationed, &three), -108);
    EXPECT_TRUE(document.calls.empty());
    EXPECT_EQ(document.stored[settingsresources::kPanels].size(), 1u);
}

TEST_F(SettingsResources, AStoredPanelThatDoesNotLoadIsNotKept)
{
    document.stored[settingsresources::kPanels].push_back(Bytes{11, 'x'});
    CLumetraData data(&memory, 100, 100, 72.0);
    EXPECT_EQ(ReadLumetraResource(&document, &memory, &data), -1);
    EXPECT_EQ(data.CountItems(), 0);
}

} // namespace
