#pragma once

// ColorationsCardPlayBtnPane: the card button of the colorations edit
// group. A push opens the card page setup (dialog 16050, style 10,
// options 8) for the selected colorations of the card parameters (mark
// bit 1 of their selection container) and the current coloration of the
// last 17116, with the guides colour of the preferences (the plug-in's
// default guides colour when any component is missing). While the dialog
// runs it may preview other colorations through the preview's coloration
// layer filter; afterwards that filter and the preview's fill data get back
// the coloration they showed before. Only a coloration layer filter at the
// parameters' index is read or restored. The button sends nothing; 17116
// enables it for a coloration and disables it for none.
//
// TCardPlayParams is the record the main dialog builds; its pointers are
// borrowed, its path copied.

#include "PushButtonPanes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CContainerMarked;
class CLayout;
class CLayoutFillData;
class CPILayerFilterCTNR;
class CPILayerLayout;
class NColoration;
class NColorations;
struct TDocumentInfo;
struct TExportColorationConfig;

struct TCardPlayParams {
    TDocumentInfo* documentInfo = nullptr;
    std::string documentPath; // UTF-8 with the byte-order mark
    TExportColorationConfig* exportConfig = nullptr;
    NColorations* colorations = nullptr;
    CContainerMarked* selection = nullptr; // mark bit 1: selected in the colorations list
    CPILayerFilterCTNR* filters = nullptr;
    int32_t colorationFilter = -1, filter2 = -1, filter3 = -1;
    CLayout* layout = nullptr;
    CPILayerLayout* layoutLayer = nullptr;
    CLayoutFillData* fill = nullptr;
};

class ColorationsCardPlayBtnPane : public PicturePushButtonPane {
public:
    static constexpr long kDialogID = 16050, kDialogStyle = 10, kDialogOptions = 8;

    // What the card page setup is given.
    struct TCardDialogInputs {
        TCardPlayParams params;
        NColoration* current = nullptr;
        uint16_t guidesColor[3] = {};
        std::vector<int32_t> selected; // increasing
    };
    // Runs the card page setup: its end code, which the button does not use.
    // Every push keeps its inputs (Runs); until that dialog is part of the
    // plug-in nothing more runs without a step.
    using DialogStep = std::function<long(const TCardDialogInputs& inputs)>;

    ColorationsCardPlayBtnPane(qelADMItemSuite& suite, IADMItem item, int normalID, int pressedID,
                               int disabledID, void* userData);
    ~ColorationsCardPlayBtnPane() override;

    void NotifyPushMessage() override;
    void ListenToMessage(int32_t message, void* data) override;

    void SetDialogStep(DialogStep step) { _step = std::move(step); }
    NColoration* CurrentColoration() const { return _current; }
    const TCardPlayParams& Params() const { return _params; }
    const std::vector<TCardDialogInputs>& Runs() const { return _runs; }

private:
    // The card page setup over the inputs, when no step stands in for it.
    void runDialog(const TCardDialogInputs& inputs);

    NColoration* _current = nullptr;
    TCardPlayParams _params;
    DialogStep _step;
    std::vector<TCardDialogInputs> _runs;
};
