/*
 * Keeps each widget's place in whole twips as dynamic properties and derives its pixel geometry
 * from them, so repeated moves never pile up rounding. Every setter reads the current place
 * through twipsRect, changes some fields and hands the whole rect to placeTwips, which stores all
 * four values and then applies them. A widget never placed this way reads as its pixel geometry
 * times kTwipsPerPixel. A pixel overhang, also a property, stretches the on-screen box above and
 * below the stored place.
 */
#include "forms/geometry.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace kz {
namespace {

constexpr const char* kLeft = "twipsLeft";
constexpr const char* kTop = "twipsTop";
constexpr const char* kWidth = "twipsWidth";
constexpr const char* kHeight = "twipsHeight";
constexpr const char* kOverhang = "overhangPixels";

int stored(const QWidget* widget, const char* key, int pixels)
{
    const QVariant value = widget->property(key);
    // Unset keys fall back to pixels: a widget at x = 10 reads as 150 twips.
    return value.isValid() ? value.toInt() : pixels * kTwipsPerPixel;
}

void apply(QWidget* widget)
{
    const TwipsRect r = twipsRect(widget);
    // An unset overhang reads as 0, leaving the box exactly at its place.
    const int overhang = widget->property(kOverhang).toInt();
    // With overhang 3, top 300 and height 600 twips give y = 20 - 3 = 17 and height 40 + 6 = 46
    // pixels.
    widget->setGeometry(twipsToPixels(r.left), twipsToPixels(r.top) - overhang, twipsToPixels(r.width),
                        twipsToPixels(r.height) + 2 * overhang);
}

} // namespace

int twipsToPixels(int twips)
{
    // Rounds to nearest with halves away from zero: 22 twips is about 1.47 and gives 1 pixel, 23
    // is about 1.53 and gives 2, and -8 gives -1.
    return static_cast<int>(std::lround(twips / static_cast<double>(kTwipsPerPixel)));
}

QSize pixelSize(const TwipsRect& place) { return {twipsToPixels(place.width), twipsToPixels(place.height)}; }

void placeTwips(QWidget* widget, const TwipsRect& rect)
{
    widget->setProperty(kLeft, rect.left);
    widget->setProperty(kTop, rect.top);
    widget->setProperty(kWidth, rect.width);
    widget->setProperty(kHeight, rect.height);
    apply(widget);
}

void moveTwips(QWidget* widget, int left, int top)
{
    TwipsRect r = twipsRect(widget);
    r.left = left;
    r.top = top;
    // Going through placeTwips stores width and height too, so values that were only fallbacks are
    // pinned from here on.
    placeTwips(widget, r);
}

void setLeftTwips(QWidget* widget, int left) { moveTwips(widget, left, topTwips(widget)); }
void setTopTwips(QWidget* widget, int top) { moveTwips(widget, leftTwips(widget), top); }

void resizeTwips(QWidget* widget, int width, int height)
{
    TwipsRect r = twipsRect(widget);
    r.width = width;
    r.height = height;
    placeTwips(widget, r);
}

void setOverhang(QWidget* widget, int pixels)
{
    // The place is read before the overhang changes; re-placing it then shows the new reach at
    // once and stores the place for later moves.
    const TwipsRect place = twipsRect(widget);
    widget->setProperty(kOverhang, pixels);
    placeTwips(widget, place);
}

int leftTwips(const QWidget* widget) { return stored(widget, kLeft, widget->x()); }
int topTwips(const QWidget* widget) { return stored(widget, kTop, widget->y()); }
int widthTwips(const QWidget* widget) { return stored(widget, kWidth, widget->width()); }
int heightTwips(const QWidget* widget) { return stored(widget, kHeight, widget->height()); }

TwipsRect twipsRect(const QWidget* widget)
{
    return {leftTwips(widget), topTwips(widget), widthTwips(widget), heightTwips(widget)};
}

} // namespace kz
