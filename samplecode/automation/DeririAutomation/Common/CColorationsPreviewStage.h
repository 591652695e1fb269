#pragma once

// The run's third stage up to the main dialog: the working collection made
// ready for the dialog, the layer chains that draw the colorations over
// the document's channels, the preview's components, the card's marks and
// the layouts of the colorations list and of the coloration's items.
//
// In order: the document and remote collections emptied; the default
// settings given to every coloration when they are forced; the
// hide-background preference; "CopySource" "N" on every coloration without
// composite channels; the stage-2 checks (a hook); the host's RGB and CMYK
// working profiles. The repeat record is reset (version 16, no gaps, white
// 0xFFFFFF, shown as gaps, 'Nrml', the document's resolution, a quarter of
// it, 100 and 25). The main chain: reader (repeat records and the
// document's profile), the pre-profile coloration layer (only for a
// composite RGB, CMYK, HSB, HSL or Lab document; disabled), the coloration
// layer, the proofing layer (enabled when the first coloration's proofing
// is active; a copy of the document's colour coloration first when there is
// none), the repeater; the layout layer stays out of it, disabled. A second
// chain of reader and coloration layer serves the colour items. The
// components: the eyedropper (its two messages become 17600) and the
// export rectangle (messages 18267..18272 become 17750..17755, limits by
// the repeat preview mode, enabled when the guides are shown).
//
// The colour-item layout is read from the layout path when there is one;
// otherwise (or when that fails) the built-in layout is written to
// "Channel extended.lyt" in the vendor's preferences folder, through a
// temporary file, and loaded from memory even when the write failed.
//
// Everything is owned here and freed by the destructor (the card's preview
// is detached from the chain first).

#include "ColorationsCard.h"
#include "TExportColorationConfig.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class CColorationsRun;
class CLayout;
class CLayoutFillFromNColoration;
class CLayoutFillFromNColorations;
class CMemoryController;
class CPIEyedropperComponent;
class CPIFileSharedList;
class CPIImageRectSharedList;
class CPILayerFilterCTNR;
class CPILayerLayout;
class CPILayerNColoration;
class CPILayerNColorationPreProfile;
class CPILayerNProofing;
class CPILayerReader;
class CPILayerRepeater;
class CPIPreviewComponentCTNR;
class CPIRectComponent;
class NColoration;
class NColorations;
class NColorationCommonMarked;
class NColorationsMarked;

class CColorationsPreviewStage {
public:
    static constexpr int32_t kMsgEyedropper = 17600;
    static constexpr int32_t kMsgRectFirst = 17750;

    struct TInputs {
        CMemoryController* memory = nullptr;
        CPIFileSharedList* files = nullptr;
        CPIImageRectSharedList* images = nullptr;
        // The skin of the panes (2 and 3 take the light grey pictures).
        int skin = 0;
        // Loads a bundle picture by name ("png"); none gives null.
        std::function<void*(const std::string& name)> loadPicture;
        std::function<void(void*)> releasePicture;
        // The vendor's folder in the user's preferences.
        std::string preferencesFolder;
        // The document's colour coloration, copied into an empty collection.
        const NColoration* documentColoration = nullptr;
        // The checks of the working profiles and of the profiles, channels
        // and ink sets against the document (the assembling stage's).
        std::function<void(NColorations&)> verifyWorkingProfiles;
        std::function<void(NColorations&)> verifyColorations;
    };

    CColorationsPreviewStage(CColorationsRun& run, TInputs inputs);
    ~CColorationsPreviewStage();
    CColorationsPreviewStage(const CColorationsPreviewStage&) = delete;
    CColorationsPreviewStage& operator=(const CColorationsPreviewStage&) = delete;

    // Builds it all; failures are thrown as integer codes (result set).
    void Build();

    // The names of the four card pictures for a skin, in the order
    // padlock, folder, world, version.
    static std::array<std::string, 4> PictureNames(int skin);
    // True when a composite document of this mode gets the pre-profile layer.
    static bool NeedsPreProfile(bool composite, uint32_t documentMode);

    // What the dialog uses.
    CPILayerFilterCTNR* filters = nullptr;
    CPILayerReader* reader = nullptr;
    CPILayerNColorationPreProfile* preProfile = nullptr;
    int32_t preProfileIndex = -1;
    CPILayerNColoration* coloration = nullptr;
    int32_t colorationIndex = -1;
    CPILayerNProofing* proofing = nullptr;
    int32_t proofingIndex = -1;
    CPILayerRepeater* repeater = nullptr;
    CPILayerLayout* layoutLayer = nullptr;
    CPILayerFilterCTNR* filters2 = nullptr;
    CPILayerReader* reader2 = nullptr;
    CPILayerNColoration* coloration2 = nullptr;
    int32_t coloration2Index = -1;
    CPIPreviewComponentCTNR* components = nullptr;
    CPIEyedropperComponent* eyedropper = nullptr;
    CPIRectComponent* rect = nullptr;
    CLayout* colorationsLayout = nullptr;
    CLayout* itemLayout = nullptr;
    CLayout* workingItemLayout = nullptr;
    NColorationsMarked* marked = nullptr;
    NColorationCommonMarked* commonMarked = nullptr;
    CLayoutFillFromNColorations* colorationsFill = nullptr;
    CLayoutFillFromNColoration* colorationFill = nullptr;
    void* pictures[4] = {};
    colorationscard::TItems card;

private:
    void _prepareCollection();
    void _buildChains();
    void _buildComponents();
    void _buildLayouts();
    // The swatches of a coloration made from the document's channels.
    int _cardSwatches();

    CColorationsRun& _run;
    TInputs _in;
};
