/*
 * Evaluates PDF calculator functions, the small PostScript subset in braces, on a stack of typed
 * values. EvaluateCalculator has parse turn the text into procedures that refer to each other by
 * index, then a CMachine runs procedure 0 over a stack holding the inputs. Each step answers false
 * on a wrong operand, an overfull stack or a result that is not finite, and that false travels up
 * through run and ends the evaluation. For example, { 360 mul sin 2 div } with the input 0.25
 * passes through 90 and 1 and leaves 0.5.
 */
#include "PdfCalculator.h"
#include "PdfNumber.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kMaxProgram = 65536;
// Bounds both the braces open at once in parse and the depth of calls in CMachine::run.
constexpr int kMaxNesting = 32;
constexpr size_t kMaxStack = 100;

enum class EOp {
    Number,
    Proc,
    Abs,
    Add,
    Atan,
    Ceiling,
    Cos,
    Cvi,
    Cvr,
    Div,
    Exp,
    Floor,
    Idiv,
    Ln,
    Log,
    Mod,
    Mul,
    Neg,
    Round,
    Sin,
    Sqrt,
    Sub,
    Truncate,
    And,
    Bitshift,
    Eq,
    False,
    Ge,
    Gt,
    Le,
    Lt,
    Ne,
    Not,
    Or,
    True,
    Xor,
    If,
    IfElse,
    Copy,
    Dup,
    Exch,
    Index,
    Pop,
    Roll
};

// number and integer matter to EOp::Number only; the other operators leave them at their defaults.
struct TOp {
    EOp op;
    double number = 0;
    bool integer = false;
    size_t proc = 0; // index of the procedure for EOp::Proc
};

// A double holds every 32-bit integer exactly, so one field serves reals, integers and booleans (1
// or 0), and kind alone tells them apart. proc is meaningful for Proc only.
struct TValue {
    enum { Real, Int, Bool, Proc } kind = Real;
    double v = 0;
    size_t proc = 0;
};

struct TProgram {
    std::vector<std::vector<TOp>> procs; // procs[0] is the function's body
};

const struct {
    const char* name;
    EOp op;
} kOperators[] = {{"abs", EOp::Abs},
                  {"add", EOp::Add},
                  {"atan", EOp::Atan},
                  {"ceiling", EOp::Ceiling},
                  {"cos", EOp::Cos},
                  {"cvi", EOp::Cvi},
                  {"cvr", EOp::Cvr},
                  {"div", EOp::Div},
                  {"exp", EOp::Exp},
                  {"floor", EOp::Floor},
                  {"idiv", EOp::Idiv},
                  {"ln", EOp::Ln},
                  {"log", EOp::Log},
                  {"mod", EOp::Mod},
                  {"mul", EOp::Mul},
                  {"neg", EOp::Neg},
                  {"round", EOp::Round},
                  {"sin", EOp::Sin},
                  {"sqrt", EOp::Sqrt},
                  {"sub", EOp::Sub},
                  {"truncate", EOp::Truncate},
                  {"and", EOp::And},
                  {"bitshift", EOp::Bitshift},
                  {"eq", EOp::Eq},
                  {"false", EOp::False},
                  {"ge", EOp::Ge},
                  {"gt", EOp::Gt},
                  {"le", EOp::Le},
                  {"lt", EOp::Lt},
                  {"ne", EOp::Ne},
                  {"not", EOp::Not},
                  {"or", EOp::Or},
                  {"true", EOp::True},
                  {"xor", EOp::Xor},
                  {"if", EOp::If},
                  {"ifelse", EOp::IfElse},
                  {"copy", EOp::Copy},
                  {"dup", EOp::Dup},
                  {"exch", EOp::Exch},
                  {"index", EOp::Index},
                  {"pop", EOp::Pop},
                  {"roll", EOp::Roll}};

