// The entry-point guard: nothing escapes, the caller learns whether the call completed, and what
// was caught is written to the category only when that category is switched on.
#include "util/Guard.h"
#include "util/Logging.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>
#include <stdexcept>

namespace zjh {
namespace {

// Points at the running test's lines_ between SetUp and TearDown and is null otherwise, so
// messages outside a test are dropped.
QStringList* captured = nullptr;

// Records each message as "category|message", the form the expectations compare against.
void capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (captured) captured->append(QString::fromUtf8(context.category) + "|" + message);
}

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        captured = &lines_;
        previous_ = qInstallMessageHandler(capture);
    }
    // Clearing the filter rules keeps a category switched on by one test from staying on for the
    // tests after it.
    void TearDown() override {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        captured = nullptr;
    }
    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

// Each lambda runs once: a normal return gives true, and both a std::exception and an int thrown
// give false.
TEST_F(GuardTest, ReportsWhetherTheCallCompleted) {
    int runs = 0;
    EXPECT_TRUE(Guarded(LogTable(), "ok", [&] { ++runs; }));
    EXPECT_FALSE(Guarded(LogTable(), "std", [&] {
        ++runs;
        throw std::runtime_error("boom");
    }));
    EXPECT_FALSE(Guarded(LogTable(), "other", [&] {
        ++runs;
        throw 42;
    }));
    EXPECT_EQ(runs, 3);
}

TEST_F(GuardTest, SilentByDefault) {
    Guarded(LogRoom(), "click", [] { throw std::runtime_error("boom"); });
    EXPECT_TRUE(lines_.isEmpty()) << lines_.join("\n").toStdString();
}

TEST_F(GuardTest, WritesWhereAndWhatWhenTheCategoryIsOn) {
    // Switches on every zjh category: a std::exception's text follows the place name, and any
    // other thrown value writes a fixed phrase.
    QLoggingCategory::setFilterRules("zjh.*=true");
    Guarded(LogRoom(), "gift button", [] { throw std::runtime_error("no such gift"); });
    Guarded(LogNet(), "poll", [] { throw 1; });
    ASSERT_EQ(lines_.size(), 2);
    EXPECT_EQ(lines_[0], "zjh.room|gift button: no such gift");
    EXPECT_EQ(lines_[1], "zjh.net|poll: an exception of unknown type");
}

} // namespace
} // namespace zjh
