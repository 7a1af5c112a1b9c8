#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <optional>

#include "forms/edition.h"
#include "forms/geometry.h"

class QLabel;
class QWidget;

namespace kz {

class Form;
class PictureButton;

// How a designed label looks: its font, its text colour, an opaque ground or none, where the
// text stands across the label and whether it wraps. A label's text always starts at its top.
struct LabelStyle {
    QFont font;
    QColor ink;
    std::optional<QColor> ground;
    Qt::Alignment horizontal = Qt::AlignLeft;
    bool wraps = false;
};

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const TwipsRect& place,
                  const LabelStyle& style);

// An image control showing one picture (or none yet).
QLabel* makeImage(QWidget* parent, const QString& name, const TwipsRect& place, const QPixmap& picture = {});
// A note picture's image control (a note, or a chase ghost carrying one): a frame of the note
// pictures' side at `left`, `top`, whose picture reaches past it above and below; its place in
// twips stays the frame. It lets clicks through, so the part past its frame never takes a click
// meant for a control beneath.
QLabel* makeNoteImage(QWidget* parent, const QString& name, int left, int top, const QPixmap& picture = {});

// A picture button with its normal and pressed pictures and the program's pointer.
PictureButton* makePictureButton(Form* form, const QString& name, const TwipsRect& place, const QPixmap& normal,
                                 const QPixmap& pressed, const QString& toolTip = {});

// A game window's Play (`Image_recommencer`) and Back (`Image_retour`) picture buttons, with their
// pressed looks and the edition's tool tips; the window connects their clicks.
PictureButton* makePlayButton(Form* window, const TwipsRect& place);
PictureButton* makeBackButton(Form* window, const TwipsRect& place);
// The sound switch's tool tip in an edition.
QString soundSwitchTip(Edition edition);

} // namespace kz
