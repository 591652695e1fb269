#pragma once

// Undo and redo stacks of saved states. A state is a block of a memory
// controller holding an object's own stream form; the stacks hold the
// blocks' handles (8-byte items, item 0 the most recent) and own them: a
// state that falls off a full stack or is removed is released through the
// controller. Both stacks share one maximum depth (-1: no limit).
//
// An owner saves a state by writing its stream form into a block of the
// controller and calling AddUndo; to undo it saves its present state into a
// new block, calls DoUndo with it and loads (then releases) the block it gets
// back. Redo is the mirror image. Codes: 0, or -108 when a stack cannot take
// an item (the caller then keeps the block it offered).

#include <cstdint>

class CFIFO;
class CMemoryController;

class CStreamUndo {
public:
    static constexpr int kNoLimit = -1;

    explicit CStreamUndo(CMemoryController* controller);
    CStreamUndo(CMemoryController* controller, int depth);
    virtual ~CStreamUndo();
    CStreamUndo(const CStreamUndo&) = delete;
    CStreamUndo& operator=(const CStreamUndo&) = delete;

    virtual CMemoryController* GetMemoryController();
    virtual bool CanUndo();
    virtual bool CanRedo();
    // Pushes a state; clearRedo non-zero empties the redo stack.
    virtual int16_t AddUndo(char* handle, uint8_t clearRedo);
    virtual int16_t AddRedo(char* handle);
    // Drops and releases the most recent state; false when there is none.
    virtual bool RemoveUndo();
    virtual bool RemoveRedo();
    // `previous` receives the most recent undo state (null when there is
    // none, and then nothing changes); `current` goes on the redo stack. The
    // caller owns the block it receives.
    virtual int16_t DoUndo(char* current, char** previous);
    virtual int16_t DoRedo(char* current, char** next);
    virtual void EmptyUndo();
    virtual void EmptyRedo();
    virtual void Empty();
    virtual void InitUndo(CMemoryController* controller, int depth);
    virtual void DisposeUndo();

private:
    int16_t _push(CFIFO* stack, char* handle);
    bool _pop(CFIFO* stack, char** handle);
    void _empty(CFIFO* stack);
    int16_t _swap(CFIFO* from, CFIFO* to, char* current, char** taken);

    CMemoryController* _controller = nullptr;
    CFIFO* _undo = nullptr;
    CFIFO* _redo = nullptr;
};
