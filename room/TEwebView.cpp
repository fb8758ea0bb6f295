#include "room/TEwebView.h"

#include "room/ChatViewText.h"
#include "util/Guard.h"
#include "util/Logging.h"

#include <QFile>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace zjh {

TEwebView::TEwebView(QObject* parent, QString appFolder)
    : QObject(parent), appFolder_(std::move(appFolder)) {}

QString TEwebView::AppFolderUrl() const {
    return PathToFileUrl(appFolder_);
}

void TEwebView::SetBrowser(QTextBrowser* browser) {
    ScrollToEnd = true;
    browser_ = browser;
    ClearWhenLong = false;
    body_.clear();
    if (browser_) {
        browser_->setContextMenuPolicy(Qt::NoContextMenu);
        browser_->setOpenLinks(false);
        browser_->setOpenExternalLinks(false);
        // A chat log is never edited: an undo history would only keep every line a second time.
        browser_->setUndoRedoEnabled(false);
        browser_->document()->setDefaultStyleSheet(styleSheet_);
        browser_->clear();
    }
    ready_ = browser_ != nullptr;
    if (ready_ && !pending_.isEmpty()) QueueFlush();
}

void TEwebView::SetStyleSheet(const QString& fileName) {
    styleSheet_.clear();
    QFile file(fileName);
    if (file.size() <= kMaxStyleSheetBytes && file.open(QIODevice::ReadOnly))
        styleSheet_ = QString::fromUtf8(file.read(kMaxStyleSheetBytes));
    if (browser_) browser_->document()->setDefaultStyleSheet(styleSheet_);
}

void TEwebView::AppendHtml(const QString& line) {
    if (line.isEmpty()) return;
    QString html = line;
    html.replace(QStringLiteral("[[[APPPATH]]]"), AppFolderUrl(), Qt::CaseInsensitive);
    html = ReplaceMissingImages(html, PathToFileUrl(appFolder_ + QStringLiteral("pic/LoadingImg.gif")));
    pending_.append(QStringLiteral("<div>") + html + QStringLiteral("</Div>"));
    QueueFlush();
}

void TEwebView::QueueFlush() {
    if (flushQueued_ || !ready_) return;
    flushQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            flushQueued_ = false;
            Guarded(LogRoom(), "chat view flush", [this] { FlushPending(); });
        },
        Qt::QueuedConnection);
}

void TEwebView::FlushPending() {
    if (!ready_ || pending_.isEmpty()) return;
    // Taken out first: lines added while this batch goes in wait for the next flush.
    const QString batch = pending_.join(QString());
    pending_.clear();
    InsertHtml(batch);
}

void TEwebView::InsertHtml(const QString& html) {
    if (!browser_) return;
    if (ClearWhenLong && body_.size() > kLongBody) {
        browser_->clear();
        body_.clear();
    }
    QTextCursor cursor(browser_->document());
    // One edit: the document is laid out and announces its change once, after both the new block and
    // its text are in, and the cursor does not lay out the last line to learn where its end lies.
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    // Each insertion starts a block of its own instead of running on in the last line.
    if (!body_.isEmpty()) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertHtml(html);
    cursor.endEditBlock();
    body_ += html;
    if (ScrollToEnd) {
        QScrollBar* bar = browser_->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}

} // namespace zjh