// Reads the text in one pass, with open as the stack of unclosed braces; operators go to the
// innermost one. Operand types are not looked at here, only when the operator runs.
bool parse(const std::string& text, TProgram& program)
{
    if (text.size() > kMaxProgram)
        return false;
    std::vector<size_t> open; // procedures being read
    size_t i = 0;
    // Skips white space and comments. A comment ends before its line break, which the outer loop
    // then takes as white space. The casts to unsigned char are needed because isspace is
    // undefined for negative values.
    auto blank = [&] {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == '%')) {
            if (text[i] == '%')
                while (i < text.size() && text[i] != '\n' && text[i] != '\r')
                    i++;
            else
                i++;
        }
    };
    blank();
    if (i >= text.size() || text[i] != '{')
        return false;
    while (true) {
        blank();
        if (i >= text.size())
            return false;
        const char c = text[i];
        if (c == '{') {
            if (open.size() >= size_t(kMaxNesting))
                return false;
            // A nested procedure becomes an operator of its parent that carries its index. An
            // index stays good while procs grows, where a reference to a body could be left
            // dangling. The outermost brace has no parent and so becomes procs[0].
            const size_t index = program.procs.size();
            program.procs.emplace_back();
            if (!open.empty())
                program.procs[open.back()].push_back(TOp{EOp::Proc, 0, false, index});
            open.push_back(index);
            i++;
        } else if (c == '}') {
            if (open.empty())
                return false;
            open.pop_back();
            i++;
            // The outermost brace ends the program: only white space and comments may follow it.
            if (open.empty()) {
                blank();
                return i == text.size();
            }
        } else if (open.empty()) {
            return false;
        } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
            const char* start = text.c_str() + i;
            char* end = nullptr;
            const double v = pdfkit::ReadNumber(start, &end);
            if (end == start || !std::isfinite(v))
                return false;
            // The spelling decides the type, not the value: 2 is an integer and 2.0 a real, which
            // idiv, index and the like refuse.
            const std::string token(start, size_t(end - start));
            const bool integer = token.find_first_of(".eE") == std::string::npos;
            program.procs[open.back()].push_back(TOp{EOp::Number, v, integer, 0});
            i += size_t(end - start);
        } else {
            const size_t start = i;
            while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
                i++;
            // A character that starts no token gives an empty name, which matches no operator, so
            // the text is refused and the loop cannot stand still.
            const std::string name = text.substr(start, i - start);
            bool known = false;
            for (const auto& o : kOperators)
                if (name == o.name) {
                    program.procs[open.back()].push_back(TOp{o.op, 0, false, 0});
                    known = true;
                    break;
                }
            if (!known)
                return false;
        }
    }
}

class CMachine {
public:
    explicit CMachine(const TProgram& p) : _p(p) {}
    std::vector<TValue> stack;

    // The depth has to be checked here although parse limits the nesting: procedures are values
    // that dup can copy, so one may run itself. With { dup true exch if } on the stack, running
    // dup true exch if calls it again and again until this limit fails the program.
    bool run(size_t proc, int depth)
    {
        if (depth > kMaxNesting)
            return false;
        for (const TOp& op : _p.procs[proc])
            if (!step(op, depth))
                return false;
        return true;
    }

private:
    const TProgram& _p;

    // The gate for what operators produce: it keeps the stack within kMaxStack and turns overflow
    // and NaN, such as -1 0.5 exp, into a failure.
    bool push(TValue v)
    {
        if (stack.size() >= kMaxStack)
            return false;
        if (v.kind != TValue::Proc && !std::isfinite(v.v))
            return false;
        stack.push_back(v);
        return true;
    }
    // Pops a number of either type. Booleans and procedures are refused and stay on the stack.
    bool num(TValue& v)
    {
        if (stack.empty() || (stack.back().kind != TValue::Real && stack.back().kind != TValue::Int))
            return false;
        v = stack.back();
        stack.pop_back();
        return true;
    }
    bool boolOrInt(TValue& v)
    {
        if (stack.empty() || (stack.back().kind != TValue::Bool && stack.back().kind != TValue::Int))
            return false;
        v = stack.back();
        stack.pop_back();
        return true;
    }
    bool real(double v) { return push(TValue{TValue::Real, v, 0}); }
    // Integers that leave the range become reals: 2147483647 1 add gives the real 2147483648. Int
    // values therefore fit int32_t, which the casts in logic rely on.
    bool integer(double v)
    {
        if (std::fabs(v) > 2147483647.0)
            return real(v);
        return push(TValue{TValue::Int, v, 0});
    }
    bool boolean(bool b) { return push(TValue{TValue::Bool, b ? 1.0 : 0.0, 0}); }

    bool unary(EOp op)
    {
        TValue a;
        if (!num(a))
            return false;
        const bool i = a.kind == TValue::Int;
        switch (op) {
        case EOp::Abs:
            return i ? integer(std::fabs(a.v)) : real(std::fabs(a.v));
        case EOp::Neg:
            return i ? integer(-a.v) : real(-a.v);
        case EOp::Ceiling:
            return i ? integer(a.v) : real(std::ceil(a.v));
        case EOp::Floor:
            return i ? integer(a.v) : real(std::floor(a.v));
        case EOp::Round:
            // Halves go up, towards positive infinity: 6.5 gives 7 and -6.5 gives -6.
            return i ? integer(a.v) : real(std::floor(a.v + 0.5));
        case EOp::Truncate:
            return i ? integer(a.v) : real(std::trunc(a.v));
        case EOp::Cvi:
            // The bound is tested before truncating, so 2147483647.9 still becomes the integer
            // 2147483647.
            return std::fabs(a.v) < 2147483648.0 && integer(std::trunc(a.v));
        case EOp::Cvr:
            return real(a.v);
        case EOp::Cos:
            return real(std::cos(a.v * M_PI / 180));
        case EOp::Sin:
            return real(std::sin(a.v * M_PI / 180));
        case EOp::Sqrt:
            return a.v >= 0 && real(std::sqrt(a.v));
        case EOp::Ln:
            return a.v > 0 && real(std::log(a.v));
        case EOp::Log:
            return a.v > 0 && real(std::log10(a.v));
        default:
            return false;
        }
    }

