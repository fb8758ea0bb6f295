/*
 * Exercises the Teval evaluator through SetFormul, Value, Formul and StResult, and through the
 * free CalculateFormula. It covers good formulas, syntax errors that turn the formula into
 * "errore" and report through OnError, the 64-level nesting limit, and arithmetic faults thrown as
 * EMathError while the previous result stays.
 */
#include "util/Teval.h"

#include <cmath>
#include <gtest/gtest.h>

namespace zjh {
namespace {

struct Good {
    const char* formula;
    double value;
};

TEST(Teval, EvaluatesFormulas) {
    // A comma serves as the decimal point and spaces are skipped, so " 1 , 5 * 2 " is 1.5 * 2. The
    // ^ operator groups from the left, so 2^3^2 is 8^2. Names ignore case and take their argument
    // with or without brackets, so SQR3 is 9.
    const Good cases[] = {
        {" 1 , 5 * 2 ", 3},
        {".5+1", 1.5},
        {"+2", 2},
        {"-3+5", 2},
        {"2^3^2", 64},
        {"2^0.5", std::sqrt(2.0)},
        {"SQRT(16)+SQR3", 13},
        {"sin(0)", 0},
        {"1E3", 1000},
        {"1E+3", 1000},
        {"1e-3", 0.001},
        {"SQRT4", 2},
        {"2*(-3)", -6},
        {"(1+2)*3-4/2", 7},
        {"10-2-3", 5},
        {"abs(-4)+exp0", 5},
        {"ln(exp(2))", 2},
        {"arctan1*4", M_PI},
        {"cos0+tan0", 1},
        {"arcsin0.5", std::asin(0.5)},
        {"arccos0.5", std::acos(0.5)},
        {"arccos(-0.5)", std::atan(std::sqrt(0.75) / -0.5)},
        {"1.2.3", 0},
        {"", 0},
        {"   ", 0},
        {"+", 0},
    };
    for (const auto& c : cases) {
        Teval e;
        e.SetFormul(c.formula);
        EXPECT_NEAR(e.Value(), c.value, 1e-12) << c.formula;
        EXPECT_EQ(e.Formul(), c.formula) << "no syntax error expected";
    }
}

TEST(Teval, SyntaxErrorsGiveZeroAndErrore) {
    // A sign right after an operator, a dangling point, unbalanced brackets, unknown names and a
    // leading tab all count as syntax errors.
    for (const char* bad : {"2*-3", "2+*3", "1.", "(2+3", "2+3)", "2)", "X+1", "-", ".", "2(", "(2+)", "W+1",
                            ")(", "1..2", "2+3 4(", "\t1"}) {
        Teval e;
        // A good formula is set first so the checks show that an error resets the value and text
        // to 0 rather than keeping 7.
        e.SetFormul("7");
        std::string seen;
        e.OnError = [&](Teval&, std::string& v) { seen = v; };
        e.SetFormul(bad);
        EXPECT_EQ(e.Formul(), "errore") << bad;
        EXPECT_EQ(e.StResult(), "0") << bad;
        EXPECT_EQ(e.Value(), 0) << bad;
        EXPECT_EQ(seen, bad);
    }
}

TEST(Teval, NestingIsLimitedTo64Levels) {
    const auto nested = [](int levels, const std::string& open, const std::string& close) {
        std::string s;
        for (int i = 0; i < levels; ++i)
            s += open;
        s += "2";
        for (int i = 0; i < levels; ++i)
            s += close;
        return s;
    };
    double v = 0;
    EXPECT_TRUE(CalculateFormula(nested(64, "(", ")"), v));
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(CalculateFormula(nested(64, "ABS", ""), v));
    EXPECT_EQ(v, 2);
    // Each SQRT( costs two levels, so 32 of them reach the same 64 as 64 brackets, and 33 go past
    // it.
    EXPECT_TRUE(CalculateFormula(nested(32, "SQRT(", ")"), v)); // two levels each
    for (const std::string& deep :
         {nested(65, "(", ")"), nested(65, "ABS", ""), nested(33, "SQRT(", ")"), nested(100000, "(", ")"),
          nested(100000, "(-", ")"), nested(100000, "SIN", ""), std::string(100000, '(')}) {
        EXPECT_FALSE(CalculateFormula(deep, v)) << deep.substr(0, 20) << " x " << deep.size();
        EXPECT_EQ(v, 0);
    }
}

TEST(Teval, ArithmeticFaultsReachTheCallerAndKeepThePreviousResult) {
    for (const char* bad : {"-2^2", "1/0", "0/0", "LN0", "LN(-1)", "SQRT(-1)", "ARCSIN1", "ARCCOS0",
                            "ARCSIN2", "EXP1000", "1E999", "10^400", "0^2"}) {
        Teval e;
        e.SetFormul("5");
        EXPECT_THROW(e.SetFormul(bad), EMathError) << bad;
        EXPECT_EQ(e.Formul(), bad);
        EXPECT_EQ(e.Value(), 5) << bad;
        EXPECT_EQ(e.StResult(), "5") << bad;
    }
}

TEST(Teval, FormatsTheResult) {
    Teval e;
    e.SetFormul("10/4");
    EXPECT_EQ(e.StResult(), "2"); // whole number, halves to even
    // With decimaldigit 3 and digit 8 the result is padded on the left to eight characters. A
    // digit of 2, narrower than "-0.333", adds no padding and cuts nothing.
    e.decimaldigit = 3;
    e.digit = 8;
    e.SetFormul("10/4");
    EXPECT_EQ(e.StResult(), "   2.500");
    e.digit = 2;
    e.SetFormul("-1/3");
    EXPECT_EQ(e.StResult(), "-0.333");
}

} // namespace
} // namespace zjh
