/*
 * Runs the passes of the automatic separation's colour search through a filter chain built once in
 * the constructor. CreateView has to succeed before SearchColorsExecuteFilter can run a pass, and
 * DisposeView gives the view back. They share `_view`, where -1 means that there is none.
 */
#include "CAutoSeparationLayers.h"

#include "CPILayerCConvertHSLBColorSpace.h"
#include "CPILayerFilterCTNR.h"
#include "CPILayerFilterItem.h"
#include "CPILayerReader.h"
#include "VaricompContainerPass.h"

#include <qelsdk/PIUSuites.h>

CAutoSeparationLayers::CAutoSeparationLayers(CSeparation* separation, const TTexts& texts,
                                             const THistogramHSLB& histogram, const TAutoSeparationPalette& palette,
                                             int64_t documentWidth, int64_t documentHeight,
                                             PSChannelPortsSuite1* ports, CMemoryController* memory,
                                             const qelTypes::TChannelMap& channelMap,
                                             const qelTypes::TVRapportInfo& rapport,
                                             const qelTypes::TRepeatInfo& repeat)
    : CAutoSeparation(separation, texts, histogram, palette, documentWidth, documentHeight),
      _channelMap(channelMap), _rapport(rapport), _repeat(repeat)
{
    // The container and the reader get the addresses of this object's copies, so the caller's
    // channel map and repeat records need not outlive the constructor.
    _container = std::make_unique<CPILayerFilterCTNR>(ports, memory, &_channelMap, nullptr);
    _reader = std::make_unique<CPILayerReader>(ports, memory);
    _reader->SetRapportInfo(&_rapport);
    _reader->SetRepeatInfo(&_repeat);
    _reader->Enable(1);
    _container->AddFilter(_reader.get());
    _convert = std::make_unique<CPILayerCConvertHSLBColorSpace>(ports, memory);
    _convert->Enable(1);
    _container->AddFilter(_convert.get());
    _maskItem = std::make_unique<CPILayerFilterItem>(ports, memory, &MaskFilter());
    _maskItem->Enable(1);
    _container->AddFilter(_maskItem.get());
}

CAutoSeparationLayers::~CAutoSeparationLayers()
{
    // Inside a destructor the call resolves to this class's own version, and the container still
    // exists here; the base destructor could no longer reach it.
    DisposeView();
}

bool CAutoSeparationLayers::CreateView()
{
    if (_view == -1)
        _view = _container->CreateView(nullptr, -2);
    return _view != -1;
}

void CAutoSeparationLayers::DisposeView()
{
    if (_view != -1)
        _container->DisposeView(_view);
    // Back to -1, so a second call, such as the destructor's after a finished search, does
    // nothing.
    _view = -1;
}

int16_t CAutoSeparationLayers::SearchColorsExecuteFilter()
{
    if (_view == -1)
        return kFailure;
    const qelTypes::VRect rect{0, 0, _viewHeight, _viewWidth};
    _container->DirtyFilter(1, _maskItem.get(), _view, &rect);
    return qelvaricomp::RunContainerPass(*_container, rect, _viewScale, _channelMap, _view);
}

void CAutoSeparationLayers::SetCursor(const char* name)
{
    const PSUIHooksSuite1* hooks = sPSUIHooks.get();
    if (hooks && hooks->SetCursor)
        hooks->SetCursor(name);
}
