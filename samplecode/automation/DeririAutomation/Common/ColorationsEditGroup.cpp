#include "ColorationsEditGroup.h"

#include "ColorationsViewGroup.h"
#include "TExportColorationConfigMsg.h"

namespace {

// A button whose push runs the group's step instead of announcing it.
class StepButton : public IconPushButtonPane {
public:
    StepButton(qelADMItemSuite& items, const TPictureButtonParams& p, bool enabled,
               std::function<void()> step)
        : IconPushButtonPane(items, p.item, p.normalID, p.pressedID, p.disabledID, p.userData, enabled),
          mStep(std::move(step))
    {
    }
    void NotifyPushMessage() override { mStep(); }

private:
    std::function<void()> mStep;
};

std::unique_ptr<IconPushButtonPane> Button(qelADMItemSuite& items, const TPictureButtonParams& p,
                                           bool enabled)
{
    return std::make_unique<IconPushButtonPane>(items, p.item, p.normalID, p.pressedID, p.disabledID,
                                                p.userData, enabled);
}

} // namespace

ColorationsEditGroup::ColorationsEditGroup(
    qelADMItemSuite& items, BaseADMDialog* dialog, int frameID, int bannerID, int versionID, int okID,
    int cancelID, int titleID, ColorationsViewGroup* viewGroup, int swatchFrameID, ItemPane* swatch,
    ItemPane* values, int valuesFrameID, const TPictureButtonParams& showLibrary,
    const TPictureButtonParams& pageSetup, const TPictureButtonParams& preferences,
    const TPictureButtonParams& card, bool enabled, TExportColorationConfig* exportConfig,
    NColorations* /*colorations*/, CColorationSettingsFolder* /*settingsFolder*/, uint64_t /*folderFlags*/,
    double /*resolution*/, double /*width*/, double /*height*/, const qelTypes::TVRapportInfo& rapport,
    int32_t previewMode)
    : GroupPane(items, dialog, frameID), mViewGroup(viewGroup), mExportConfig(exportConfig),
      mRapport(rapport), mPreviewMode(previewMode)
{
    for (int id : {bannerID, versionID, okID, cancelID, titleID, swatchFrameID, valuesFrameID})
        AddID(id);
    if (viewGroup)
        AddItem(viewGroup);
    for (ItemPane* pane : {swatch, values})
        if (pane)
            AddItem(pane);
    mShowLibrary = Button(items, showLibrary, enabled);
    mShowLibrary->ChangeMessage(int(IconPushButtonPane::kMsgPush), kMsgShowLibrary);
    mPageSetup = std::make_unique<StepButton>(items, pageSetup, enabled, [this] { RunPageSetup(); });
    mPreferences = std::make_unique<StepButton>(items, preferences, enabled, [this] { RunPreferences(); });
    mCard = Button(items, card, enabled);
    for (ItemPane* pane : {mShowLibrary.get(), mPageSetup.get(), mPreferences.get(), mCard.get()})
        AddItem(pane);
}

ColorationsEditGroup::~ColorationsEditGroup()
{
    ReleaseMembers(*this);
}

void ColorationsEditGroup::RunPageSetup()
{
    if (!mPageSetupStep || !mExportConfig)
        return;
    TExportColorationConfig edited = *mExportConfig;
    if (!mPageSetupStep(edited))
        return;
    *mExportConfig = edited;
    TExportColorationConfigMsg record = UExportColorationConfig::ToMessage(edited);
    mPageSetup->BroadcastMessage(kMsgExportConfig, &record);
    mPageSetup->BroadcastMessage(kMsgPageSetupChanged, nullptr);
    mPageSetup->BroadcastMessage(kMsgPageSetupDone, nullptr);
}

void ColorationsEditGroup::RunPreferences()
{
    if (!mPreferencesStep)
        return;
    int32_t mode = mPreviewMode;
    if (!mPreferencesStep(mode) || mode == mPreviewMode)
        return;
    mPreviewMode = mode;
    mPreferences->BroadcastMessage(kMsgPreviewMode, &mode);
}

void ColorationsEditGroup::DoInflate(int dw, int dh)
{
    Rect stretch{};
    if (mViewGroup)
        mViewGroup->GetListPane()->GetBounds(&stretch);
    else
        GetBounds(&stretch);
    InflateAnchored(
        *this, Items(), [this](int id) { return ItemOf(id); }, stretch, dw, dh);
}

void ColorationsEditGroup::DoSize(int width, int height)
{
    Rect b{};
    GetBounds(&b);
    DoInflate(width - (b.right - b.left), height - (b.bottom - b.top));
}

void ColorationsEditGroup::DoMove(int x, int y)
{
    Rect b{};
    GetBounds(&b);
    DoOffset(x - b.left, y - b.top);
}
