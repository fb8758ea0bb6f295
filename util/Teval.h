#pragma once
// Evaluator of the arithmetic formulas in skin layouts. Assigning a formula evaluates it at once.
// A syntax error turns the result into 0 and the formula into "errore"; an arithmetic fault
// (division by zero, logarithm or square root out of range, overflow) is thrown as EMathError and
// leaves Value and StResult as they were, so that a caller can end a whole layout pass.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zjh {

class EMathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EZeroDivide final : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EInvalidOp final : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EOverflow final : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

class Teval final {
public:
    // Called on a syntax error with the evaluator and the formula; the handler may change the text.
    using TOnErrorEvent = std::function<void(Teval& sender, std::string& value)>;

    void SetFormul(std::string_view text);
    const std::string& Formul() const { return formul_; }
    const std::string& StResult() const { return stResult_; }
    double Value() const { return value_; }

    int decimaldigit = 0;
    int digit = 0;
    TOnErrorEvent OnError;

private:
    std::string formul_ = "0";
    std::string stResult_ = "0";
    double value_ = 0;
};

// Parentheses and function calls nest at most this deep; deeper is a syntax error.
inline constexpr int kMaxFormulaNesting = 64;

// Normalises and evaluates `text`. Returns false on a syntax error (result 0); throws EMathError
// on an arithmetic fault.
bool CalculateFormula(std::string_view text, double& result);

// The fixed-point text of `value` with `decimals` digits after the point, padded on the left with
// blanks to at least `width` characters.
std::string FormatFixed(double value, int width, int decimals);

} // namespace zjh
