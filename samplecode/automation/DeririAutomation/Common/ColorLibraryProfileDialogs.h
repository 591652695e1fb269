#pragma once

// The profile dialogs of colour libraries and colorations. A colour-space
// code is the host's space (0 RGB, 2 CMYK, 3 Lab) with 0x4000 for an ink set
// (16384 an RGB, 16386 a CMYK ink set).
//
// ColorLibraryAssingProfileDialog (resource 19151) chooses the profile or ink
// set assigned to the colours: OK answers 1 for a new choice (or always when
// Cancel is not allowed, its button then hidden), 2 when the choice is the
// one given. ColorLibraryConvertToProfileDialog (resource 19152) chooses a
// target space, profile or ink set, rendering intent (popup index; -1 the
// colour preferences' choice) and black-point compensation (0, 1; 255 the
// preferences'): OK answers 1 when the target differs from the source, else
// 2. Neither changes any data; with a message id set, each user change is
// broadcast with a CProfileInfo (17954, 17955 for the options dialog).

#include "CBroadcaster.h"
#include "CListener.h"
#include "CProfileInfo.h"
#include "ColorationsDialogFrame.h"
#include "NString.h"

#include <cstdint>
#include <memory>

class CheckBoxPane;
class NInkSchemeFolder;
class PopupPane;
class PushButtonPane;

class ColorLibraryAssingProfileDialog : public ColorationsDialogFrame, public CBroadcaster, public CListener {
public:
    static constexpr long kResourceID = 19151;
    ColorLibraryAssingProfileDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, int16_t code,
                                    const NString& name, bool cancelAllowed);
    ~ColorLibraryAssingProfileDialog() override;

    void ListenToMessage(int32_t, void*) override {}
    virtual void NotifyChanges();
    virtual void UpdateColorProfileMenu();
    void Notify(qelADMNotifier* notifier) override;

    int16_t _code;
    NString _initialName;
    NString _name; // the result
    bool _cancelAllowed;
    int32_t _messageID = 0;
    bool _hiddenOption = true;
    CProfileInfo _profileInfo{nullptr};

protected:
    int Init() override;
    void Destroy() override;

private:
    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::unique_ptr<PopupPane> _popup;
    std::unique_ptr<CheckBoxPane> _hidden;
};

class ColorLibraryConvertToProfileDialog : public ColorationsDialogFrame, public CBroadcaster, public CListener {
public:
    static constexpr long kResourceID = 19152;
    // Intent -1 and compensation 255: the colour preferences' choices.
    ColorLibraryConvertToProfileDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                       int16_t sourceCode, const NString& sourceName, int16_t targetCode,
                                       const NString& targetName);
    ColorLibraryConvertToProfileDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items,
                                       int16_t sourceCode, NString& sourceName, int16_t targetCode,
                                       NString& targetName, int16_t intent, uint8_t compensation);
    ~ColorLibraryConvertToProfileDialog() override;

    void ListenToMessage(int32_t, void*) override {}
    virtual void NotifyChanges();
    virtual void UpdateColorProfileMenu();
    virtual void UpdateColorConvertInfo();
    void Notify(qelADMNotifier* notifier) override;

    // The name of a code's own default: the generic ink sets, else empty.
    static void _defaultProfileNameBySpace(int16_t code, NString& name);

    NString _sourceName;
    NString _targetName; // result
    int16_t _sourceCode;
    int16_t _targetCode; // result
    bool _useDefaults = true;
    int64_t _intent = -1;        // result
    uint8_t _compensation = 255; // result
    int32_t _messageID = 0;
    bool _hiddenOption = true;
    CProfileInfo _profileInfo{nullptr};
    NInkSchemeFolder* _inkSchemes = nullptr;
    int32_t _colorEngine = 0;

protected:
    int Init() override;
    void Destroy() override;

private:
    void preferredIntent(int& intent, int& compensation) const;
    std::unique_ptr<PushButtonPane> _ok, _cancel;
    std::unique_ptr<PopupPane> _targetSpace, _targetProfile, _intents;
    std::unique_ptr<CheckBoxPane> _compensationBox, _defaultsBox, _hidden;
};