    bool binary(EOp op)
    {
        TValue b, a;
        // The second operand lies on top and is popped first: 5 3 sub computes 5 - 3.
        if (!num(b) || !num(a))
            return false;
        const bool ints = a.kind == TValue::Int && b.kind == TValue::Int;
        switch (op) {
        case EOp::Add:
            return ints ? integer(a.v + b.v) : real(a.v + b.v);
        case EOp::Sub:
            return ints ? integer(a.v - b.v) : real(a.v - b.v);
        case EOp::Mul:
            return ints ? integer(a.v * b.v) : real(a.v * b.v);
        case EOp::Div:
            // The quotient is a real even for two integers: 6 3 div must pass through cvi before
            // index accepts it.
            return b.v != 0 && real(a.v / b.v);
        case EOp::Idiv:
            // Truncates towards zero, -5 2 idiv being -2; mod below takes the sign of the
            // dividend, -5 3 mod being -2.
            return ints && b.v != 0 && integer(std::trunc(a.v / b.v));
        case EOp::Mod:
            return ints && b.v != 0 && integer(std::fmod(a.v, b.v));
        case EOp::Exp:
            return real(std::pow(a.v, b.v));
        case EOp::Atan: {
            if (a.v == 0 && b.v == 0)
                return false;
            // atan2 answers from -180 to 180 degrees, so negative angles are moved up a full turn:
            // -100 0 atan gives -90, then 270.
            double d = std::atan2(a.v, b.v) * 180 / M_PI;
            return real(d < 0 ? d + 360 : d);
        }
        case EOp::Eq:
            return boolean(a.v == b.v);
        case EOp::Ne:
            return boolean(a.v != b.v);
        case EOp::Ge:
            return boolean(a.v >= b.v);
        case EOp::Gt:
            return boolean(a.v > b.v);
        case EOp::Le:
            return boolean(a.v <= b.v);
        case EOp::Lt:
            return boolean(a.v < b.v);
        default:
            return false;
        }
    }

    bool logic(EOp op)
    {
        if (op == EOp::Not) {
            TValue a;
            if (!boolOrInt(a))
                return false;
            // Logical for a boolean, bitwise for an integer: 52 not gives -53.
            return a.kind == TValue::Bool ? boolean(a.v == 0) : integer(double(~int32_t(a.v)));
        }
        TValue b, a;
        if (op == EOp::Bitshift) {
            if (!num(b) || !num(a) || a.kind != TValue::Int || b.kind != TValue::Int)
                return false;
            const int32_t v = int32_t(a.v), s = int32_t(b.v);
            const uint32_t u = uint32_t(v);
            // Shifts of 32 or more are undefined in C++, so they are answered with 0 first. The
            // shift works on the unsigned value, so a right shift brings in zeros: 142 -3 bitshift
            // gives 17, and -1 -1 bitshift gives 2147483647.
            return integer(s >= 32 || s <= -32 ? 0.0
                           : s >= 0            ? double(int32_t(u << s))
                                               : double(int32_t(u >> -s)));
        }
        // Both operands must be of the same type. Booleans are 0 or 1, so the bitwise operators
        // below serve them too.
        if (!boolOrInt(b) || !boolOrInt(a) || a.kind != b.kind)
            return false;
        const int32_t x = int32_t(a.v), y = int32_t(b.v);
        const int32_t r = op == EOp::And ? (x & y) : op == EOp::Or ? (x | y) : (x ^ y);
        return a.kind == TValue::Bool ? boolean(r != 0) : integer(double(r));
    }

