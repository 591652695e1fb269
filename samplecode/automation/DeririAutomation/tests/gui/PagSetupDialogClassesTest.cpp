// The three page-setup dialog classes: their bases and virtual operations,
// construction that reads and writes no preference and undoes itself when
// a member fails, and the multicoloration dialog's two item tables, the
// status table kept and given back around an export.
#include "CardPagSetupDialog.h"
#include "ColorLibraryPagSetupDialog.h"
#include "MulticolorationPagSetupDialog.h"

#include "CStPrefFileXML.h"
#include "GuiItemSupport.h"
#include "ItemADMPane.h"
#include "NXML.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// Allocation failure on demand: the n-th allocation after arming throws.
std::atomic<long> gFailAt{-1};
std::atomic<long> gAllocations{0};
std::atomic<long> gReleases{0};

} // namespace

void* operator new(std::size_t size)
{
    if (gFailAt >= 0) {
        if (gFailAt == 0) {
            gFailAt = -1;
            throw std::bad_alloc();
        }
        --gFailAt;
        ++gAllocations;
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    if (p && gAllocations > 0)
        ++gReleases;
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}

namespace {

template <class D> constexpr bool hasTheBases()
{
    return std::is_base_of_v<CommanderDialog, D> && std::is_base_of_v<BaseADMDialog, D> &&
           std::is_base_of_v<CBroadcaster, D> && std::is_base_of_v<CListener, D> &&
           std::is_base_of_v<ResourcesHelperCaller, D> && std::is_base_of_v<ChannelPixelsHelperCaller, D>;
}
static_assert(hasTheBases<CardPagSetupDialog>());
static_assert(hasTheBases<MulticolorationPagSetupDialog>());
static_assert(hasTheBases<ColorLibraryPagSetupDialog>());

// Every operation of the shape can be taken over by a subclass.
class Multi : public MulticolorationPagSetupDialog {
public:
    using MulticolorationPagSetupDialog::MulticolorationPagSetupDialog;
    int Init() override { return MulticolorationPagSetupDialog::Init(); }
    void Destroy() override {}
    bool Track(IADMTracker tracker) override { return MulticolorationPagSetupDialog::Track(tracker); }
    void Notify(qelADMNotifier*) override {}
    void PrepareExportStatusInterfaceStartTimer() override {}
    void PrepareExportStatusInterfaceStopTimer() override {}
    void UpdateOrganizationStartTimer() override {}
    void UpdateOrganizationStopTimer() override {}
    void ListenToMessage(int32_t, void*) override {}
};

size_t prefCount()
{
    NXML* container = CStPrefFileXML::GetContainer();
    return container ? size_t(container->Count()) : 0;
}

class PagSetupDialogs : public qeltest::ItemDialog {
protected:
    void SetUp() override
    {
        ItemDialog::SetUp();
        ItemADMPane::SetDialogSuite(&dialogs);
        prefs = std::make_unique<CStPrefFileXML>(NPath((dir.path() / "prefs.xprf").string()));
    }
    void TearDown() override
    {
        prefs.reset();
        ItemDialog::TearDown();
    }
    // Builds the dialog with the n-th allocation failing, for every n until
    // one build succeeds; each failure passes on and gives back what it took.
    template <class D> void buildsOrUndoes()
    {
        for (long n = 0; n < 200; ++n) {
            gAllocations = 0;
            gReleases = 0;
            bool failed = false;
            gFailAt = n;
            try {
                D dialog(dialogs);
                gFailAt = -1;
            } catch (const std::bad_alloc&) {
                failed = true;
            }
            gFailAt = -1;
            EXPECT_EQ(gReleases.load(), gAllocations.load()) << n;
            if (!failed)
                return;
        }
        ADD_FAILURE() << "the dialog never built";
    }
    std::unique_ptr<CStPrefFileXML> prefs;
};

TEST_F(PagSetupDialogs, ConstructionTouchesNoPreferenceAndUndoesItselfOnFailure)
{
    const size_t before = prefCount();
    {
        CardPagSetupDialog card(dialogs);
        MulticolorationPagSetupDialog multi(dialogs);
        ColorLibraryPagSetupDialog library(dialogs);
        EXPECT_EQ(card.mIndexes.CountItems(), 0);
        EXPECT_EQ(card.mIndexes.GetItemSize(), sizeof(int32_t));
        EXPECT_EQ(multi.mIndexes.GetItemSize(), sizeof(int32_t));
        EXPECT_EQ(multi.mColorations, nullptr);
        EXPECT_EQ(library.mContainer, nullptr);
        EXPECT_EQ(card.GetDialogRef(), nullptr);
    }
    EXPECT_EQ(prefCount(), before);
    buildsOrUndoes<CardPagSetupDialog>();
    buildsOrUndoes<MulticolorationPagSetupDialog>();
    buildsOrUndoes<ColorLibraryPagSetupDialog>();
    EXPECT_EQ(CardPagSetupDialog::kResourceID, 16050);
    EXPECT_EQ(MulticolorationPagSetupDialog::kResourceID, 16040);
    EXPECT_EQ(ColorLibraryPagSetupDialog::kResourceID, 16030);
}

TEST_F(PagSetupDialogs, TheMulticolorationTablesAndTheStatusKeptAroundAnExport)
{
    EXPECT_EQ(std::vector<int32>(std::begin(MulticolorationPagSetup_itemTab),
                                 std::end(MulticolorationPagSetup_itemTab)),
              (std::vector<int32>{55, 4, 5, 17, 18, 19, 20}));
    EXPECT_EQ(std::vector<int32>(std::begin(MulticolorationPagSetup_itemStatus),
                                 std::end(MulticolorationPagSetup_itemStatus)),
              (std::vector<int32>{1, 2, 42, 66, 68, 55, 3, 4, 5, 7, 8, 10, 11, 72, 73, 57, 17, 18, 19, 20, 21, 22,
                                  27, 28, 29, 33, 34, 35}));
    static_assert(MulticolorationPagSetupDialog::kStatusCount == 28);

    // The fixture's dialog holds items 1 to 14: those of the table are kept.
    Multi multi(dialogs);
    ASSERT_NE(multi.Create(plugin, nullptr, 17000), nullptr);
    wxDialog* own = multi.GetDialogRef();
    const auto at = [&](long id) { return dialogs.GetItem(own, id); };
    items.Enable(at(4), false);
    multi.SaveExportStatusInterface(true);
    for (long id : {1, 2, 3, 4, 5, 7, 8, 10, 11})
        EXPECT_FALSE(items.IsEnabled(at(id))) << id;
    EXPECT_TRUE(items.IsEnabled(at(6)));
    multi.RestoreExportStatusInterface();
    for (long id : {1, 2, 3, 5, 7, 8, 10, 11})
        EXPECT_TRUE(items.IsEnabled(at(id))) << id;
    EXPECT_FALSE(items.IsEnabled(at(4)));
    EXPECT_EQ(prefCount(), 0u);
}

} // namespace
