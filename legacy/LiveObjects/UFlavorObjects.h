#pragma once

// The live objects that flavours may name within this process. A flavour
// that stands for an object (a coloration item, a gradient, a colour, a
// dragged object's own container of flavours) carries
// a token handed out here, never the object's address: a container that was
// loaded, pasted from elsewhere or made up names no object, and a token
// whose object is gone is forgotten by its owner and names nothing either.
//
// The owner (any address that answers for the objects' lives) registers an
// object and forgets its objects before they go away. One thread at a time,
// like the containers that carry the tokens; a mutex keeps the table itself
// whole regardless.
//
// One table per process, in the shared library of live objects: a token
// handed out by one plug-in's copy of the containers is found by another's.

#include "ULiveObjects.h"

#include <cstdint>

class QEL_LIVE_API UFlavorObjects {
public:
    UFlavorObjects() = delete;

    // kItem a coloration item of the current model, kOlderItem one of the
    // older model (CColorationItem), kDataContainer a dragged object's
    // container of flavours ('sREG'), kSeparationItem and kSeparationFilter
    // a separation and one filter of its chain; kinds never stand for one
    // another.
    enum class Kind : uint32_t {
        kItem = 1,
        kGradient = 2,
        kColor = 3,
        kOlderItem = 4,
        kDataContainer = 5,
        kSeparationItem = 6,
        kSeparationFilter = 7
    };

    struct TEntry {
        void* object = nullptr;
        const void* owner = nullptr;
    };

    // The token of the object (the same one when it is registered already
    // under that kind and owner); never 0.
    static uint64_t Register(Kind kind, void* object, const void* owner);
    // The object and owner the token names under that kind; false for any
    // other token.
    static bool Find(Kind kind, uint64_t token, TEntry* entry);
    // Every token of the owner names nothing from now on.
    static void Forget(const void* owner);
    // Every token of the object, whoever registered it, names nothing.
    static void ForgetObject(const void* object);
};
