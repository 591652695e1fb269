#pragma once

// The element "OutputPrintScheme": the output device's colour set-up that
// may stand next to a job's Output: an output profile, an ink set, a colour
// engine ("Chromund" with "Version" "1") or the colour engine's CMM (any
// other "Chromund": its "Configuration" and "Variables" become the CMM's
// "ChromundCMMSettings" and "ChromundCMMVariables") and a map LUT. The
// output profile takes its "intent" from the element's "LabIntent" for a
// Lab profile, else from its "Intent". The loaded copy keeps every child as
// read and is saved back unchanged; the job lets each member that is not
// empty after a refactor replace the matching child of its Output. Its
// folder (SetParentURL) is its own; the members keep theirs.

#include "NRipChromund.h"
#include "NRipInkset.h"
#include "NRipOutputMaplut.h"
#include "NRipPlainElement.h"
#include "NRipProfile.h"

class NRipOutputPrintScheme : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipOutputPrintScheme)
public:
    NRipOutputPrintScheme();
    NRipOutputPrintScheme(const NPath& folder, NBaseObject* parent);
    NRipOutputPrintScheme(NDataContainer* data, const NPath& folder, NBaseObject* parent);
    NRipOutputPrintScheme(const NRipOutputPrintScheme& other, NBaseObject* parent);
    ~NRipOutputPrintScheme() override;
    using NRipBaseObject::operator=;

    void Clone(NRipBaseObject& other) override;
    int32_t SetData(NDataContainer* data) override;
    void Clear() override;
    bool Empty(int32_t index) override;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    void Unrefactor(uint64_t flags) override;
    virtual NRipOutputPrintScheme& operator=(const NRipOutputPrintScheme& other);

    NRipOutputProfile* OutputProfileAddr() { return &_outputProfile; }
    NRipInkset* InksetAddr() { return &_inkset; }
    NRipChromund* ChromundAddr() { return &_chromund; }
    NRipChromundCMM* ChromundCMMAddr() { return &_chromundCMM; }
    NRipOutputMaplut* OutputMaplutAddr() { return &_maplut; }

protected:
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;

private:
    void _adopt();
    void _takeIntent(NDataContainer& found);

    NRipOutputProfile _outputProfile;
    NRipInkset _inkset;
    NRipChromund _chromund;
    NRipChromundCMM _chromundCMM;
    NRipOutputMaplut _maplut;
};
