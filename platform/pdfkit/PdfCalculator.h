#pragma once

// PDF's PostScript calculator functions (function type 4), evaluated
// safely: the program text "{ ... }" is parsed into operators and run on a
// bounded stack. Only the calculator's operators exist (arithmetic,
// relational, boolean and bit operators, if, ifelse and the stack
// operators); there are no loops, names or files. A program longer than
// 64 KiB, nested deeper than 32 braces, a stack beyond 100 entries, a type
// or range error, or fewer results than outputs answers false.

#include <string>
#include <vector>

bool EvaluateCalculator(const std::string& program, const std::vector<double>& in, size_t outputs,
                        std::vector<double>& out);
