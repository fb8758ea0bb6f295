// The chat view on a real QTextBrowser: batching, markers, missing pictures, clearing when long,
// scrolling, no context menu and no navigation.
#include "room/TEwebView.h"
#include "room/ChatViewText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace zjh {
namespace {

// The app folder's name contains a space, so the escaping in AppFolderUrl becomes visible, and the
// browser is set before any line is appended.
class ChatView : public ::testing::Test {
protected:
    ChatView() {
        browser.resize(120, 80);
        view.SetBrowser(&browser);
    }
    QString Text() const { return browser.toPlainText(); }

    QTemporaryDir dir;
    // dir is declared before app, so it is constructed first and its path is ready when app is
    // built from it.
    QString app = dir.path() + "/my app/";
    QTextBrowser browser;
    // Declared after browser, so it is destroyed before the browser it points to.
    TEwebView view{nullptr, app};
};

TEST_F(ChatView, LinesWaitForOneFlushAndGoInTogetherInOrder) {
    view.AppendHtml("");
    EXPECT_EQ(view.PendingCount(), 0); // an empty line adds nothing, not even a block
    view.AppendHtml("one");
    view.AppendHtml("<b>two</b>");
    EXPECT_EQ(Text(), ""); // nothing before the event loop runs
    EXPECT_EQ(view.PendingCount(), 2);
    // Appended lines are inserted only when the event loop runs. This one pass flushes both lines
    // together, each wrapped in its own div block in append order.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.PendingCount(), 0);
    EXPECT_EQ(view.BodyHtml(), "<div>one</Div><div><b>two</b></Div>");
    EXPECT_EQ(Text(), "one\ntwo");
    view.AppendHtml("three");
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(), "one\ntwo\nthree"); // a later batch starts its own block
}

// Without a browser, a flush leaves the line pending. Setting the browser makes the view Ready,
// and the next event-loop pass inserts the line. The test also checks the defaults: scroll to end
// on, clear when long off.
TEST(ChatViewBeforeBrowser, LinesWaitUntilTheBrowserIsSet) {
    TEwebView view(nullptr, "/app/");
    view.AppendHtml("early");
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.Ready());
    EXPECT_EQ(view.PendingCount(), 1);
    QTextBrowser browser;
    view.SetBrowser(&browser);
    EXPECT_TRUE(view.Ready());
    EXPECT_TRUE(view.ScrollToEnd);
    EXPECT_FALSE(view.ClearWhenLong);
    QCoreApplication::processEvents();
    EXPECT_EQ(browser.toPlainText(), "early");
}

TEST_F(ChatView, AppPathMarkerInAnyCaseBecomesTheFolderUrl) {
    EXPECT_EQ(view.AppFolderUrl(), PathToFileUrl(app));
    EXPECT_TRUE(view.AppFolderUrl().endsWith("/my%20app/"));
    // The marker matches in any letter case, and every occurrence is replaced, not just the first.
    view.AppendHtml("[[[APPPATH]]]a [[[apppath]]]b [[[AppPath]]]c");
    QCoreApplication::processEvents();
    const QString url = view.AppFolderUrl();
    EXPECT_EQ(view.BodyHtml(), "<div>" + url + "a " + url + "b " + url + "c</Div>");
}

TEST_F(ChatView, AMissingLocalPictureShowsTheLoadingPictureWithItsId) {
    ASSERT_TRUE(QDir().mkpath(app + "face"));
    QFile present(app + "face/1.png");
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    // 1.png exists, so its tag stays. 9.png does not, so it becomes the loading picture under the
    // app folder, wrapped in a span whose id is the file name with the dot as an underscore.
    view.AppendHtml("<IMG src=\"[[[APPPATH]]]face/1.png\"><IMG src=\"[[[APPPATH]]]face/9.png\">");
    QCoreApplication::processEvents();
    const QString url = view.AppFolderUrl();
    EXPECT_EQ(view.BodyHtml(), "<div><IMG src=\"" + url + "face/1.png\"><span id=\"9_png\"> <IMG src=\"" +
                                   url + "pic/LoadingImg.gif\"> </span></Div>");
}

