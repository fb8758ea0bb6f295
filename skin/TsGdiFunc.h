#pragma once
// Picture operations of the skin engine: resizing the window-shape mask by fixed borders,
// resizing a background around four corner pieces, cutting a button strip into its pictures.
#include "util/Geometry.h"

#include <QImage>
#include <QRegion>
#include <QString>

namespace zjh {

class TsGdiFunc final {
public:
    // Resizes `source` into `dest`'s current size keeping borders of `border` pixels.
    static void StretchMask(const QImage& source, QImage& dest, int border);
    // The window shape (black pixels) of `mask` resized by StretchMask to `size`. At the mask's own
    // size the borders are the mask's and the centre takes one colour, so no window-sized picture
    // needs to be painted to find it.
    static QRegion StretchedMaskRegion(const QImage& mask, QSize size, int border);
    // Resizes `source` into `dest`'s current size keeping the four corner pieces r1 (top-left),
    // r2 (top-right), r3 (bottom-left), r4 (bottom-right), given in `source`'s pixels.
    static void StretchByCorners(const QImage& source, QImage& dest, const TsRect& r1, const TsRect& r2,
                                 const TsRect& r3, const TsRect& r4);
    // True when that resize to `size` gives `source`'s own picture back: at the source's own size
    // with corner pieces that copy it in place and leave no centre. The room windows' skins are
    // four quarters shown at their own size, so their background needs no picture of its own.
    static bool StretchKeepsSource(QSize source, QSize size, const TsRect& r1, const TsRect& r2,
                                   const TsRect& r3, const TsRect& r4);
    // The rectangle `part` of that resize to `size`, as a picture of its own. A window that shows
    // its background only in a few strips then never paints (nor touches the memory of) the rest;
    // a thin column of a window-sized picture would touch a page of memory for every row.
    static QImage StretchedPart(const QImage& source, QSize size, const TsRect& r1, const TsRect& r2,
                                const TsRect& r3, const TsRect& r4, const QRect& part);
    // Cuts a strip file of n frames into up to five pictures; p3 and p4 may be null. A missing or
    // unreadable file leaves every picture as it was. The fifth frame, a shape mask, keeps its
    // colours and drops any alpha.
    static void SplitButtonStrip(const QString& fileName, int n, QImage* p0, QImage* p1, QImage* p2,
                                 QImage* p3 = nullptr, QImage* p4 = nullptr);

    static int RectWidth(const TsRect& r) { return r.Right - r.Left; }
    static int RectHeight(const TsRect& r) { return r.Bottom - r.Top; }

    // Copies source rectangle (l, t)-(r, b) to the dest rectangle, stretching (nearest pixel)
    // when the sizes differ; empty or inverted rectangles copy nothing.
    static void CopyRect(const QImage& source, const TsRect& from, QImage& dest, const TsRect& to);
};

} // namespace zjh
