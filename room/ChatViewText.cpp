/*
 * String helpers for picture tags in chat HTML. PathToFileUrl and FileUrlToPath convert between
 * local paths and file URLs, and the marker functions cut text around first occurrences.
 * ReplaceMissingImages combines them to swap the tags of absent files for a placeholder picture
 * wrapped in a span.
 */
#include "room/ChatViewText.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace zjh {
namespace {

const QString kFileScheme = QStringLiteral("file:///");

} // namespace

QString PathToFileUrl(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    p.replace(QLatin1Char(' '), QStringLiteral("%20"));
    if (p.startsWith(QLatin1Char('/'))) p.remove(0, 1);
    return kFileScheme + p;
}

QString FileUrlToPath(const QString& url) {
    const qsizetype at = url.indexOf(kFileScheme);
    QString path = at < 0 ? url : QLatin1Char('/') + url.mid(at + kFileScheme.size());
    path.replace(QStringLiteral("%20"), QStringLiteral(" "));
    return path;
}

QString TextBefore(const QString& text, const QString& marker) {
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? QString() : text.left(at);
}

QString TextAfter(const QString& text, const QString& marker) {
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? text : text.mid(at + marker.size());
}

QString TextBetween(const QString& text, const QString& left, const QString& right) {
    // A right marker at index 0 is refused just like an absent one, because indexOf(right) < 1
    // covers both cases.
    if (text.indexOf(left) < 0 || text.indexOf(right) < 1) return QString();
    return TextBefore(TextAfter(text, left), right);
}

QString ReplaceMissingImages(const QString& html, const QString& placeholderUrl) {
    static const QRegularExpression tag(QStringLiteral("<IMG src=\"file:///.*?\">"),
                                        QRegularExpression::DotMatchesEverythingOption);
    QString result = html;
    // A tag seen once is handled once: replacing it again would nest the placeholder in itself
    // when the loading picture is itself missing.
    QSet<QString> handled;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QString match = it.next().captured(0);
        if (handled.contains(match)) continue;
        handled.insert(match);
        const QString path =
            FileUrlToPath(TextBetween(match, QStringLiteral("<IMG src=\""), QStringLiteral("\">")));
        if (QFileInfo::exists(path)) continue;
        // The span's id comes from the file name: "/C:/x/smile.gif" gives "smile_gif".
        QString id = QFileInfo(path).fileName();
        id.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString replacement = QStringLiteral("<span id=\"%1\"> <IMG src=\"%2\"> </span>")
                                        .arg(id.toHtmlEscaped(), placeholderUrl.toHtmlEscaped());
        // The replacement ignores letter case while the pattern match does not. Once one "<IMG"
        // copy is found, copies spelled "<img" are replaced too.
        result.replace(match, replacement, Qt::CaseInsensitive);
    }
    return result;
}

} // namespace zjh
