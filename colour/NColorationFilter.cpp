#include "NColorationFilter.h"
#include "NColorationFilterKernel.h"

#include "NColor.h"
#include "NColoration.h"
#include "NProfile.h"
#include "qelCMM.h"

#include <exception>
#include <new>

NColorationFilter::NColorationFilter() = default;

NColorationFilter::NColorationFilter(NColoration& coloration, NInkScheme* scheme, uint32_t space,
                                     uint16_t depth, int cmFlags)
{
    _result =
        Prepare(&coloration, scheme, space, depth, cmFlags, kStageColoration | kStageChromund | kStageInk);
}

NColorationFilter::NColorationFilter(const NColorationFilter& other, bool child)
    : _stages(other._stages), _space(other._space), _depth(other._depth), _channels(other._channels),
      _compSpace(other._compSpace), _compDepth(other._compDepth), _compComponents(other._compComponents),
      _baseCode(other._baseCode), _simulationCode(other._simulationCode), _backCode(other._backCode),
      _base(other._base), _simulation(other._simulation), _back(other._back),
      _simulationMode(other._simulationMode), _darkenWord(other._darkenWord), _mode(other._mode),
      _sortMethod(other._sortMethod), _copySource(other._copySource),
      _useSourceProfile(other._useSourceProfile), _maxInk(other._maxInk),
      _supportDensity(other._supportDensity), _darkPredominance(other._darkPredominance),
      _curve(other._curve), _preSourceFormat(other._preSourceFormat),
      _preTargetFormat(other._preTargetFormat), _preSourcePlanes(other._preSourcePlanes),
      _preSourceDepth(other._preSourceDepth), _convertedDepth(other._convertedDepth),
      _convertedPlanes(other._convertedPlanes), _proofComponents(other._proofComponents),
      _cmFlags(other._cmFlags), _postInFormat(other._postInFormat), _postOutFormat(other._postOutFormat),
      _postInDepth(other._postInDepth), _postInPlanes(other._postInPlanes),
      _postOutDepth(other._postOutDepth), _postOutPlanes(other._postOutPlanes),
      _engineVersion(other._engineVersion), _engineConfig{other._engineConfig[0], other._engineConfig[1]},
      _engineInDepth(other._engineInDepth), _engineOutDepth(other._engineOutDepth),
      _engineInChannels(other._engineInChannels), _engineOutChannels(other._engineOutChannels),
      _separatedDepth(other._separatedDepth), _separatedCount(other._separatedCount),
      _inkDepth(other._inkDepth), _inkCount(other._inkCount), _callback(other._callback),
      _callbackData(other._callbackData), _child(child)
{
    for (int i = 0; i < kMaxInks; ++i) {
        _positions[i] = other._positions[i];
        _inkNames[i] = other._inkNames[i];
        _order[i] = other._order[i];
    }
    if (other._preTransform)
        _preTransform = qelCMM_DuplicateTransform(other._preTransform);
    if (other._postTransform)
        _postTransform = qelCMM_DuplicateTransform(other._postTransform);
    if (other._proofing)
        _proofing = new NProfile(*other._proofing, nullptr);
    for (const NInkChannelFilter* ink : other._inkFilters)
        _inkFilters.push_back(new NInkChannelFilter(*ink));
    // The clone separates through an engine of its own, made again from the
    // configuration the parent kept; a clone whose engine cannot be made
    // reports it when it filters.
    if (other._engineManager || other._engineTransform) {
        const uint16_t channels = _engineOutChannels;
        if (_createEngine() != 0)
            _releaseEngine();
        _engineOutChannels = channels;
    }

    if (child) {
        _filters = other._filters;
        _filtersCount = other._filtersCount;
        return;
    }
    if (other._filtersCount) {
        _filters = new NColorChannelFilter*[other._filtersCount]();
        for (uint32_t i = 0; i < other._filtersCount; ++i) {
            _filters[i] = new NColorChannelFilter(*other._filters[i]);
            ++_filtersCount;
            // A plain clone shares nothing: its channels read its own copy of
            // the coloration's tone table, which lives as long as the clone.
            _filters[i]->RebindSharedMap(other._curve.Table(), _curve.Table());
        }
    }
}

NColorationFilter::~NColorationFilter()
{
    _dispose();
}

