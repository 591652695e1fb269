/*
 * Presents two sub-layers, the checker and an image file reader, as a single texture layer. Views,
 * channels, tile size and enabling are applied to both, so either can take over at once, while
 * dirty state, ports, preparation and filtering go to the active one. Messages change the current
 * panel, the visible mode or the checker and then run UpdateLayerVirtualTexture, the step that
 * picks the active sub-layer. When the choice or its content changes, it broadcasts the new repeat
 * records and dirties the layers that follow.
 */
#include "CPILayerVirtualTexture.h"

#include "CLumetraPanel.h"
#include "CPILayerFilterCTNR.h"
#include "LumetraMessages.h"
#include "LumetraFiles.h"
#include "NPath.h"

#include <cstring>

CPILayerVirtualTexture::CPILayerVirtualTexture(CPIFileSharedList* files, PSChannelPortsSuite1* suite,
                                               CMemoryController* controller)
    : CPILayerFilterItem(suite, controller, nullptr), _files(files),
      _square(std::make_unique<CPILayerSquare>(suite, controller)),
      _reader(std::make_unique<CPILayerFileSharedReader>(suite, controller, files))
{
}

CPILayerVirtualTexture::~CPILayerVirtualTexture() = default;

// The callers use the result without a null test, so _active has to be kSquare or kReader whenever
// a view or filter call arrives.
CPILayerFilterItem* CPILayerVirtualTexture::_activeLayer()
{
    return GetFilter(_active);
}

CPILayerFilterItem* CPILayerVirtualTexture::GetFilter(int index)
{
    if (index == kSquare)
        return _square.get();
    if (index == kReader)
        return _reader.get();
    return nullptr;
}

int CPILayerVirtualTexture::CreateView(CListener* listener, int view)
{
    const int id = _square->CreateView(listener, view);
    // The reader is asked for the id the checker has just returned, so that one number addresses
    // the same view in both sub-layers. The other view methods depend on this.
    return _reader->CreateView(listener, id);
}

void CPILayerVirtualTexture::DisposeView(int view)
{
    _square->DisposeView(view);
    _reader->DisposeView(view);
}

bool CPILayerVirtualTexture::ExistView(int view)
{
    // A view counts only if both sub-layers have it, since a switch may hand it to either one.
    return _square->ExistView(view) && _reader->ExistView(view);
}

void CPILayerVirtualTexture::FreeView(int view)
{
    _square->FreeView(view);
    _reader->FreeView(view);
}

void CPILayerVirtualTexture::InvalidateView(int view, unsigned char dirty)
{
    // The inactive sub-layer is not touched; UpdateLayerVirtualTexture dirties a sub-layer when it
    // becomes active.
    _activeLayer()->InvalidateView(view, dirty);
}

void CPILayerVirtualTexture::Dirty(unsigned char dirty, const VRect* rect)
{
    _activeLayer()->Dirty(dirty, rect);
}

void CPILayerVirtualTexture::Dirty(unsigned char dirty, int view, const VRect* rect)
{
    _activeLayer()->Dirty(dirty, view, rect);
}

bool CPILayerVirtualTexture::IsDirty(int view, const VRect* rect)
{
    return _activeLayer()->IsDirty(view, rect);
}

void CPILayerVirtualTexture::Dirty(unsigned char dirty, unsigned column, unsigned row)
{
    _activeLayer()->Dirty(dirty, column, row);
}

void CPILayerVirtualTexture::Dirty(unsigned char dirty, unsigned column, unsigned row, int view)
{
    _activeLayer()->Dirty(dirty, column, row, view);
}

bool CPILayerVirtualTexture::IsDirty(unsigned column, unsigned row, int view)
{
    return _activeLayer()->IsDirty(column, row, view);
}

int16_t CPILayerVirtualTexture::CreateChannels(const TChannelMap* map)
{
    const int16_t code = _square->CreateChannels(map);
    // Runs even if the checker failed, so both sub-layers get the request; the checker's error
    // takes precedence when both fail.
    const int16_t other = _reader->CreateChannels(map);
    return code != kNoErr ? code : other;
}

int16_t CPILayerVirtualTexture::DisposeChannels(const TChannelMap* map)
{
    const int16_t code = _square->DisposeChannels(map);
    const int16_t other = _reader->DisposeChannels(map);
    return code != kNoErr ? code : other;
}

