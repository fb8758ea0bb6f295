#include "util/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace zjh {
namespace {

// Opening a converter loads ICU's GBK tables and costs more than converting a short field, and the
// server converts a name in every login reply. Each thread keeps one of each: a converter is not
// safe to share between threads, and stateless ones carry nothing from one field to the next (a
// half character left at the end is counted as invalid and forgotten).
QStringDecoder& decoder() {
    thread_local QStringDecoder d("GBK", QStringConverter::Flag::Stateless);
    return d;
}

QStringEncoder& encoder() {
    thread_local QStringEncoder e("GBK", QStringConverter::Flag::Stateless);
    return e;
}

} // namespace

QString fromGbk(std::string_view bytes) {
    return decoder().decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string toGbk(const QString& text) {
    const QByteArray bytes = encoder().encode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string Utf8ToGbk(std::string_view utf8) {
    return toGbk(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

} // namespace zjh
