#pragma once

// The engine's own libvips operation classes, listed by the file that
// defines each and registered together before libvips starts.
//
// libvips finds an operation by its nickname (vips_call) through a table it
// builds once, at its first look-up of any type; a class registered after
// that is found only by walking every class libvips knows, at every call,
// which costs a page of a few hundred objects a noticeable share of its
// time. Registering ours first puts them in that table.

#include <glib-object.h>

namespace qelvips {

using OperationClassGetter = GType (*)();

// Lists the class `getter` registers; true, so that a namespace-scope
// constant can list it as its file is loaded.
bool ListOperationClass(OperationClassGetter getter);

// Registers every listed class. Called once a process, before libvips
// starts, by the one copy of the engine that registers the engine's classes.
void RegisterOperationClasses();

} // namespace qelvips

// Lists an operation class defined just above with G_DEFINE_TYPE (its
// `type_name##_get_type`), at namespace scope in the same file.
#define QEL_LIST_OPERATION_CLASS(getter)                                                                    \
    [[maybe_unused]] const bool getter##_listed = qelvips::ListOperationClass(getter);