void CPILayerVirtualTexture::Enable(unsigned char enable)
{
    _square->Enable(enable);
    _reader->Enable(enable);
    _enabled = enable;
}

void CPILayerVirtualTexture::Enable(unsigned char enable, int view)
{
    _square->Enable(enable, view);
    _reader->Enable(enable, view);
    // Enabling one view raises the overall flag, but disabling one leaves it alone, because other
    // views may still be enabled.
    if (enable)
        _enabled = enable;
}

bool CPILayerVirtualTexture::IsEnable(int view)
{
    return _square->IsEnable(view) && _reader->IsEnable(view);
}

void CPILayerVirtualTexture::SetTileSize(VPoint size)
{
    _square->SetTileSize(size);
    _reader->SetTileSize(size);
}

CPILayerPort* CPILayerVirtualTexture::GetLayerPort(int view)
{
    return _activeLayer()->GetLayerPort(view);
}

CBitMap2D* CPILayerVirtualTexture::GetLayerStatus(int view)
{
    return _activeLayer()->GetLayerStatus(view);
}

// The result is true in all cases, so a caller has to look at the text. A name that does not fit
// with its terminator comes back empty, not cut: 10 characters need a length of 11. With a length
// of 0 or less nothing is written.
bool CPILayerVirtualTexture::GetColorProfileName(char* name, int length)
{
    if (!name)
        return true;
    const size_t n = std::strlen(_profile);
    if (length > 0 && n < size_t(length))
        std::memcpy(name, _profile, n + 1);
    else if (length > 0)
        name[0] = 0;
    return true;
}

void CPILayerVirtualTexture::SetColorInfo(int16_t space, const char* name)
{
    _colorSpace = space;
    // The length scan stops at the buffer size, and a name that fills it or exceeds it is dropped
    // whole. This keeps _profile terminated, which the strlen in GetColorProfileName relies on.
    const size_t n = name ? strnlen(name, sizeof _profile) : 0;
    if (name && n < sizeof _profile)
        std::memcpy(_profile, name, n + 1);
    else
        _profile[0] = 0;
}

int16_t CPILayerVirtualTexture::CalculateSrcInfo(VRect* srcRect, TChannelMap* srcMap, int* srcMode, double* srcRate,
                                                 double* cost, const VRect* dstRect, const TChannelMap* dstMap,
                                                 int dstMode, double dstRate, const TChannelMap* layerMap, int view)
{
    return _activeLayer()->CalculateSrcInfo(srcRect, srcMap, srcMode, srcRate, cost, dstRect, dstMap, dstMode,
                                            dstRate, layerMap, view);
}

int16_t CPILayerVirtualTexture::DoPrepare(VRect filterRect, VRect dstRect, const TChannelMap* dstMap, int mode,
                                          double rate, const TChannelMap* srcMap, int depth, unsigned char* changed,
                                          int view)
{
    // The pipeline's form for both sub-layers (the checker's own form
    // prepares its tile only).
    return _activeLayer()->DoPrepare(filterRect, dstRect, dstMap, mode, rate, srcMap, depth, changed, view);
}

int16_t CPILayerVirtualTexture::DoFilter(CPILayerPort* srcPort, const VRect* dstRect, const TChannelMap* layerMap,
                                         unsigned char* changed, double* done, double* total, int view)
{
    return _activeLayer()->DoFilter(srcPort, dstRect, layerMap, changed, done, total, view);
}

int16_t CPILayerVirtualTexture::GetRapportInfo(qelTypes::TVRapportInfo* rapport)
{
    // Both record getters ask the concrete sub-layer, so their answer changes as soon as _active
    // does.
    if (_active == kSquare)
        return _square->GetRapportInfo(rapport);
    if (_active == kReader)
        return _reader->GetRapportInfo(rapport);
    return -1;
}

int16_t CPILayerVirtualTexture::GetRepeatInfo(qelTypes::TRepeatInfo* repeat)
{
    if (_active == kSquare)
        return _square->GetRepeatInfo(repeat);
    if (_active == kReader)
        return _reader->GetRepeatInfo(repeat);
    return -1;
}