TEST_F(ChatView, ClearWhenLongStartsAfreshPastTheLimitOtherwiseTheLogGrows) {
    const QString line(1000, 'x');
    auto fill = [&] {
        // Appends 1000-character lines until the body is strictly longer than kLongBody.
        while (view.BodyHtml().size() <= TEwebView::kLongBody) {
            view.AppendHtml(line);
            QCoreApplication::processEvents();
        }
    };
    fill();
    view.AppendHtml("next");
    QCoreApplication::processEvents();
    EXPECT_GT(view.BodyHtml().size(), TEwebView::kLongBody); // off: grows without limit

    // The body is already past the limit, so with clearing on, the next flush drops the old body
    // and keeps only the new line.
    view.ClearWhenLong = true;
    view.AppendHtml("fresh");
    QCoreApplication::processEvents();
    EXPECT_EQ(view.BodyHtml(), "<div>fresh</Div>");
    EXPECT_EQ(Text(), "fresh");

    // Exactly at the limit nothing is cleared yet.
    view.SetBrowser(&browser);
    view.ClearWhenLong = true;
    view.AppendHtml(QString(TEwebView::kLongBody - 11, 'y')); // with its block: exactly the limit
    QCoreApplication::processEvents();
    ASSERT_EQ(view.BodyHtml().size(), TEwebView::kLongBody);
    view.AppendHtml("z");
    QCoreApplication::processEvents();
    // At exactly kLongBody the body is not past the limit, so "z" is appended: kLongBody + 5 for
    // "<div>" + 1 + 6 for "</Div>".
    EXPECT_EQ(view.BodyHtml().size(), TEwebView::kLongBody + 12);
}

// Forty lines overflow a 120 x 80 browser, so the scroll bar gets a range, and after the flush it
// must sit at its maximum.
TEST_F(ChatView, ScrollsToTheEndAfterEachInsertion) {
    browser.show();
    for (int i = 0; i < 40; ++i)
        view.AppendHtml(QString("line %1").arg(i));
    QCoreApplication::processEvents();
    QScrollBar* bar = browser.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(ChatView, NoContextMenuAndALinkClickDoesNotNavigate) {
    browser.show();
    EXPECT_EQ(browser.contextMenuPolicy(), Qt::NoContextMenu);
    view.AppendHtml("<a href=\"file:///etc/hostname\">link</a>");
    QCoreApplication::processEvents();
    QTextCursor at(browser.document());
    at.setPosition(2);
    const QPoint p = browser.cursorRect(at).center();
    // Clicks the centre of the cursor rectangle at position 2, inside the link text. The text
    // staying and source staying empty show that nothing was opened.
    QTest::mouseClick(browser.viewport(), Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
    EXPECT_EQ(Text(), "link");
    EXPECT_TRUE(browser.source().isEmpty());
}

TEST_F(ChatView, TheStyleSheetAppliesToLinesInserted) {
    QFile css(dir.filePath("chatForm.css"));
    ASSERT_TRUE(css.open(QIODevice::WriteOnly));
    css.write("b { color: #00ff00; }");
    css.close();
    // A sheet set before a line applies to it, so the bold text at position 2 is pure green.
    view.SetStyleSheet(css.fileName());
    view.AppendHtml("<b>green</b>");
    QCoreApplication::processEvents();
    QTextCursor c(browser.document());
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 255, 0));

    view.SetStyleSheet(dir.filePath("missing.css"));
    view.AppendHtml("<b>plain</b>");
    QCoreApplication::processEvents();
    // characterCount includes the final block separator, so this position falls inside "plain".
    // After a missing sheet, that bold text is not green.
    c.setPosition(browser.document()->characterCount() - 2);
    EXPECT_NE(c.charFormat().foreground().color(), QColor(0, 255, 0));
}

} // namespace
} // namespace zjh
