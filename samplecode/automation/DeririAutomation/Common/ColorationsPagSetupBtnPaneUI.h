#pragma once

// ColorationsPagSetupBtnPane: the page setup button of the colorations edit
// group. A push runs the coloration page setup (dialog 16010) on a copy of
// the export configuration, with the document's resolution and size and
// the page limits that the repeat preview mode gives (TPagSetupLimits, in
// document pixels). When the user confirms, the button keeps the edited
// configuration and sends, its own listening off and in this order, 17650
// (the 584-byte configuration record), 17502 (the page frame colour, three
// 16-bit RGB values) and 17500 (the page frame switch, one byte); a
// cancelled dialog changes and sends nothing. 17701 (a 32-bit mode) from
// the preferences button changes the mode the next push uses.

#include "PushButtonPanes.h"
#include "TExportColorationConfig.h"
#include "qelRapport.h"

#include <cstdint>
#include <functional>

class ColorationPagSetupDialog;

// Where the page may lie and how large it may be, in document pixels.
struct TPagSetupLimits {
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    int32_t width = 0, height = 0;
};

// Mode 2: the repeat tile's image; mode 1: the repeat preview rectangle;
// any other: open limits of one million pixels each way with the largest
// image side as the page's size.
TPagSetupLimits PagSetupLimitsByMode(int64_t mode, const qelTypes::TVRapportInfo& rapport, int32_t largestSide);

class ColorationsPagSetupBtnPane : public PicturePushButtonPane {
public:
    static constexpr long kDialogID = 16010;
    // Runs the prepared dialog modally: its end code (1 confirmed). The
    // default shows dialog 16010 with the plug-in of the button's item.
    using DialogStep = std::function<long(ColorationPagSetupDialog& dialog)>;

    ColorationsPagSetupBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID, int disabledID,
                               TExportColorationConfig* config, double resolution, double width, double height,
                               qelTypes::TVRapportInfo rapport, int previewMode, void* userData = nullptr);
    ~ColorationsPagSetupBtnPane() override;

    void NotifyPushMessage() override;
    void ListenToMessage(int32_t message, void* data) override;

    void SetDialogStep(DialogStep step) { _step = std::move(step); }
    int64_t PreviewMode() const { return _previewMode; }
    TPagSetupLimits Limits() const;

private:
    TExportColorationConfig* _config = nullptr;
    double _resolution = 72, _width = 0, _height = 0;
    qelTypes::TVRapportInfo _rapport{};
    int64_t _previewMode = 0;
    DialogStep _step;
};
