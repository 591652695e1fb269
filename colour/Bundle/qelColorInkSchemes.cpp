// Exported functions: the process-wide list of loaded ink schemes and the
// lists of their own a thread may work on instead, schemes read from text,
// and the ink-colour table of a scheme.

#include "NInkScheme.h"
#include "NInkSchemeList.h"
#include "NString.h"
#include "NXML.h"
#include "WColorFrame.h"
#include "qelColor.h"
#include "qelTypes.h"

#include <sstream>
#include <string>

namespace {

constexpr int32_t kInformationInkColors = 13;

} // namespace

extern "C" {

QELCOLOR_API void* qelColor_CreateInkSchemeList(void)
{
    return WColorFrame::GuardHandle([]() -> void* { return NInkSchemeList::NewOwn(); });
}

QELCOLOR_API void qelColor_DeleteInkSchemeList(void** list)
{
    if (!list)
        return;
    NInkSchemeList::DeleteOwn(static_cast<NInkSchemeList::TOwn*>(*list));
    *list = nullptr;
}

QELCOLOR_API void* qelColor_SetThreadInkSchemeList(void* list)
{
    return NInkSchemeList::SetThreadList(static_cast<NInkSchemeList::TOwn*>(list));
}

QELCOLOR_API int32_t qelColor_LoadInkSchemeFolder(const char* folder, int32_t engine)
{
    try {
        return NInkSchemeList::LoadFolder(folder, engine);
    } catch (...) {
        return NInkSchemeList::kErrFolder;
    }
}

QELCOLOR_API void* qelColor_LoadInkSchemeFromStream(const char* text, uint64_t length, int32_t engine)
{
    return WColorFrame::GuardHandle([&]() -> void* {
        if (!text || length > UINT32_MAX)
            return nullptr;
        std::istringstream stream(std::string(text, static_cast<size_t>(length)));
        NXML document;
        if (!document.LoadFromStream(stream))
            return nullptr;
        return new NInkScheme(text, static_cast<unsigned>(length), nullptr, engine);
    });
}

QELCOLOR_API void* qelColor_GetInkSchemeByName(const char* name)
{
    return WColorFrame::GuardHandle([&]() -> void* {
        if (!name)
            return nullptr;
        return NInkSchemeList::CopyByName(NString(name));
    });
}

QELCOLOR_API void qelColor_DeleteInkScheme(void** scheme)
{
    WColorFrame::Delete<NInkScheme>(scheme);
}

QELCOLOR_API int32_t qelColor_GetInkSchemeInformation(void* scheme, int32_t type, void* record, uint64_t recordSize)
{
    if (!scheme)
        return WColorFrame::kErrNullHandle;
    if (!record || type != kInformationInkColors || recordSize != sizeof(qelTypes::TRipInkColors))
        return WColorFrame::kErrFailed;
    return WColorFrame::Guard([&] {
        NInkSchemeList::Information(*static_cast<NInkScheme*>(scheme),
                                    *static_cast<qelTypes::TRipInkColors*>(record));
        return int32_t(WColorFrame::kNoErr);
    });
}
}
