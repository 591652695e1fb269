#pragma once

// The password dialogs of the colorations plug-in. ColorLibraryLockDialog
// (resource 16023) asks for a new password twice and ends with 1 only when
// both entries are equal byte for byte (an empty password included);
// ColorLibraryUnlockDialog (resource 16024) ends with 1 only when the typed
// password matches one of the stored values it was given
// (UPasswordHash::Matches). A mismatch beeps and keeps the dialog open, as
// often as the user tries; Cancel ends with 2. Entries give at most 255
// bytes, cut at a character boundary. The dialogs never keep a password:
// the caller stores the one-way form of what the lock dialog gives.

#include "ColorationsDialogFrame.h"
#include "NString.h"

#include <memory>
#include <vector>

class PushButtonPane;

class ColorLibraryLockDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = 16023;
    ColorLibraryLockDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorLibraryLockDialog() override;
    void Notify(qelADMNotifier* notifier) override;

    NString _password; // result: the typed password

protected:
    int Init() override;
    void Destroy() override;

private:
    std::unique_ptr<PushButtonPane> _ok, _cancel;
};

class ColorLibraryUnlockDialog : public ColorationsDialogFrame {
public:
    static constexpr long kResourceID = 16024;
    ColorLibraryUnlockDialog(qelADMDialogSuite5& dialogs, qelADMItemSuite& items);
    ~ColorLibraryUnlockDialog() override;
    void Notify(qelADMNotifier* notifier) override;
    // Whether any stored value is not empty (else there is nothing to ask).
    bool NeedTestPassword() const;

    NString _password;               // result: the typed password
    std::vector<NString> _passwords; // input: the stored values that open

protected:
    int Init() override;
    void Destroy() override;

private:
    std::unique_ptr<PushButtonPane> _ok, _cancel;
};
