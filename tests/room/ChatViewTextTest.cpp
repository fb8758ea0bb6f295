// File URLs, marker helpers and the rewriting of missing local pictures.
#include "room/ChatViewText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zjh {
namespace {

TEST(ChatViewTextTest, FileUrlsOfPaths) {
    const std::pair<QString, QString> cases[] = {
        {"/My Games/", "file:///My%20Games/"},
        {"C:\\My Games\\", "file:///C:/My%20Games/"},
        {"/opt/zjh/face/1.png", "file:///opt/zjh/face/1.png"},
        {"relative/a b", "file:///relative/a%20b"},
    };
    for (const auto& [path, url] : cases)
        EXPECT_EQ(PathToFileUrl(path), url) << path.toStdString();
    EXPECT_EQ(FileUrlToPath("file:///My%20Games/face/1.png"), "/My Games/face/1.png");
    EXPECT_EQ(FileUrlToPath("x file:///a/b"), "/a/b");          // everything up to the scheme goes
    EXPECT_EQ(FileUrlToPath("face/1%20a.png"), "face/1 a.png"); // no scheme: a path as it is
    EXPECT_EQ(FileUrlToPath(PathToFileUrl("/a b/c d.gif")), "/a b/c d.gif");
}

TEST(ChatViewTextTest, MarkersFirstOccurrenceCaseSensitive) {
    EXPECT_EQ(TextBefore("a=b=c", "="), "a");
    EXPECT_EQ(TextBefore("abc", "="), "");
    EXPECT_EQ(TextAfter("a=b=c", "="), "b=c");
    EXPECT_EQ(TextAfter("abc", "="), "abc");
    EXPECT_EQ(TextAfter("aXb", "x"), "aXb");
    EXPECT_EQ(TextBetween("<x>mid</x>", "<x>", "</x>"), "mid");
    EXPECT_EQ(TextBetween("]left[value]", "[", "]"), ""); // the right marker only at the first character
    EXPECT_EQ(TextBetween("no left]", "[", "]"), "");
    EXPECT_EQ(TextBetween("a[b", "[", "]"), ""); // right marker absent
}

class MissingImages : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString placeholder = "file:///app/pic/LoadingImg.gif";
    QString Tag(const QString& name) { return "<IMG src=\"" + PathToFileUrl(dir.filePath(name)) + "\">"; }
};

TEST_F(MissingImages, ExistingPicturesStayMissingOnesBecomeThePlaceholder) {
    QFile f(dir.filePath("here.png"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString here = Tag("here.png");
    EXPECT_EQ(ReplaceMissingImages("a" + here + "b", placeholder), "a" + here + "b");

    const QString span = "<span id=\"face_1_gif\"> <IMG src=\"" + placeholder + "\"> </span>";
    const QString missing = Tag("face.1.gif");
    // Both copies go, the second in another letter case; the existing picture between stays.
    const QString line = missing + here + missing.toLower();
    EXPECT_EQ(ReplaceMissingImages(line, placeholder), span + here + span);
}

TEST_F(MissingImages, OnlyTheExactTagSpellingAndTheShortestUrlMatch) {
    const QString lower = "<img src=\"file:///nowhere/x.gif\">";
    EXPECT_EQ(ReplaceMissingImages(lower, placeholder), lower);
    // Two tags on one line are two matches, each up to its own closing quote and bracket; a line
    // break inside the URL is part of it.
    const QString two = "<IMG src=\"file:///no/a.gif\"> and <IMG src=\"file:///no/b\n.gif\">";
    EXPECT_EQ(ReplaceMissingImages(two, placeholder),
              "<span id=\"a_gif\"> <IMG src=\"" + placeholder +
                  "\"> </span> and <span id=\"b\n_gif\"> <IMG src=\"" + placeholder + "\"> </span>");
}

TEST_F(MissingImages, AMissingPlaceholderIsNotNestedInItself) {
    const QString self = "<IMG src=\"file:///app/pic/LoadingImg.gif\">";
    const QString once = "<span id=\"LoadingImg_gif\"> " + self + " </span>";
    EXPECT_EQ(ReplaceMissingImages(self + self, placeholder), once + once);
}

} // namespace
} // namespace zjh
