#pragma once

// Inside a catch block: raises the family's exception for the exception being
// handled, as the table in NFile.h maps it, always with code 0.
[[noreturn]] void qelRaiseFileException();
