// Running the generator again gives the very bytes the build wrote: nothing depends on the time,
// the screen or a random seed.
#include "AppDir.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zjh {
namespace {

TEST(Determinism, ASecondRunWritesTheSameBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess generator;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the generator run without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // With leak detection off, a leak report cannot change the generator's exit code.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    generator.setProcessEnvironment(env);
    generator.start(QStringLiteral(ZJH_INSTALLGEN),
                    {"--out", dir.path(), "--data", QStringLiteral(ZJH_DATA_DIR), "--espeak",
                     QStringLiteral(ZJH_ESPEAK_NG)});
    // The generator is given up to two minutes.
    ASSERT_TRUE(generator.waitForFinished(120000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAllStandardError().constData();
    int files = 0;
    // Every generated file, in any subdirectory, is compared with the same relative path in the
    // installation. A file the installation lacks reads back as empty bytes.
    QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(dir.path()).relativeFilePath(path);
        QFile again(path);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), test::ReadAppFile(relative)) << qPrintable(relative) << " differs";
        ++files;
    }
    // This guards against a run that writes almost nothing.
    EXPECT_GT(files, 100);
}

} // namespace
} // namespace zjh
