#pragma once

#include <QSize>

class QWidget;

namespace kz {

// Places are kept in whole twips, as the windows are designed; pixels are only for the screen.
inline constexpr int kTwipsPerPixel = 15;

int twipsToPixels(int twips);

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The pixel size of a place, for painting its picture.
QSize pixelSize(const TwipsRect& place);

void placeTwips(QWidget* widget, const TwipsRect& rect);
void moveTwips(QWidget* widget, int left, int top);
void setLeftTwips(QWidget* widget, int left);
void setTopTwips(QWidget* widget, int top);
void resizeTwips(QWidget* widget, int width, int height);

// A control whose picture draws past its place (a note head near its frame's edge): on screen it
// reaches `pixels` above and below its place, while its place in twips stays as designed and
// every later move keeps the reach.
void setOverhang(QWidget* widget, int pixels);

int leftTwips(const QWidget* widget);
int topTwips(const QWidget* widget);
int widthTwips(const QWidget* widget);
int heightTwips(const QWidget* widget);
TwipsRect twipsRect(const QWidget* widget);

} // namespace kz
