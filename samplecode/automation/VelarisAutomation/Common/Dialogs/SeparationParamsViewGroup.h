#pragma once

// The mask dialog's global mask parameters: the quality popup, the two- and
// three-colour overprint boxes and the RGB export popup, over the dialog
// items frame, quality popup, label, two-colour box, three-colour box,
// label, RGB export popup, label. What they choose reaches the separation
// through the mask layer, which hears them: 16203 the quality entry (0 on,
// 1 off), 16202 the RGB export entry (0 to 3), 16200 and 16201 the boxes.
//
// The two-colour box starts from AllowOverprint2Colors; the three-colour
// box from AllowOverprint3Colors, disabled: any change of the two-colour
// box unchecks and disables it, so three-colour overprint keeps its stored
// value but cannot be switched on here.
//
// The popups keep the separation within its MaxSeparations (56; 12 with
// quality; 9 with quality and RGB export, which takes three channels):
// quality on and RGB export (entries 1 and 3; entry 2 is never offered)
// are offered only while the items held fit the limit they would set. n
// counts the items; 16116 comes while an item is being removed (n still
// counting it), 16117 when the separation changed:
//
// | entry offered   | on 16116                         | on 16117                        |
// |-----------------|----------------------------------|---------------------------------|
// | quality on      | n <= 10 with RGB export, else 13 | n <= 9 with RGB export, else 12 |
// | RGB export 1, 3 | n <= 10 with quality, else 54    | n <= 9 with quality, else 53    |
//
// Each popup also runs the 16117 rule when the other announces its choice.

#include "PopupPanes.h"
#include "SepFilterViewGroups.h"

#include <cstdint>

class CheckBoxPane;
class NMSeparation;

class SepParamsPopupPane : public PopupPane {
public:
    static constexpr int32_t kMsgItemRemoved = 16116, kMsgChanged = 16117;

    void ListenToMessage(int32_t message, void* data) override;
    // Enables the entries the separation can take after `message`.
    virtual void UpdateOptions(int32_t message) = 0;
    NMSeparation* Separation() const { return _separation; }

protected:
    SepParamsPopupPane(qelADMItemSuite& suite, IADMItem item, int initial, NMSeparation* separation,
                       int32_t message, int32_t otherMessage);
    void EnableEntry(int index, bool on);
    int Count() const;

private:
    NMSeparation* _separation;
    int32_t _otherMessage;
};

class SepQualityPopupPane : public SepParamsPopupPane {
public:
    static constexpr int32_t kMsgQuality = 16203, kMsgExportRGB = 16202;

    SepQualityPopupPane(qelADMItemSuite& suite, IADMItem item, int initial, NMSeparation* separation);
    void FillMenu() override;
    void UpdateOptions(int32_t message) override;
    // The entry of a separation: 1 (off) for quality 0, else 0.
    static int EntryOf(const NMSeparation* separation);
};

class SepExportRGBPopupPane : public SepParamsPopupPane {
public:
    static constexpr int32_t kMsgQuality = 16203, kMsgExportRGB = 16202;

    SepExportRGBPopupPane(qelADMItemSuite& suite, IADMItem item, int initial, NMSeparation* separation);
    void FillMenu() override;
    void UpdateOptions(int32_t message) override;
};

struct TSeparationParamsItems {
    IADMItem frame = nullptr, quality = nullptr, label1 = nullptr, twoColours = nullptr,
             threeColours = nullptr, label2 = nullptr, exportRGB = nullptr, label3 = nullptr;
};

class SeparationParamsViewGroup : public SepFilterViewGroup {
public:
    static constexpr int32_t kMsgTwoColours = 16200, kMsgThreeColours = 16201;

    SeparationParamsViewGroup(qelADMItemSuite& items, const TSeparationParamsItems& ids,
                              NMSeparation* separation);

    void ListenToMessage(int32_t message, void* data) override;

    SepQualityPopupPane* Quality() const { return _quality; }
    SepExportRGBPopupPane* ExportRGB() const { return _export; }
    CheckBoxPane* TwoColours() const { return _two; }
    CheckBoxPane* ThreeColours() const { return _three; }

private:
    SepQualityPopupPane* _quality;
    CheckBoxPane* _two;
    CheckBoxPane* _three;
    SepExportRGBPopupPane* _export;
};
