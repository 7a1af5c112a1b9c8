#include "reading/reading_artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "common/artwork.h"
#include "common/picture_cache.h"
#include "forms/geometry.h"
#include "reading/clef.h"

namespace kz::reading {
namespace {

// The ghost stands where an engraved head would, centred on its place and a little taller: a
// line note's ghost reaches into both neighbouring spaces, a space note's covers both lines. Its
// body, outline included, fills this share of its square frame's height.
constexpr double kGhostHeightInSpaces = 1.2;
constexpr double kBodyHeightInFrame = 29.1 / 32;

void paintBackground(QPainter& p, const QRectF& area)
{
    const double w = area.width();
    const double h = area.height();
    QLinearGradient band(0, 0, 0, kBandHeight);
    band.setColorAt(0, QColor(20, 28, 52));
    band.setColorAt(1, QColor(38, 52, 92));
    p.fillRect(QRectF(0, 0, w, kBandHeight), band);

    // The sheet: warm paper, a little darker towards its edges, fading into the black below.
    const QRectF sheet(0, kBandHeight + 2, w, h - kBandHeight - 2);
    QLinearGradient paper(0, sheet.top(), 0, sheet.bottom());
    paper.setColorAt(0, QColor(252, 247, 233));
    paper.setColorAt(0.8, QColor(246, 238, 214));
    paper.setColorAt(1, QColor(226, 214, 182));
    p.fillRect(sheet, paper);
    QRadialGradient vignette(w / 2, sheet.center().y(), w * 0.62);
    vignette.setColorAt(0.7, QColor(120, 90, 40, 0));
    vignette.setColorAt(1, QColor(120, 90, 40, 46));
    p.fillRect(sheet, vignette);
    QLinearGradient fade(0, h - 10, 0, h);
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(1, QColor(0, 0, 0, 255));
    p.fillRect(QRectF(0, h - 10, w, 10), fade);

    // A gold rule between the band and the sheet.
    p.fillRect(QRectF(0, kBandHeight, w, 1), QColor(214, 176, 74));
    p.fillRect(QRectF(0, kBandHeight + 1, w, 1), QColor(150, 116, 40));
}

} // namespace

QPixmap readingBackground(QSize size)
{
    return cachedPicture(QStringLiteral("reading/background"), size, paintBackground, Qt::black);
}

QPixmap staffPictureOf(const ClefTable& clef)
{
    if (clef.upperStaff)
        return notation::grandStaffPicture(*clef.upperStaff, clef.staff);
    return notation::staffPicture(clef.staff);
}

QPixmap ghostNotePicture(const notation::Staff& staff, int step, int topTwips, const QColor& body)
{
    const QString key = QStringLiteral("reading/ghost:%1:%2:%3:%4:%5:%6")
                            .arg(int(staff.clef))
                            .arg(staff.bottomLineTwips)
                            .arg(staff.stepTwips)
                            .arg(step)
                            .arg(topTwips)
                            .arg(body.rgba(), 8, 16);
    const int side = twipsToPixels(notation::kNotePictureTwips);
    const int overhang = notation::kNoteOverhangPixels;
    return cachedPicture(key, QSize(side, side + 2 * overhang), [&](QPainter& p, const QRectF&) {
        p.translate(0, overhang);
        const notation::NoteLayout layout = notation::noteLayout(staff, step, topTwips);
        notation::paintLedgerLines(p, layout, side);
        const double frame = 2 * kGhostHeightInSpaces * layout.headHalfHeight / kBodyHeightInFrame;
        artwork::paintGhost(p, QRectF((side - frame) / 2, layout.headCentreY - frame / 2, frame, frame), body);
    });
}

} // namespace kz::reading
