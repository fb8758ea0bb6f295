// The gift animation player as the room panel starts it: a good file plays for about three
// seconds and ends with 0; a bad call ends at once with one line on stderr.
#include "AppDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zjh {
namespace {

// exitCode stays -1 when the player did not end within the time limit, and becomes -2 when it did
// not exit normally.
struct PlayerRun {
    int exitCode = -1;
    qint64 ms = 0;
    QByteArray err;
};

PlayerRun Play(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(ZJH_GIFT_PLAYER), args);
    PlayerRun run;
    // After ten seconds the player is killed and waited for, and the run reports -1 with ms left
    // at 0.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.ms = clock.elapsed();
    // A crash maps to -2, so both the zero and the greater-than-zero checks fail on it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.err = process.readAllStandardError();
    return run;
}

TEST(GiftPlayer, PlaysAGiftForAboutThreeSecondsAndEndsWithZero) {
    const PlayerRun run = Play({test::AppPath("Gift/103.swf")});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    // The window around three seconds also includes the time to start the process.
    EXPECT_GE(run.ms, 2500);
    EXPECT_LT(run.ms, 4000);
}

TEST(GiftPlayer, PlaysAFileWhosePathHasSpaces) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both the directory and the file name contain spaces, and the path is passed as one argument.
    const QString copy = dir.filePath("my gifts/gift 107.swf");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("my gifts")));
    ASSERT_TRUE(QFile::copy(test::AppPath("Gift/107.swf"), copy));
    const PlayerRun run = Play({copy});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
}

TEST(GiftPlayer, RefusesBadCallsAtOnceWithOneLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile garbage(dir.filePath("garbage.swf"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 identical bytes, which form no gift file.
    garbage.write(QByteArray(4096, '\x5a'));
    garbage.close();
    QFile cut(dir.filePath("cut.swf"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // The first 12 bytes of a real gift file stand in for a file cut short.
    cut.write(test::ReadAppFile("Gift/103.swf").left(12));
    cut.close();
    // No argument, two files, a missing file, a directory, the garbage file, the cut file and a
    // BMP.
    const QStringList calls[] = {
        {},
        {test::AppPath("Gift/103.swf"), test::AppPath("Gift/104.swf")},
        {test::AppPath("Gift/999.swf")},
        {dir.path()},
        {garbage.fileName()},
        {cut.fileName()},
        {test::AppPath("zjh/skin/poker.bmp")},
    };
    for (const QStringList& args : calls) {
        SCOPED_TRACE(qPrintable(args.join(' ')));
        const PlayerRun run = Play(args);
        EXPECT_GT(run.exitCode, 0);
        EXPECT_LT(run.ms, 1000);
        // The error must be exactly one line on stderr.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
    }
}

} // namespace
} // namespace zjh
