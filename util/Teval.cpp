/*
 * Evaluates a formula string to a double. CalculateFormula normalises the text, checks parentheses
 * and operator placement with syntaxOk, then runs a recursive-descent Parser with the levels
 * expression (+ -), term (* /), power (^), unary minus and factor (numbers, parentheses, named
 * functions). A syntax error gives false, while checked, divide and ln throw EInvalidOp, EOverflow
 * or EZeroDivide. Teval::SetFormul keeps the value and its fixed-point text, or resets both when
 * the result is false.
 */
#include "util/Teval.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zjh {
namespace {

constexpr char kEnd = '\r'; // the look-ahead past the end: no rule accepts it

// The range '*' to '/' also takes ',' and '.', so syntaxOk rejects a point beside an operator, as
// in 2*.5.
bool isOperator(char c) {
    return (c >= '*' && c <= '/') || c == '^';
}
bool isDigitOrPoint(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

double checked(double v) {
    if (std::isnan(v)) throw EInvalidOp();
    if (std::isinf(v)) throw EOverflow();
    return v;
}

double divide(double a, double b) {
    if (b == 0) {
        if (a == 0 || std::isnan(a)) throw EInvalidOp();
        throw EZeroDivide();
    }
    return checked(a / b);
}

double ln(double x) {
    if (x == 0) throw EZeroDivide();
    if (x < 0 || std::isnan(x)) throw EInvalidOp();
    return checked(std::log(x));
}

double squareRoot(double x) {
    if (x < 0 || std::isnan(x)) throw EInvalidOp();
    return std::sqrt(x);
}

// Upper-cases, turns commas into points and drops spaces; a leading point gets a 0 and one leading
// '+' is removed, so " ,5" becomes "0.5".
std::string normalise(std::string_view text) {
    std::string s;
    s.reserve(text.size() + 1);
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == ',') c = '.';
        if (c == ' ') continue;
        s.push_back(c);
    }
    if (!s.empty() && s.front() == '.') s.insert(s.begin(), '0');
    if (!s.empty() && s.front() == '+') s.erase(s.begin());
    return s;
}

// s must not be empty. Parentheses are counted over every character but the last, failing as soon
// as a ')' comes before its '('; "3*-2" and "2^-1" fail for adjacent operators, and "(1+2" fails
// for the missing ')'.
bool syntaxOk(const std::string& s) {
    const std::size_t n = s.size();
    int open = 0, close = 0;
    bool ok = true;
    for (std::size_t j = 0; j + 1 < n; ++j) {
        if (s[j] == '(') ++open;
        if (s[j] == ')') ++close;
        if (close > open) return false;
        if (isOperator(s[j]) && isOperator(s[j + 1])) ok = false;
        if (isOperator(s[j]) && s[j + 1] == ')') ok = false;
    }
    if (s[n - 1] == ')') ++close;
    if (open != close) return false;
    if (isOperator(s[n - 1]) || s[n - 1] == '(') return false;
    return ok;
}

// Recursive descent over the normalised text with a one-character look-ahead.
class Parser {
public:
    explicit Parser(const std::string& s) : s_(s) {}

    bool run(double& result) {
        result = expression();
        return !error_ && current() == kEnd;
    }

private:
    char current() const { return pos_ < s_.size() ? s_[pos_] : kEnd; }

    double expression() {
        double v = term();
        while (current() == '+' || current() == '-') {
            const char op = current();
            ++pos_;
            const double r = term();
            v = checked(op == '+' ? v + r : v - r);
        }
        return v;
    }

    double term() {
        double v = power();
        while (current() == '*' || current() == '/') {
            const char op = current();
            ++pos_;
            const double r = power();
            v = op == '*' ? checked(v * r) : divide(v, r);
        }
        return v;
    }

    double power() {
        double v = unary();
        while (current() == '^') {
            ++pos_;
            // So (-2)^2 throws EInvalidOp and 0^2 throws EZeroDivide; repeated ^ chains left to
            // right, so 2^3^2 is (2^3)^2, about 64.
            const double lnBase = ln(v); // taken before the exponent is read: the base must be positive
            const double e = unary();
            v = checked(std::exp(checked(e * lnBase)));
        }
        return v;
    }

    // Negation binds tighter than ^: in -2^2 the base is -2, so ln throws EInvalidOp.
    double unary() {
        if (current() == '-') {
            ++pos_;
            return -factor();
        }
        return factor();
    }

