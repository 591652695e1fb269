#include "NRipInkSchemes.h"

#include "qelColor.h"

#include <new>

NRipInkSchemes::NRipInkSchemes() : _list(qelColor_CreateInkSchemeList())
{
    // Without a list of its own the job would work on the process's.
    if (!_list)
        throw std::bad_alloc();
}

NRipInkSchemes::~NRipInkSchemes()
{
    qelColor_DeleteInkSchemeList(&_list);
}

NRipInkSchemes::TUse::TUse(const NRipInkSchemes& schemes)
    : _previous(qelColor_SetThreadInkSchemeList(schemes._list))
{
}

NRipInkSchemes::TUse::~TUse()
{
    qelColor_SetThreadInkSchemeList(_previous);
}
