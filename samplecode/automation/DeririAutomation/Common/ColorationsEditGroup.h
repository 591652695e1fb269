#pragma once

// The edit side of the main dialog: the banner, version, OK and Cancel,
// the document title, the colorations view group, the colour swatch and
// its values with their frames, and the show-library, page-setup,
// preferences and card buttons, moving and resizing as one group (the frame
// item 30 gives its area).
//
// The show-library button announces 17226 (its data: the second display's
// rectangle). The page-setup button runs the page set-up on a copy of the
// export configuration and, when it was accepted, announces 17650 with the
// new configuration (the 584-byte message record), then 17502 and 17500. The
// preferences button runs the preferences and announces 17701 with the new
// preview mode when it changed. Without a step set the buttons announce
// nothing.

#include "ColorationsPanelParams.h"
#include "GroupPane.h"
#include "PushButtonPanes.h"
#include "TExportColorationConfig.h"
#include "qelRapport.h"

#include <cstdint>
#include <functional>
#include <memory>

class CColorationSettingsFolder;
class ColorationsViewGroup;
class NColorations;

class ColorationsEditGroup : public GroupPane {
public:
    static constexpr int32_t kMsgShowLibrary = 17226;
    static constexpr int32_t kMsgExportConfig = 17650;
    static constexpr int32_t kMsgPageSetupChanged = 17502;
    static constexpr int32_t kMsgPageSetupDone = 17500;
    static constexpr int32_t kMsgPreviewMode = 17701;

    // Answers true when the user accepted the page set-up of the configuration.
    using PageSetupStep = std::function<bool(TExportColorationConfig& config)>;
    // Answers true when the user accepted the preferences, with the preview mode chosen.
    using PreferencesStep = std::function<bool(int32_t& previewMode)>;

    ColorationsEditGroup(qelADMItemSuite& items, BaseADMDialog* dialog, int frameID, int bannerID,
                         int versionID, int okID, int cancelID, int titleID, ColorationsViewGroup* viewGroup,
                         int swatchFrameID, ItemPane* swatch, ItemPane* values, int valuesFrameID,
                         const TPictureButtonParams& showLibrary, const TPictureButtonParams& pageSetup,
                         const TPictureButtonParams& preferences, const TPictureButtonParams& card,
                         bool enabled, TExportColorationConfig* exportConfig, NColorations* colorations,
                         CColorationSettingsFolder* settingsFolder, uint64_t folderFlags, double resolution,
                         double width, double height, const qelTypes::TVRapportInfo& rapport,
                         int32_t previewMode);
    ~ColorationsEditGroup() override;

    // The list stretches; what lies right of it or below it moves.
    void DoInflate(int dw, int dh) override;
    void DoSize(int width, int height) override;
    void DoMove(int x, int y) override;

    IconPushButtonPane* GetShowLibraryButton() { return mShowLibrary.get(); }
    IconPushButtonPane* GetPageSetupButton() { return mPageSetup.get(); }
    IconPushButtonPane* GetPreferencesButton() { return mPreferences.get(); }
    IconPushButtonPane* GetCardButton() { return mCard.get(); }

    void SetPageSetupStep(PageSetupStep step) { mPageSetupStep = std::move(step); }
    void SetPreferencesStep(PreferencesStep step) { mPreferencesStep = std::move(step); }
    int32_t PreviewMode() const { return mPreviewMode; }

private:
    void RunPageSetup();
    void RunPreferences();

    std::unique_ptr<IconPushButtonPane> mShowLibrary, mPageSetup, mPreferences, mCard;
    ColorationsViewGroup* mViewGroup = nullptr;
    TExportColorationConfig* mExportConfig = nullptr;
    qelTypes::TVRapportInfo mRapport{};
    int32_t mPreviewMode = 0;
    PageSetupStep mPageSetupStep;
    PreferencesStep mPreferencesStep;
};