    bool step(const TOp& op, int depth)
    {
        switch (op.op) {
        case EOp::Number:
            return op.integer ? integer(op.number) : real(op.number);
        case EOp::Proc:
            // Meeting a procedure only pushes it; if and ifelse run it.
            return push(TValue{TValue::Proc, 0, op.proc});
        case EOp::True:
        case EOp::False:
            return boolean(op.op == EOp::True);
        case EOp::If: {
            if (stack.size() < 2 || stack.back().kind != TValue::Proc ||
                stack[stack.size() - 2].kind != TValue::Bool)
                return false;
            const size_t proc = stack.back().proc;
            const bool cond = stack[stack.size() - 2].v != 0;
            // Condition and procedure leave the stack before the body runs, so the body works on
            // the values beneath them.
            stack.resize(stack.size() - 2);
            return !cond || run(proc, depth + 1);
        }
        case EOp::IfElse: {
            const size_t n = stack.size();
            if (n < 3 || stack[n - 1].kind != TValue::Proc || stack[n - 2].kind != TValue::Proc ||
                stack[n - 3].kind != TValue::Bool)
                return false;
            // The procedure for true was pushed first and lies below the one for false.
            const size_t proc = stack[n - 3].v != 0 ? stack[n - 2].proc : stack[n - 1].proc;
            stack.resize(n - 3);
            return run(proc, depth + 1);
        }
        case EOp::Dup:
            return !stack.empty() && push(stack.back());
        case EOp::Pop:
            if (stack.empty())
                return false;
            stack.pop_back();
            return true;
        case EOp::Exch:
            if (stack.size() < 2)
                return false;
            std::swap(stack[stack.size() - 1], stack[stack.size() - 2]);
            return true;
        case EOp::Copy: {
            TValue n;
            // The count is already popped, so it is compared with the values that remain.
            if (!num(n) || n.kind != TValue::Int || n.v < 0 || n.v > double(stack.size()))
                return false;
            // from is fixed before the pushes, and indexing outlives any reallocation they cause:
            // 1 2 2 copy leaves 1 2 1 2.
            const size_t count = size_t(n.v), from = stack.size() - count;
            for (size_t k = 0; k < count; k++)
                if (!push(stack[from + k]))
                    return false;
            return true;
        }
        case EOp::Index: {
            TValue n;
            if (!num(n) || n.kind != TValue::Int || n.v < 0 || n.v >= double(stack.size()))
                return false;
            // Counts down from the top, 0 index being the same as dup.
            return push(stack[stack.size() - 1 - size_t(n.v)]);
        }
        case EOp::Roll: {
            TValue j, n;
            if (!num(j) || !num(n) || j.kind != TValue::Int || n.kind != TValue::Int || n.v < 0 ||
                n.v > double(stack.size()))
                return false;
            const long count = long(n.v);
            // Returns before the fmod below, which would give NaN for a count of 0.
            if (count == 0)
                return true;
            // Brings the shift into 0 to count - 1; for three values, -1 becomes 2. A positive
            // shift moves values towards the top: a b c 3 1 roll gives c a b, and 3 -1 roll gives
            // b c a.
            long shift = long(std::fmod(j.v, double(count)));
            if (shift < 0)
                shift += count;
            std::vector<TValue> part(stack.end() - count, stack.end());
            for (long k = 0; k < count; k++)
                stack[stack.size() - size_t(count) + size_t((k + shift) % count)] = part[size_t(k)];
            return true;
        }
        case EOp::And:
        case EOp::Or:
        case EOp::Xor:
        case EOp::Not:
        case EOp::Bitshift:
            return logic(op.op);
        case EOp::Add:
        case EOp::Sub:
        case EOp::Mul:
        case EOp::Div:
        case EOp::Idiv:
        case EOp::Mod:
        case EOp::Exp:
        case EOp::Atan:
        case EOp::Eq:
        case EOp::Ne:
        case EOp::Ge:
        case EOp::Gt:
        case EOp::Le:
        case EOp::Lt:
            return binary(op.op);
        default:
            return unary(op.op);
        }
    }
};

} // namespace

bool EvaluateCalculator(const std::string& program, const std::vector<double>& in, size_t outputs,
                        std::vector<double>& out)
{
    TProgram p;
    // The inputs are put on the stack without push, so their number is checked against its limit
    // here.
    if (in.size() > kMaxStack || !parse(program, p))
        return false;
    CMachine m(p);
    // The last input ends on top. Inputs are reals, whatever their value, so a program needs cvi
    // before it uses one as an integer.
    for (double v : in)
        m.stack.push_back(TValue{TValue::Real, v, 0});
    if (!m.run(0, 0) || m.stack.size() < outputs)
        return false;
    out.clear();
    // Takes the topmost values, the deepest of them first; values left below them are ignored. A
    // boolean or procedure among them fails the call, and out may then hold the values before it,
    // whereas earlier failures leave out untouched.
    for (size_t i = m.stack.size() - outputs; i < m.stack.size(); i++) {
        if (m.stack[i].kind != TValue::Real && m.stack[i].kind != TValue::Int)
            return false;
        out.push_back(m.stack[i].v);
    }
    return true;
}