    double factor() {
        const char c = current();
        if (isDigitOrPoint(c)) return number();
        if (c == '(') {
            if (!enter()) return 0;
            ++pos_;
            const double v = expression();
            --depth_;
            if (current() == ')')
                ++pos_;
            else
                error_ = true;
            return v;
        }
        // A function's argument is one factor, so SIN2 is sin(2) and SIN(1)+1 adds 1 after the
        // call. Names are tried in list order, and SQRT has to come before SQR, otherwise SQR
        // would match and leave the T unread.
        static constexpr std::string_view kNames[] = {"ARCTAN", "ARCSIN", "ARCCOS", "SQRT", "SQR", "ABS",
                                                      "EXP",    "LN",     "TAN",    "COS",  "SIN"};
        for (std::string_view name : kNames) {
            if (std::string_view(s_).substr(pos_, name.size()) == name) {
                if (!enter()) return 0;
                pos_ += name.size();
                const double argument = factor();
                --depth_;
                return apply(name, argument);
            }
        }
        error_ = true;
        return 0;
    }

    // Takes digits and points, then after an E skips one character and reads more digits, so 1E-3
    // is read whole; text that from_chars cannot read to its end, such as 1.2.3, gives 0.
    double number() {
        const std::size_t start = pos_;
        while (isDigitOrPoint(current()))
            ++pos_;
        if (current() == 'E') {
            pos_ += 2; // the "E" and one character of any kind: the exponent's sign or first digit
            while (isDigitOrPoint(current()))
                ++pos_;
        }
        const std::size_t end = std::min(pos_, s_.size());
        const char* first = s_.data() + start;
        const char* last = s_.data() + end;
        double v = 0;
        const auto [ptr, ec] = std::from_chars(first, last, v);
        if (ec == std::errc::result_out_of_range) throw EOverflow();
        if (ec != std::errc() || ptr != last) return 0; // a malformed number reads as 0, unreported
        return v;
    }

    // ARCSIN and ARCCOS go through divide, so ARCSIN(1) and ARCCOS(0) throw EZeroDivide; any name
    // not matched above is treated as SIN.
    static double apply(std::string_view name, double x) {
        if (name == "ARCTAN") return std::atan(x);
        if (name == "ARCSIN") return std::atan(divide(x, squareRoot(1 - x * x)));
        if (name == "ARCCOS") return std::atan(divide(squareRoot(1 - x * x), x));
        if (name == "SQRT") return squareRoot(x);
        if (name == "SQR") return checked(x * x);
        if (name == "ABS") return std::fabs(x);
        if (name == "EXP") return checked(std::exp(x));
        if (name == "LN") return ln(x);
        if (name == "TAN") return divide(std::sin(x), std::cos(x));
        if (name == "COS") return std::cos(x);
        return std::sin(x);
    }

    // One more level of parentheses or function calls; refused as a syntax error past the limit,
    // so that deep input cannot exhaust the stack.
    bool enter() {
        if (depth_ >= kMaxFormulaNesting) {
            error_ = true;
            return false;
        }
        ++depth_;
        return true;
    }

    // Held by reference: the Parser must not outlive the string it was built on, as
    // CalculateFormula ensures.
    const std::string& s_;
    std::size_t pos_ = 0;
    bool error_ = false;
    int depth_ = 0;
};

} // namespace

// result is 0 unless a value is found; text that normalises to nothing, such as "   ", succeeds
// with 0.
bool CalculateFormula(std::string_view text, double& result) {
    result = 0;
    const std::string s = normalise(text);
    if (s.empty()) return true;
    if (!syntaxOk(s)) return false;
    double v = 0;
    if (!Parser(s).run(v)) return false;
    result = v;
    return true;
}

std::string FormatFixed(double value, int width, int decimals) {
    char buffer[400];
    // Width and decimals are clamped to 0..64, which keeps even 1e308 printed in full within 400
    // bytes; FormatFixed(3.14159, 6, 2) gives "  3.14".
    const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", std::clamp(width, 0, 64),
                                std::clamp(decimals, 0, 64), value);
    return std::string(buffer, n > 0 ? std::min<std::size_t>(n, sizeof buffer - 1) : 0);
}

// OnError sees the rejected text before formul_ becomes "errore". An exception from
// CalculateFormula leaves formul_ holding the new text while value_ and stResult_ keep their old
// values.
void Teval::SetFormul(std::string_view text) {
    formul_.assign(text);
    double v = 0;
    if (!CalculateFormula(formul_, v)) {
        if (OnError) OnError(*this, formul_);
        formul_ = "errore";
        stResult_ = "0";
        value_ = 0;
        return;
    }
    value_ = v;
    stResult_ = FormatFixed(v, digit, decimaldigit);
}

} // namespace zjh
