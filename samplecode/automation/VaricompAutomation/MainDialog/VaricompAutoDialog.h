#pragma once

// VaricompAutoDialog (resource 16000): the separation plug-in's main dialog
// over one run. It builds and places the panes (the separation list and the
// item list with their groups, the fourteen filter editor groups, the two
// previews with their options menus, the options tab, the colour, grey and
// profile read-outs), wires who hears whom once, keeps the dropper size and
// the original preview's tile drawing in the preferences, saves the
// autorestore copy every 30 seconds and turns its buttons and keys into
// results: 1 OK (store the set), 2 Cancel (after question 16390 when the set
// changed: yes 1, no 2, cancel stays), 36 Generate (store and generate; the
// generate dialog sets the run's mode, nothing happens on an empty set).
// Command-M generates, Command-Z undoes and Command-Shift-Z redoes in the
// separation list.
//
// The dialog spreads over the main display and, with one, the second: over
// one display the two previews share the free width (the original taking
// the larger half); over two the edit group and the original preview fill
// the main display and the separation preview the second.

#include "CBroadcaster.h"
#include "CCommander.h"
#include "CListener.h"
#include "CommanderDialog.h"
#include "TabPane.h"
#include "VaricompAutoDialogLayout.h"
#include "qelADMItem.h"

#include <qelsdk/SPBasic.h>

#include <wx/gdicmn.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAutoSeparation;
class CStDraw;
class CVaricompRun;
class ColorProfilePane;
class ItemPane;
class PushButtonPane;
class SepFilterViewGroup;
class SepItemViewGroup;
class SepOptionsTabPane;
class SeparationEditGroup;
class SeparationPreviewGroup;
class SeparationTextGrayPane;
class SeparationViewGroup;
class StaticTextColorValuePane;

class VaricompAutoDialog : public CommanderDialog, public CBroadcaster, public CListener, public CCommander {
public:
    static constexpr long kDialogID = 16000;
    static constexpr int32_t kGenerate = 36;
    static constexpr int16_t kQuestionChanges = 16390;
    static constexpr unsigned long kAutorestoreMilliseconds = 30000;
    // The fourteen editor groups, in the order they are built.
    enum Group {
        kIntensity, kHSL, kHSB, kCMY, kK, kW, kChannel, kSeparation, kSaturation, kLevel, kIndexed,
        kIndexedIntensity, kMedian, kLAB, kGroups
    };

    VaricompAutoDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, CVaricompRun& run, SPPluginRef plugin,
                       CStDraw* draw);
    ~VaricompAutoDialog() override;

    // The modal loop over resource 16000 (style 1, options 8): 1, 2 or 36.
    long Run(wxDialog* parent = nullptr);
    void Generate();
    bool ObeyCommand(int32_t command, void* data) override;
    void ListenToMessage(int32_t, void*) override {}
    static unsigned char AutorestoreTimerProc(wxDialog* dialog, wxTimer* timer);

    // What tests look at.
    SeparationPreviewGroup* Preview(int kind) const { return _previews[kind].get(); }
    SeparationViewGroup* SeparationGroup() const { return _separationGroup.get(); }
    SepItemViewGroup* ItemGroup() const { return _itemGroup.get(); }
    SepFilterViewGroup* EditorGroup(int group) const { return _groups[group].get(); }
    SepOptionsTabPane* OptionsTab() const { return _tabs.get(); }
    SeparationTextGrayPane* GreyText() const { return _grey.get(); }
    const Rect& MainArea() const { return _mainArea; }
    const Rect& SecondArea() const { return _secondArea; }
    const TVaricompOrganize& Organized() const { return _organized; }
    int BannerPicture() const { return _banner; }
    const std::array<TTabData, 10>& TabRecords() const { return _tabRecords; }
    wxTimer* AutorestoreTimer() const { return _timer; }

protected:
    int Init() override;
    void Destroy() override;
    virtual void Notify(qelADMNotifier* notifier);
    // Question 16390: 1 yes, 2 no, 3 cancel.
    virtual int32_t AskChanges();
    // The generate dialog's result (1 OK) with the run's mode set on OK.
    virtual long RunGenerateDialog();
    // The plug-in's file for the banner; empty when the host has none.
    virtual std::string PluginFile();
    wxControl* Item(long id);

private:
    void _place();
    void _skin();
    void _banner_();
    void _previews_();
    void _readouts();
    void _editors();
    void _lists();
    void _tabs_();
    void _layout();
    void _wire();
    std::string _string(int id, size_t capacity) const;
    static void _notify(wxDialog* dialog, qelADMNotifier* notifier);

    qelADMItemSuite& _items;
    CVaricompRun& _run;
    SPPluginRef _plugin;
    CStDraw* _draw;
    Rect _bounds{}, _mainArea{}, _secondArea{};
    long _offset = 0;
    int _banner = 0;
    TVaricompOrganize _organized{};
    wxSize _laidOutInside; // the window's inside the column and previews were last laid out for
    qelTypes::TChannelMap _layerMap{}, _documentMap{};
    std::string _profile;
    std::unique_ptr<SeparationEditGroup> _edit;
    std::unique_ptr<SeparationPreviewGroup> _previews[2];
    std::unique_ptr<SeparationViewGroup> _separationGroup;
    std::unique_ptr<SepItemViewGroup> _itemGroup;
    std::unique_ptr<SepFilterViewGroup> _groups[kGroups];
    std::unique_ptr<SepOptionsTabPane> _tabs;
    std::unique_ptr<ColorProfilePane> _colourProfile;
    std::unique_ptr<StaticTextColorValuePane> _colourValue;
    std::unique_ptr<SeparationTextGrayPane> _grey;
    std::unique_ptr<CAutoSeparation> _automatic;
    std::vector<std::unique_ptr<PushButtonPane>> _buttons;
    std::array<TTabData, 10> _tabRecords{};
    wxTimer* _timer = nullptr;
    static inline VaricompAutoDialog* sShown = nullptr;
    static inline CVaricompRun* sTimerRun = nullptr;
};
