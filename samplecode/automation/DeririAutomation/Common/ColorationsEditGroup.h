#pragma once

// ColorationsEditGroup: the left column of the main dialog, which grows with
// the dialog's height: the banner, version, OK and Cancel, the document
// title, the colorations view group, the swatch frame, the colour swatch and
// its values, the values' frame, and the show-library, page setup,
// preferences and card buttons that the group makes and owns (the frame
// item gives its area and is hidden). The views and items are borrowed.
//
// DoInflate(dh, dv) resizes the frame item by both amounts, makes the view
// group dv taller and moves the two frames, the swatch, the values and the
// four buttons dv down; the first five items stay. Offset, move, show and
// hide reach every member. The buttons' messages: 17226 (show or collapse
// the library), 17650, 17502 and 17500 (an accepted page setup), 17701 (a
// changed repeat preview mode); the card button sends none.

#include "ColorationsPanelParams.h"
#include "GroupPane.h"
#include "TExportColorationConfig.h"
#include "qelRapport.h"

#include <cstdint>
#include <memory>

class CColorationSettingsFolder;
class ColorationsCardPlayBtnPane;
class ColorationsPagSetupBtnPane;
class ColorationsPreferencesBtnPane;
class ColorationsShowLibPane;
class ColorationsViewGroup;
class NColorationSettingsFolder;
class NColorations;

class ColorationsEditGroup : public GroupPane {
public:
    static constexpr int32_t kMsgShowLibrary = 17226;
    static constexpr int32_t kMsgExportConfig = 17650;
    static constexpr int32_t kMsgPageSetupChanged = 17502;
    static constexpr int32_t kMsgPageSetupDone = 17500;
    static constexpr int32_t kMsgPreviewMode = 17701;

    // The buttons' user data: the show-library button's is the dialog's
    // second layout rectangle, the card button's the card parameters.
    ColorationsEditGroup(qelADMItemSuite& items, BaseADMDialog* dialog, int frameID, int bannerID,
                         int versionID, int okID, int cancelID, int titleID, ColorationsViewGroup* viewGroup,
                         int swatchFrameID, ItemPane* swatch, ItemPane* values, int valuesFrameID,
                         const TPictureButtonParams& showLibrary, const TPictureButtonParams& pageSetup,
                         const TPictureButtonParams& preferences, const TPictureButtonParams& card,
                         bool enabled, TExportColorationConfig* exportConfig, NColorations* colorations,
                         NColorationSettingsFolder* settingsFolder, uint64_t folderFlags, double resolution,
                         double width, double height, const qelTypes::TVRapportInfo& rapport,
                         int32_t previewMode);
    ~ColorationsEditGroup() override;

    void DoInflate(int dw, int dh) override;
    void DoSize(int width, int height) override;
    void DoMove(int x, int y) override;

    ColorationsShowLibPane* GetShowLibraryButton() { return mShowLibrary.get(); }
    ColorationsPagSetupBtnPane* GetPageSetupButton() { return mPageSetup.get(); }
    ColorationsPreferencesBtnPane* GetPreferencesButton() { return mPreferences.get(); }
    ColorationsCardPlayBtnPane* GetCardButton() { return mCard.get(); }
    // The repeat preview mode the page setup button works with.
    int32_t PreviewMode() const;

private:
    int mIDs[7] = {};
    ItemPane* mPanes[3] = {};
    std::unique_ptr<ColorationsShowLibPane> mShowLibrary;
    std::unique_ptr<ColorationsPagSetupBtnPane> mPageSetup;
    std::unique_ptr<ColorationsPreferencesBtnPane> mPreferences;
    std::unique_ptr<ColorationsCardPlayBtnPane> mCard;
};
