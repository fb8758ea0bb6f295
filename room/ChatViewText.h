#pragma once
// The text work behind the chat view: file URLs of local paths and back, and the marker helpers
// that cut a URL out of a picture tag. Markers are found case-sensitively, first occurrence.
#include <QString>

namespace zjh {

// "file:///" and the path with "\" as "/" and every space as "%20". An absolute path's own leading
// "/" is the third slash: "/My Games/" gives "file:///My%20Games/".
QString PathToFileUrl(const QString& path);

// The inverse for URLs made by PathToFileUrl: everything up to and including the first "file:///"
// goes (an absolute path gets its leading "/" back), then "%20" becomes a space. A text without
// "file:///" is taken as a path as it is.
QString FileUrlToPath(const QString& url);

// The part before the first marker; empty when it is absent.
QString TextBefore(const QString& text, const QString& marker);
// The part after the first marker; the whole text when it is absent.
QString TextAfter(const QString& text, const QString& marker);
// TextBefore(TextAfter(text, left), right), but empty unless `left` occurs and `right` occurs
// somewhere after the first character of the text.
QString TextBetween(const QString& text, const QString& left, const QString& right);

// Every picture tag `<IMG src="file:///...">` (that exact spelling) whose file does not exist
// becomes `<span id="NAME"> <IMG src="PLACEHOLDER"> </span>`, NAME being the file's name with "."
// as "_"; every copy of the tag, in any letter case, is replaced. Tags of existing files stay.
QString ReplaceMissingImages(const QString& html, const QString& placeholderUrl);

} // namespace zjh
