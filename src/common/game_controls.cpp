/*
 * Builds the game windows' designed controls: labels, images and picture buttons, each given its
 * object name and placed from twips by placeTwips. The Play and Back makers paint their normal and
 * pressed artwork at their place's pixel size and word their tool tips in the window's edition.
 */
#include "common/game_controls.h"

#include <QLabel>

#include "common/artwork.h"
#include "common/edition_text.h"
#include "common/notation.h"
#include "forms/form.h"
#include "forms/picture_button.h"

namespace kz {

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const TwipsRect& place,
                  const LabelStyle& style)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(style.font);
    // Only the style's horizontal bits are kept and the top is forced, so no style can move the
    // text off the top.
    label->setAlignment((style.horizontal & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    label->setWordWrap(style.wraps);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, style.ink);
    // Without a ground the label fills nothing and what lies behind it shows through; with one,
    // autofill paints the Window colour.
    if (style.ground) {
        p.setColor(QPalette::Window, *style.ground);
        label->setAutoFillBackground(true);
    }
    label->setPalette(p);
    placeTwips(label, place);
    return label;
}

QLabel* makeImage(QWidget* parent, const QString& name, const TwipsRect& place, const QPixmap& picture)
{
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setPixmap(picture);
    placeTwips(image, place);
    return image;
}

QLabel* makeNoteImage(QWidget* parent, const QString& name, int left, int top, const QPixmap& picture)
{
    constexpr int side = notation::kNotePictureTwips;
    // The frame is a square of kNotePictureTwips; setOverhang then lets the picture reach past it.
    QLabel* image = makeImage(parent, name, {left, top, side, side}, picture);
    setOverhang(image, notation::kNoteOverhangPixels);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    return image;
}

PictureButton* makePictureButton(Form* form, const QString& name, const TwipsRect& place, const QPixmap& normal,
                                 const QPixmap& pressed, const QString& toolTip)
{
    // The button takes the form's pointer.
    auto* button = new PictureButton(form, name, form->pointer());
    button->setPictures(normal, pressed);
    button->setToolTip(toolTip);
    placeTwips(button, place);
    return button;
}

namespace {

// Each tip holds its English then its French wording in UTF-8; text() picks one by edition.
constexpr EditionText kPlayTip{"Play or replay", "Jouer ou rejouer"};
constexpr EditionText kBackTip{"Back to home page", "Retour à la page d'accueil"};
constexpr EditionText kSoundTip{"Enable or disable sound effects", "Activer ou désactiver les bruitages"};

} // namespace

PictureButton* makePlayButton(Form* window, const TwipsRect& place)
{
    // Both pictures are painted at the button's pixel size, the normal one from false and the
    // pressed one from true.
    const QSize size = pixelSize(place);
    return makePictureButton(window, QStringLiteral("Image_recommencer"), place, artwork::playButton(false, size),
                             artwork::playButton(true, size), kPlayTip.text(window->edition()));
}

PictureButton* makeBackButton(Form* window, const TwipsRect& place)
{
    const QSize size = pixelSize(place);
    return makePictureButton(window, QStringLiteral("Image_retour"), place, artwork::backButton(false, size),
                             artwork::backButton(true, size), kBackTip.text(window->edition()));
}

QString soundSwitchTip(Edition edition) { return kSoundTip.text(edition); }

} // namespace kz
