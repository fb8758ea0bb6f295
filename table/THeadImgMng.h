#pragma once
// The players' head pictures: every face file "<n>.png" (n = 0 to 100) of the face folder,
// squeezed to 16 x 16 over white, white being transparent. A player's head-picture number is a
// position in this list, counted in load order, so a missing file shifts the faces after it.
#include <QImage>
#include <QString>
#include <vector>

namespace zjh {

class THeadImgMng final {
public:
    static constexpr int kFaceSide = 16;
    static constexpr int kMaxFaceNumber = 100;
    static constexpr const char* kDefaultFaceDir = "face/";

    // `faceDir`: the folder of the face files with a trailing "/" ("face/", relative to the
    // current directory). Missing files are skipped; a file that cannot be decoded gives a wholly
    // transparent face that still takes its position.
    explicit THeadImgMng(const QString& faceDir = kDefaultFaceDir);

    int Count() const { return static_cast<int>(faces_.size()); }
    // Makes `picture` 16 x 16 (transparent when it had another size) and draws face `index` into
    // it; the face's white parts leave the picture as it was. An index past the list draws nothing.
    void GetFace(int index, QImage& picture) const;
    // A fresh transparent 16 x 16 picture with face `index` drawn in.
    QImage Face(int index) const;

private:
    std::vector<QImage> faces_;
};

} // namespace zjh
