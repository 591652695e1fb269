#pragma once

// BaseADMDialog: the plug-ins' wrapper of one dialog of the dialog manager.
// Create (or Modal) hands the suite the wrapper's own init and destroy procs
// with the wrapper as user data; the init proc finds the wrapper again and
// runs its Init, where a subclass sets its procs and items. A modeless
// dialog goes with its wrapper: the destructor clears the wrapper's entries
// and destroys the dialog. The suite object is the plug-in's own.

#include "qelADMDialog.h"

class BaseADMDialog {
public:
    explicit BaseADMDialog(qelADMDialogSuite5& suite)
        : _suite(suite)
    {
        s_suite = &suite;
    }
    virtual ~BaseADMDialog()
    {
        if (_dialog) {
            _suite.SetUserData(_dialog, nullptr);
            _suite.SetDrawProc(_dialog, nullptr);
            _suite.SetNotifyProc(_dialog, nullptr);
            _suite.SetDestroyProc(_dialog, nullptr);
            _suite.Destroy(_dialog);
        }
    }
    BaseADMDialog(const BaseADMDialog&) = delete;
    BaseADMDialog& operator=(const BaseADMDialog&) = delete;

    // The parent is the dialog the new one opens over; null for the host's window.
    wxDialog* Create(SPPluginRef plugin, const char* name, long dialogID, long options = 0,
                     wxDialog* parent = nullptr)
    {
        _dialog = _suite.Create(plugin, name, dialogID, 0, initProc, destroyProc, this, options, parent);
        return _dialog;
    }
    long Modal(SPPluginRef plugin, const char* name, long dialogID, long options = 0, wxDialog* parent = nullptr)
    {
        return _suite.Modal(plugin, name, dialogID, 0, initProc, destroyProc, this, options, parent);
    }

    wxDialog* GetDialogRef() const { return _dialog; }
    qelADMDialogSuite5& Suite() const { return _suite; }

protected:
    // Runs inside Create with the dialog loaded; answers 0 on success.
    virtual int Init() { return 0; }
    // Runs when the dialog is destroyed.
    virtual void Destroy() {}

private:
    static int initProc(wxDialog* dialog);
    static void destroyProc(wxDialog* dialog);
    static BaseADMDialog* wrapperOf(wxDialog* dialog);

    qelADMDialogSuite5& _suite;
    wxDialog* _dialog = nullptr;

    // The plug-in's dialog suite, for the procs, which know their dialog only.
    static inline qelADMDialogSuite5* s_suite = nullptr;
};

inline BaseADMDialog* BaseADMDialog::wrapperOf(wxDialog* dialog)
{
    return s_suite ? static_cast<BaseADMDialog*>(s_suite->GetUserData(dialog)) : nullptr;
}

inline int BaseADMDialog::initProc(wxDialog* dialog)
{
    BaseADMDialog* self = wrapperOf(dialog);
    if (!self)
        return -1;
    self->_dialog = dialog;
    return self->Init();
}

inline void BaseADMDialog::destroyProc(wxDialog* dialog)
{
    if (BaseADMDialog* self = wrapperOf(dialog)) {
        self->Destroy();
        self->_dialog = nullptr;
    }
}