void NColorationFilter::_dispose()
{
    if (!_child) {
        for (uint32_t i = 0; i < _filtersCount; ++i)
            delete _filters[i];
        delete[] _filters;
    }
    _filters = nullptr;
    _filtersCount = 0;
    qelCMM_CloseTransform(&_preTransform, nullptr);
    qelCMM_CloseTransform(&_postTransform, nullptr);
    delete _proofing;
    _proofing = nullptr;
    _releaseEngine();
    for (NInkChannelFilter* ink : _inkFilters)
        delete ink;
    _inkFilters.clear();
    _engineVersion = 0;
    _callback = nullptr;
    _callbackData = nullptr;
    _sourceComponents = -1;
    // Tables and functions of the next preparation may take the addresses of
    // this one's: no result made under it survives.
    _cache.Clear();
}

int32_t NColorationFilter::Prepare(NColoration* coloration, NInkScheme* scheme, uint32_t space,
                                   uint16_t depth, int cmFlags, uint32_t stages)
{
    try {
        return _prepare(coloration, scheme, space, depth, cmFlags, stages);
    } catch (int32_t code) {
        return code;
    } catch (const std::bad_alloc&) {
        return kErrFailed;
    } catch (...) {
        return kErrOther;
    }
}

void NColorationFilter::_setPlaneShift(int shift)
{
    for (uint32_t i = 0; i < _filtersCount; ++i)
        _filters[i]->SetPlaneShift(shift);
}

bool NColorationFilter::_add(TStageFn function, qelColor_IMAGERECT* source, qelColor_IMAGERECT* aux,
                             NImageRect* auxBuffer, NImageRect* buffer)
{
    if (_chainCount >= kMaxStages)
        return false;
    imageFilterItem& item = _chain[_chainCount++];
    item.function = function;
    item.source = source;
    item.aux = auxBuffer ? auxBuffer->Rect() : aux;
    item.auxBuffer = auxBuffer;
    item.buffer = buffer;
    item.destination = buffer ? buffer->Rect() : nullptr;
    return true;
}

bool NColorationFilter::_describe(NImageRect& buffer, const qelColor_IMAGERECT& destination, uint16_t depth,
                                  uint16_t planes)
{
    return buffer.Describe(destination.width, destination.height, depth, planes);
}