// The checker is the fallback: the reader is chosen only in visible mode 2, for a panel filled
// with an image whose path names a regular file. A pass that finds the same choice, file and
// resolution ends early unless _needsUpdate is set.
void CPILayerVirtualTexture::UpdateLayerVirtualTexture()
{
    bool force = _needsUpdate;
    int32_t chosen = kSquare;
    bool present = false;
    if (_panel && _visibleMode == 2 && _panel->GetFillMode() == CLumetraPanel::kFillImage) {
        NString path;
        if (_panel->HaveImageFile() && _panel->GetImageFile(&path) == 0) {
            NString current;
            _reader->GetFilePath(current);
            // The path is set again only when it differs by more than letter case. An unchanged
            // path still has its file tested, so a file deleted meanwhile brings the checker back.
            if (path.CompareNoCase(current) != 0) {
                if (_reader->SetFilePath(path) == 0) {
                    present = lumetrafiles::IsRegularFile(path);
                    // A new file has to force the update, because the reader may already be active
                    // and the choice alone would show no change.
                    force = force || present;
                }
            } else {
                present = lumetrafiles::IsRegularFile(path);
            }
        }
        if (present)
            chosen = kReader;
    }
    bool switchNow = false;
    // The resolution is matched only when the checker will be shown. A change alters the square's
    // pixel side and with it the repeat records, so it forces an update too.
    if (!present && _panel && _square->GetSquareResolution() != _panel->GetImageAreaRes()) {
        _square->SetSquareResolution(_panel->GetImageAreaRes());
        switchNow = true;
    }
    if (!switchNow && chosen == _active && !force)
        return;

    // Has to come before the two getters below, which read _active to decide whose records they
    // return.
    _active = chosen;
    qelTypes::TVRapportInfo rapport{};
    qelTypes::TRepeatInfo repeat{};
    GetRapportInfo(&rapport);
    GetRepeatInfo(&repeat);
    // Listening is off during the broadcasts so that this layer does not react to its own
    // messages.
    StopListening();
    // The records are locals passed by address, so a listener has to copy what it needs before the
    // broadcast returns.
    BroadcastMessage(lumetramsg::kRapportInfo, &rapport);
    BroadcastMessage(lumetramsg::kRepeatInfo, &repeat);
    StartListening();
    _needsUpdate = false;
    // Goes to the newly active sub-layer, whose old dirty bits may not match what has to be shown
    // now.
    Dirty(1, nullptr);
    // Later filters in the container were built on the previous texture, so they have to be
    // painted again as well.
    if (auto* container = static_cast<CPILayerFilterCTNR*>(GetFilterContainer()))
        container->DirtyNextFilter(1, this, nullptr);
}

// A case that breaks runs the update at the end; one that returns skips it.
void CPILayerVirtualTexture::ListenToMessage(int32_t message, void* parameter)
{
    using namespace lumetramsg;
    switch (message) {
    case kCurrentPanel:
        // Sets no force flag: moving to a panel with the same image file, or between two checker
        // panels of equal resolution, causes no broadcast and no repaint. A null panel leads to
        // the checker.
        _panel = static_cast<CLumetraPanel*>(parameter);
        break;
    case kRedraw:
    case kRedrawAll:
    case kPanelChanged:
        _needsUpdate = true;
        break;
    case kShowChecker:
        // Asking for the mode already shown ends here, so a repeated message costs no repaint.
        if (_visibleMode == 1)
            return;
        _visibleMode = 1;
        _needsUpdate = true;
        break;
    case kShowFill:
    case kShowFillHiQuality:
        if (_visibleMode == 2)
            return;
        _visibleMode = 2;
        _needsUpdate = true;
        break;
    case kSquareSize:
        // A null parameter keeps the old size but still forces the update below.
        if (parameter)
            _square->SetSquareSize(*static_cast<const TMeasure*>(parameter));
        _needsUpdate = true;
        break;
    case kSquareColor1:
    case kSquareColor2:
        if (auto* m = static_cast<const TLumetraColorMessage*>(parameter); m && m->colour) {
            if (message == kSquareColor1)
                _square->SetSquareColor1(m->colour, m->space);
            else
                _square->SetSquareColor2(m->colour, m->space);
        }
        _needsUpdate = true;
        break;
    // These four codes are kept from the base class and run an unforced update, which does nothing
    // if the choice, file and resolution still hold.
    case 17404:
    case 17405:
    case 17406:
    case 17407:
        break;
    default:
        // Other messages belong to the base class and return without a new choice of sub-layer.
        CPILayerFilterItem::ListenToMessage(message, parameter);
        return;
    }
    UpdateLayerVirtualTexture();
}
