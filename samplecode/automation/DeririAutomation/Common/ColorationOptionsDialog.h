#pragma once

// ColorationOptionsDialog (resource 16022): the options of one coloration
// of the open colorations document, edited in place. Every change is
// written to the coloration at once and announced through the broadcaster
// of the pane that opened the dialog (its own listening off for the call),
// so the opener's preview follows; Cancel and the close box copy back the
// snapshot taken at opening and announce it once, with 17321 or 17322 for
// the restored proofing.
//
// Values: "SupportDensity" and "DarkPredominance" are stored 0..255 and
// shown 0..100 %, "MaxInk" 0..2295 shown 0..900 % (halves away from zero);
// "SimulationType" is "Methods", "Production", "ProductionDarken" or
// "ProductionPigment"; "Location" "Embeded", "Local" or "Remote"; hybrid
// mode is "CopySource" "Y". A name is written as typed (at most 255 bytes,
// cut at a character boundary) and checked on OK: empty or another
// coloration's name ignoring ASCII case is refused with alert 16016.
//
// The settings popup (item 4) applies the settings of the settings folder,
// keeps named settings in step (question 16910), makes new named settings
// ("-1", "-2" appended to a taken name) and button 29 stores the defaults
// (question 16911); forced settings disable it.
//
// Locks: the settings password (toggle 53) disables the items that change
// settings values; it is kept in the preferences in its one-way form only,
// or, with forced settings, is the installation's setting (the toggle then
// hidden). The lock box (30) locks the coloration with a password on OK,
// the apply-to-all box (31) locks the other unlocked colorations too, or
// unlocks those whose password the user gives, one undo state each.

#include "CBroadcaster.h"
#include "CListener.h"
#include "ColorationsDialogFrame.h"
#include "NString.h"

#include <qelsdk/SPPlugins.h>

#include <cstdint>
#include <memory>
#include <vector>

class CColorationsRun;
class CheckBoxPane;
class IconPushButtonPane;
class IconPushToggleButtonPane;
class ItemADMPane;
class ItemPane;
class NColoration;
class NColorationSettings;
class NColorations;
class PopupPane;
class PushButtonPane;
class SliderPane;

class ColorationOptionsDialog : public ColorationsDialogFrame, public CBroadcaster, public CListener {
public:
    static constexpr long kResourceID = 16022;
    static constexpr int32_t kMsgProofingOn = 17321;
    static constexpr int32_t kMsgProofingOff = 17322;
    static constexpr int32_t kMsgAssignPreview = 17954;
    static constexpr int32_t kMsgConvertPreview = 17955;
    static constexpr int32_t kMsgToggle = 18150;
    static constexpr int kNameAlert = 16016;
    static constexpr size_t kTextLimit = 255;
    // Location classes of the second name search's mask.
    enum : uint32_t { kLocationLocal = 1, kLocationRemote = 2, kLocationBinary = 4 };

    ColorationOptionsDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorationOptionsDialog() override;

    // Whether the name may be given to the coloration: not empty and no other
    // coloration of the document named so ignoring ASCII case (alert 16016
    // otherwise). Every non-empty name is valid without a document.
    static bool ValidateColorationName(SPPluginRef plugin, NColorations* colorations, NColoration* coloration,
                                       const NString& name);
    // The first other coloration of the document named so ignoring ASCII
    // case, or null; the second form only among the colorations whose
    // location class ("Local" 1, "Remote" 2, "Binary" 4; any other 0) is in
    // the mask.
    static NColoration* SearchColorationName(SPPluginRef plugin, NColorations* colorations,
                                             const NColoration* coloration, const NString& name);
    static NColoration* SearchColorationName(SPPluginRef plugin, NColorations* colorations,
                                             const NColoration* coloration, const NString& name,
                                             uint32_t locationMask);

    // Shows the coloration in the items.
    virtual void UpdateColorationValue();
    virtual void UpdateColorationSimulation(bool enabled);
    // Enables the settings items exactly when unlocked.
    virtual void UpdateColorationPassword(bool unlocked);
    virtual void UpdateProfileGroup();
    virtual void UpdateProofingGroup();
    virtual void UpdateProfileDownload();
    virtual void SetProofingSameAsColorway();
    virtual bool TestProofingSameAsColorway();
    // The coloration back from the snapshot (17321 or 17322 announced).
    virtual void RestoreColoration();
    // The profile and the items as they were at opening, out of hybrid mode.
    virtual void RestoreColorationItems();
    // The popup entry that describes the coloration now.
    virtual int32_t IndexSettings();
    // Carries the lock (with the typed password) or the unlock over to the
    // other colorations.
    virtual void LockEditAll(NString& password);

    void ListenToMessage(int32_t message, void* data) override;
    void Notify(qelADMNotifier* notifier) override;

    // Inputs.
    CColorationsRun* _plugin = nullptr; // the plug-in object, as its run
    ItemPane* _ownerPane = nullptr;
    int32_t _changeMessage = 17123;
    NColorations* _colorations = nullptr;
    NColoration* _coloration = nullptr;
    unsigned _locationFlags = 0;
    // Result: the settings password's one-way form, empty when unlocked.
    NString _settingsPassword;

protected:
    int Init() override;
    void Destroy() override;

private:
    void announce(int32_t message);
    void changed() { announce(_changeMessage); }
    int popupIndex(long id);
    void enableEntry(long popup, int index, bool enable);
    void showPercent(long edit, long slider, const char* key, int scale);
    void valueChanged(long id);
    void simulationChosen(int entry);
    void hybridChanged();
    bool compositeRules() const;
    // Settings choice.
    void buildSettingsPopup();
    void settingsStep();
    void settingsChosen(int entry);
    void newSettings();
    void saveDefaults();
    void refresh();
    // Locks.
    void loadSettingsPassword();
    void toggleChanged(bool on);
    bool lockStep(NString& typed);
    void saveUndoState(NColoration* coloration);
    // Profile and proofing groups.
    void installProfile();
    void profileDialog(bool convert);
    void profilePreview(int32_t message, void* info);
    void profileTail();
    void preserveColorsChanged();
    void proofingActiveChanged();
    void sameAsColorwayChanged();
    void proofingSettings();
    int proofingIntent(NString* sourceName, int16_t* sourceSpace, NString* proofName, int16_t* proofSpace);
    void setText(long id, const std::string& utf8);
    int32_t userDocumentMode() const;

    std::unique_ptr<NColoration> _savedColoration;
    std::unique_ptr<NColoration> _plainColoration;
    std::unique_ptr<NColorationSettings> _ownSettings;
    NColorationSettings* _defaultSettings = nullptr;
    NColorationSettings* _currentSettings = nullptr;
    int32_t _settingsOffset = 2;
    int32_t _newSettingsIndex = 2;
    int32_t _settingsIndex = 0;
    bool _lockEdit = false;
    bool _lockAll = false;
    bool _useCompositeChannels = false;
    bool _compositeDocument = false;
    bool _settled = false;
    long _pictureOffset = 0;
    std::unique_ptr<IconPushToggleButtonPane> _lockToggle;
    std::unique_ptr<IconPushButtonPane> _installButton;
    std::vector<std::unique_ptr<ItemADMPane>> _panes;
};

// The Tab order of the dialog's edits.
extern const int32 ColorationOptions_itemTab[6];

// The popup entry of a settings name that is free in the folder: the name
// itself, else the name, "-" and the first number from 1 that no settings
// of the folder carries, ignoring ASCII case.
class NColorationSettingsFolder;
NString ColorationFreeSettingsName(const NColorationSettingsFolder& folder, const NString& typed);
