#pragma once
// Turns a QTextBrowser into an append-only chat log. Callers hand it finished HTML lines (text from
// the network already escaped); it points "[[[APPPATH]]]" at the executable's folder, shows the
// loading picture for local pictures that do not exist, wraps each line in a block and queues it.
// One flush, queued when the first line of a batch arrives, inserts every waiting line at the end
// in one piece and scrolls to the bottom. The view has no context menu and never navigates away.
//
//   TEwebView view;                  // lines may be appended before the browser is set
//   view.SetBrowser(browser);        // ScrollToEnd on, ClearWhenLong off, empty log, ready
//   view.ClearWhenLong = true;       // the table's view: start afresh past kLongBody characters
//   view.SetStyleSheet(TsFunction::AppPath() + "config/chatForm.css");
//   view.AppendHtml(line);           // shown once the event loop runs
#include "util/TsFunction.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTextBrowser;

namespace zjh {

class TEwebView final : public QObject {
public:
    // The body is emptied before an insertion once its HTML is longer than this (ClearWhenLong).
    static constexpr qsizetype kLongBody = 22528;
    // A style sheet file larger than this is not read.
    static constexpr qint64 kMaxStyleSheetBytes = 256 * 1024;

    // `appFolder` is the executable's folder with a trailing "/": the target of "[[[APPPATH]]]"
    // and the home of "pic/LoadingImg.gif".
    explicit TEwebView(QObject* parent = nullptr, QString appFolder = TsFunction::AppPath());

    // Takes the browser (not owned), empties it, switches off its context menu and its link
    // navigation; lines waiting from before are shown at the next flush.
    void SetBrowser(QTextBrowser* browser);
    // Reads a CSS file for every line inserted from now on; a missing file clears the sheet.
    void SetStyleSheet(const QString& fileName);
    // Prepares one line and queues it; an empty line is ignored.
    void AppendHtml(const QString& line);
    // Inserts what waits now (the queued flush calls this).
    void FlushPending();

    bool ScrollToEnd = false;
    bool ClearWhenLong = false;
    bool Ready() const { return ready_; }
    // The HTML inserted since the log was last emptied.
    const QString& BodyHtml() const { return body_; }
    int PendingCount() const { return static_cast<int>(pending_.size()); }

    // The file URL of the executable's folder, ending in "/".
    QString AppFolderUrl() const;

private:
    void QueueFlush();
    void InsertHtml(const QString& html);

    QString appFolder_;
    QPointer<QTextBrowser> browser_;
    QStringList pending_;
    QString body_;
    QString styleSheet_;
    bool ready_ = false;
    bool flushQueued_ = false;
};

} // namespace zjh
