#include "forms/platform.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <clocale>
#include <csignal>
#include <cstring>
#include <langinfo.h>

namespace kz {

void centrer_fenetre(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window->move(area.left() + (area.width() - window->width()) / 2,
                 area.top() + (area.height() - window->height()) / 2);
}

void retirer_fermer(QWidget* window)
{
    window->setWindowFlag(Qt::CustomizeWindowHint, true);
    window->setWindowFlag(Qt::WindowCloseButtonHint, false);
}

void letFileSizeLimitFailWrites() { std::signal(SIGXFSZ, SIG_IGN); }

void useUtf8CharacterSet()
{
    // Qt 6 hands every 8-bit text to the system as UTF-8, while Xlib encodes a window's legacy
    // title (WM_NAME) from the C library's character set: with no locale set, or a Latin-1 one,
    // "Solfège" would reach a window manager that reads only WM_NAME as "SolfÃ¨ge".
    const char* codeset = nl_langinfo(CODESET);
    if (qstricmp(codeset, "UTF-8") == 0 || qstricmp(codeset, "utf8") == 0)
        return;
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const QByteArray language(current, qsizetype(std::strcspn(current, ".@")));
    for (const QByteArray& locale : {language + ".UTF-8", QByteArray("C.UTF-8")}) {
        if (std::setlocale(LC_CTYPE, locale.constData()))
            return;
    }
}

QString installFonts()
{
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
    // Liberation Serif has the widths of Times New Roman, so the names fit their labels as designed.
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    // The font file is added once: the program, the notation painter and every test environment
    // install the fonts, and each add would register another copy.
    static QString musicFamily;
    if (musicFamily.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/NotoMusic-Regular.ttf"));
        const QStringList families = id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
        musicFamily = families.value(0);
    }
    return musicFamily;
}

QFont designFont(const QString& family, double points, bool bold)
{
    QFont font(family);
    font.setPixelSize(qRound(points * 4.0 / 3.0));
    font.setBold(bold);
    return font;
}

QCursor makeCustomPointer()
{
    // A gold arrow with a dark outline and a small note head at its tail.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(32, 32) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 22);
    arrow.lineTo(6.5, 17);
    arrow.lineTo(10.5, 26);
    arrow.lineTo(14.5, 24.2);
    arrow.lineTo(10.5, 15.5);
    arrow.lineTo(17.5, 15.5);
    arrow.closeSubpath();
    QLinearGradient gold(0, 0, 16, 26);
    gold.setColorAt(0, QColor(255, 236, 140));
    gold.setColorAt(1, QColor(214, 160, 20));
    p.setPen(QPen(QColor(40, 25, 0), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(gold);
    p.drawPath(arrow);
    p.setBrush(QColor(40, 25, 0));
    p.translate(22.5, 25.5);
    p.rotate(-20);
    p.drawEllipse(QPointF(0, 0), 3.6, 2.6);
    p.end();
    return QCursor(pixmap, 1, 1);
}

} // namespace kz
