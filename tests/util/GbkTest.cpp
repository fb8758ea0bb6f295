#include "util/Gbk.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace zjh {
namespace {

TEST(Gbk, ConvertsBothWays) {
    struct Case {
        const char* utf8;
        std::string gbk;
    };
    const Case cases[] = {
        {"", ""},
        {"abc 123", "abc 123"},
        {"诈金花 abc", "\xD5\xA9\xBD\xF0\xBB\xA8 abc"},
        {"中", "\xD6\xD0"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.utf8);
        EXPECT_EQ(toGbk(text), c.gbk) << c.utf8;
        EXPECT_EQ(fromGbk(c.gbk), text) << c.utf8;
        EXPECT_EQ(Utf8ToGbk(c.utf8), c.gbk) << c.utf8;
    }
    // What GBK cannot hold becomes "?".
    EXPECT_EQ(toGbk(QString::fromUtf8("\xF0\x9F\x98\x80")), "?");
}

TEST(Gbk, NothingCarriesOverFromOneFieldToTheNext) {
    // Half a character at the end of a field is dropped, and is not joined to the next field's
    // first byte ("\xD6\xD0" together would be one character).
    EXPECT_EQ(fromGbk("a\xD6"), QStringLiteral("a"));
    EXPECT_EQ(fromGbk("\xD0"), QString());
    EXPECT_EQ(fromGbk("\xD6\xD0"), QString::fromUtf8("中"));
    // The same for a lone high surrogate at the end of a text to encode.
    const QString cut = QStringLiteral("a") + QChar(0xD83D);
    EXPECT_EQ(toGbk(cut).substr(0, 1), "a");
    EXPECT_EQ(toGbk(QString(QChar(0xDE00)) + QStringLiteral("b")).back(), 'b');
    EXPECT_EQ(toGbk(QStringLiteral("b")), "b");
}

TEST(Gbk, BytesThatAreNoCharacterLoseNothingAfterThem) {
    // 0xFF never starts a character; 0x81 followed by 0x7F is no pair.
    const QString bad = fromGbk("\xFF"
                                "a");
    ASSERT_FALSE(bad.isEmpty());
    EXPECT_TRUE(bad.endsWith(QLatin1Char('a')));
    EXPECT_TRUE(fromGbk("\x81\x7F"
                        "bc")
                    .endsWith(QStringLiteral("bc")));
    // A field that ends the view is not read past: the byte after it is no part of the text.
    const std::string field = "x\xD6\xD0";
    EXPECT_EQ(fromGbk(std::string_view(field).substr(0, 2)), QStringLiteral("x"));
}

TEST(Gbk, ThreadsConvertAtOnce) {
    const QString text = QString::fromUtf8("诈金花 abc");
    const std::string gbk = "\xD5\xA9\xBD\xF0\xBB\xA8 abc";
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (int& w : wrong)
        threads.emplace_back([&text, &gbk, &w] {
            for (int i = 0; i < 500; ++i) {
                // A half character left by one field must not reach another thread's next one.
                if (!fromGbk("a\xD6").endsWith(QLatin1Char('a'))) ++w;
                if (toGbk(text) != gbk || fromGbk(gbk) != text) ++w;
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (const int w : wrong)
        EXPECT_EQ(w, 0);
    // The converters of threads that ended are gone; this thread's still work.
    EXPECT_EQ(fromGbk(gbk), text);
}

} // namespace
} // namespace zjh
