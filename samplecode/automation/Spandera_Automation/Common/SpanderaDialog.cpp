#include "SpanderaDialog.h"

#include "SpanderaPlugin.h"
#include "UNavigationDialogs.h"

int32_t AskReportPath(const std::string& proposal, std::string& chosen)
{
    std::string path = proposal;
    const int result = CustomPutFileExtDlg(nullptr, path, std::string(), std::string());
    if (result != 0)
        return result;
    chosen = path;
    return 0;
}

int32_t RunSpanderaDialog(SpanderaPlugin&)
{
    return -1;
}
