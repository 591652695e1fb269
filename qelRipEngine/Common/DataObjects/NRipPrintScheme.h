#pragma once

// The element "PrintScheme": a named set of job settings whose child
// "JobSettings" holds working paths, processing options, variables, an
// output, encoding options and notification links. Here it keeps its element
// as read, except for the variables of "JobSettings", which it holds as its
// own variables element and writes back inside "JobSettings" (made when
// missing) after what was kept there. Empty does not count the variables.

#include "NRipPlainElement.h"
#include "NRipVariables.h"

class NRipPrintScheme : public NRipPlainElement {
    NDECLARE_DYNAMIC(NRipPrintScheme)
public:
    NRipPrintScheme();
    NRipPrintScheme(const NPath& folder, NBaseObject* parent);
    ~NRipPrintScheme() override;

    int32_t SetData(NDataContainer* data) override;
    NDataContainer* GetData(int32_t index) override;
    void Clear() override;
    void Clone(NRipBaseObject& other) override;
    NRipPrintScheme& operator=(const NRipBaseObject& other) override;
    NRipPrintScheme& operator=(const NRipPrintScheme& other);
    void SetParentURL(const NPath& folder) override;

    NRipVariables* VariablesAddr() { return &_variables; }

private:
    NRipVariables _variables;
};
