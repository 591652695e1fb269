#pragma once

// Marks the dialog manager's exported classes and functions: the library is
// built with hidden symbols, and its suites and registries are shared by
// every plug-in of the process through these entries only.
#define QELADM_API __attribute__((visibility("default")))