int32_t NColorationFilter::_buildChain(qelColor_IMAGERECT* S, qelColor_IMAGERECT* D)
{
    _chainCount = 0;
    if (!S || !D)
        return kErrVersion;
    qelColor_IMAGERECT* X = S;
    const auto add = [&](TStageFn function, qelColor_IMAGERECT* source, qelColor_IMAGERECT* aux,
                         NImageRect* buffer, NImageRect* auxBuffer = nullptr) {
        if (!_add(function, source, aux, auxBuffer, buffer))
            throw kErrOther;
        X = buffer ? buffer->Rect() : D;
    };
    const auto describe = [&](NImageRect& buffer, uint16_t depth, uint16_t planes) {
        if (!_describe(buffer, *D, depth, planes))
            throw kErrFailed;
    };

    if (_stages & kStageColoration) {
        _setPlaneShift(0);
        if ((_stages & kStagePreCopy) && S->version >= 3 && S->format != _preTargetFormat)
            _stages |= kStagePreProfile;
        if (_stages & kStagePreProfile) {
            void* proof = _proofing ? _proofing->ProfileAddr(false) : nullptr;
            const bool differs = !(S->version >= 2 && S->profile && S->depth == D->depth &&
                                   qelCMM_CompareProfiles(S->profile, proof) == 0);
            if (S->version >= 2 && S->space == qelCMM_SpaceCMYK) {
                describe(_bufInvert, S->depth, S->planes);
                _bufInvert.Mark(qelCMM_SpaceCMYK, S->profile);
                add(_filterInvertCMYK, X, nullptr, &_bufInvert);
            }
            if (differs) {
                if (S->planeBytes >= 3) {
                    describe(_bufPreCopy, S->depth, S->planes);
                    if (S->space != 0xFFFF)
                        _bufPreCopy.Mark(S->space, S->profile);
                    add(_filterPreCopy, X, nullptr, &_bufPreCopy);
                }
                const bool packedLab = S->version >= 3 && S->format == qelCMM_LabQ;
                if (_sourceComponents < 0)
                    _sourceComponents =
                        packedLab
                            ? 4
                            : static_cast<int>(NColor::ComponentsBySpace(NColor::SpaceCMM2Native(S->space)));
                const int planes =
                    _filtersCount ? _proofComponents - _sourceComponents + S->planes : _proofComponents;
                if (planes <= 0 || planes > 0xFFFF)
                    return kErrPlanes;
                _convertedPlanes = static_cast<uint16_t>(planes);
                const int shift = _proofComponents - _sourceComponents + (packedLab ? 1 : 0);
                if (shift)
                    _setPlaneShift(shift);
                describe(_bufPreProfile, _convertedDepth, _convertedPlanes);
                add(_filterPreProfile, X, nullptr, &_bufPreProfile);
            } else if (S->version >= 2 && S->planeShift) {
                _setPlaneShift(S->planeShift);
            }
        } else if (_stages & kStagePreCopy) {
            describe(_bufPreCopy, _compDepth, S->planes);
            if (S->version >= 2 && S->space != 0xFFFF)
                _bufPreCopy.Mark(S->space, S->profile);
            add(_filterPreCopy, S, nullptr, &_bufPreCopy);
        }
        if (_filtersCount) {
            describe(_bufColoration, _compDepth, _compComponents);
            add(_filterColoration, X, nullptr, &_bufColoration);
        } else if (!(_stages & (kStagePreProfile | kStagePreCopy))) {
            describe(_bufColoration, _compDepth ? _compDepth : _depth, _compComponents ? _compComponents : 1);
            add(_filterWhite, X, nullptr, &_bufColoration);
        }
        if (_filtersCount && (_stages & kStagePostProfile)) {
            describe(_bufPostProfile, _postOutDepth, _postOutPlanes);
            add(_filterPostProfile, X, nullptr, &_bufPostProfile);
        }
    }

    if (((_stages & kStageInk) && !_inkFilters.empty()) || (_stages & kStageChromund))
        describe(_bufInks, _separatedDepth ? _separatedDepth : _depth, _separatedCount ? _separatedCount : 1);

    if (_stages & kStageChromund) {
        if ((_stages & kStagePreProfile) || _filtersCount) {
            if (X->depth != _engineInDepth) {
                describe(_bufChromundIn, _engineInDepth ? _engineInDepth : X->depth, X->planes);
                add(_filterBPC, X, nullptr, &_bufChromundIn);
            }
            describe(_bufChromundRaw, _engineOutDepth ? _engineOutDepth : _depth,
                     _engineOutChannels ? _engineOutChannels : 1);
            add(_filterChromund, X, nullptr, &_bufInks, &_bufChromundRaw);
            // Without the ink part the separated inks stay at the engine's
            // own depth: a change to "no depth" would make every call fail.
            const uint16_t inkDepth = _inkDepth ? _inkDepth : _engineOutDepth;
            if (inkDepth != _engineOutDepth) {
                describe(_bufInkDepth, inkDepth, _separatedCount ? _separatedCount : _engineOutChannels);
                add(_filterBPC, X, nullptr, &_bufInkDepth);
            }
        } else {
            add(_filterWhite, X, nullptr, &_bufInks);
        }
    }

    if ((_stages & kStageInk) && !_inkFilters.empty())
        add(_filterInk, X, S, nullptr);

    if (_chainCount > 0) {
        if (X->planeBytes != D->planeBytes)
            add(_filterPostCopy, X, nullptr, nullptr);
    } else if (_stages & kStagePreProfile) {
        add(_filterPostCopy, S, nullptr, nullptr);
    } else {
        add(_filterWhite, S, nullptr, nullptr);
    }

    imageFilterItem& last = _chain[_chainCount - 1];
    last.destination = D;
    last.buffer = nullptr;
    return 0;
}

int32_t NColorationFilter::_run()
{
    for (int i = 0; i < _chainCount; ++i) {
        imageFilterItem& item = _chain[i];
        // Only the buffers the chain writes are grown, and each is checked to
        // hold the rectangle it describes before the stage writes it.
        for (NImageRect* buffer : {item.buffer, item.auxBuffer})
            if (buffer && (!buffer->Ensure() || !buffer->Holds()))
                return kErrFailed;
        if (int32_t result = item.function(this, item.source, item.aux, item.destination))
            return result;
    }
    return 0;
}

int32_t NColorationFilter::Filter(qelColor_IMAGERECT* source, qelColor_IMAGERECT* destination)
{
    try {
        if (int32_t result = _buildChain(source, destination))
            return result;
        return _run();
    } catch (int32_t code) {
        return code;
    } catch (...) {
        return kErrOther;
    }
}
