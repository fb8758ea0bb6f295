#pragma once
// The empty-line notice of the chat: an empty line, or one of formatting only, is not sent. The room panel
// places it near the table window's lower right corner.
#include "table/TAdvicePopup.h"

namespace zjh {

class TForm1 final : public TAdvicePopup {
public:
    explicit TForm1(QWidget* parent = nullptr)
        : TAdvicePopup(parent, QStringLiteral("不能发空信息或者只包含格式符的信息"), Qt::black,
                       QSize(250, 49)) {}
};

} // namespace zjh
