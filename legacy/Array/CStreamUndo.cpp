#include "CStreamUndo.h"

#include "CFIFO.h"
#include "CMemoryController.h"

namespace {
constexpr uint32_t kHandleSize = sizeof(char*);
static_assert(kHandleSize == 8, "a state is kept as an 8-byte handle");
} // namespace

CStreamUndo::CStreamUndo(CMemoryController* controller)
{
    InitUndo(controller, kNoLimit);
}

CStreamUndo::CStreamUndo(CMemoryController* controller, int depth)
{
    InitUndo(controller, depth);
}

CStreamUndo::~CStreamUndo()
{
    DisposeUndo();
}

CMemoryController* CStreamUndo::GetMemoryController()
{
    return _controller;
}

bool CStreamUndo::CanUndo()
{
    return _undo && _undo->CountItems() > 0;
}

bool CStreamUndo::CanRedo()
{
    return _redo && _redo->CountItems() > 0;
}

int16_t CStreamUndo::_push(CFIFO* stack, char* handle)
{
    if (!stack)
        return CFIFO::kNoRoom;
    char* dropped = nullptr;
    int16_t code = stack->InsertItem(&handle, &dropped);
    if (dropped && _controller)
        _controller->Release(dropped);
    return code;
}

bool CStreamUndo::_pop(CFIFO* stack, char** handle)
{
    *handle = nullptr;
    return stack && stack->ExtractItem(handle);
}

int16_t CStreamUndo::AddUndo(char* handle, uint8_t clearRedo)
{
    int16_t code = _push(_undo, handle);
    if (clearRedo)
        EmptyRedo();
    return code;
}

int16_t CStreamUndo::AddRedo(char* handle)
{
    return _push(_redo, handle);
}

bool CStreamUndo::RemoveUndo()
{
    char* handle = nullptr;
    if (!_pop(_undo, &handle))
        return false;
    if (_controller)
        _controller->Release(handle);
    return true;
}

bool CStreamUndo::RemoveRedo()
{
    char* handle = nullptr;
    if (!_pop(_redo, &handle))
        return false;
    if (_controller)
        _controller->Release(handle);
    return true;
}

int16_t CStreamUndo::_swap(CFIFO* from, CFIFO* to, char* current, char** taken)
{
    if (!taken)
        return 0;
    *taken = nullptr;
    char* state = nullptr;
    if (!_pop(from, &state))
        return 0;
    int16_t code = _push(to, current);
    if (code != 0) {
        // The current state stays the caller's; the taken one goes back, so
        // no state is lost when the other stack has no room.
        from->AddItemsAt(0, &state, 1);
        return code;
    }
    *taken = state;
    return 0;
}

int16_t CStreamUndo::DoUndo(char* current, char** previous)
{
    return _swap(_undo, _redo, current, previous);
}

int16_t CStreamUndo::DoRedo(char* current, char** next)
{
    return _swap(_redo, _undo, current, next);
}

void CStreamUndo::_empty(CFIFO* stack)
{
    if (!stack)
        return;
    if (_controller && stack->CountItems() > 0) {
        char* base = stack->Lock();
        if (base) {
            for (int i = 0; i < stack->CountItems(); ++i) {
                char* handle = nullptr;
                stack->GetItem(i, &handle);
                _controller->Release(handle);
            }
        }
        stack->Unlock();
    }
    stack->Empty();
}

void CStreamUndo::EmptyUndo()
{
    _empty(_undo);
}

void CStreamUndo::EmptyRedo()
{
    _empty(_redo);
}

void CStreamUndo::Empty()
{
    EmptyUndo();
    EmptyRedo();
}

void CStreamUndo::InitUndo(CMemoryController* controller, int depth)
{
    DisposeUndo();
    _controller = controller;
    _undo = new CFIFO(controller, kHandleSize, depth);
    _redo = new CFIFO(controller, kHandleSize, depth);
}

void CStreamUndo::DisposeUndo()
{
    Empty();
    delete _undo;
    delete _redo;
    _undo = nullptr;
    _redo = nullptr;
}
