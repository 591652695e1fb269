// Calculator functions arrive inside PDF files from outside; the evaluator
// must take any program text within its bounds, without a crash or a hang.
#include "PdfCalculator.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string program(reinterpret_cast<const char*>(data), size);
    std::vector<double> out;
    for (size_t outputs : {size_t(1), size_t(4)})
        if (EvaluateCalculator(program, {0.5, 1.0}, outputs, out) && out.size() != outputs)
            __builtin_trap();
    return 0;
}
