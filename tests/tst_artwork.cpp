#include <QImage>
#include <QTest>
#include <functional>

#include "common/artwork.h"
#include "forms/platform.h"

using namespace kz::artwork;

namespace {

using Draw = std::function<QPixmap(QSize)>;

struct Picture {
    const char* name;
    Draw draw;
};

// Every picture the windows ask for.
const QList<Picture>& allPictures()
{
    static const QList<Picture> all{
        {"answer C", [](QSize s) { return answerButton(QStringLiteral("C"), AnswerKey::Ivory, false, s); }},
        {"answer Sol pressed", [](QSize s) { return answerButton(QStringLiteral("Sol"), AnswerKey::Ivory, true, s); }},
        {"orange answer D", [](QSize s) { return answerButton(QStringLiteral("D"), AnswerKey::Orange, false, s); }},
        {"orange answer Ré pressed", [](QSize s) { return answerButton(QStringLiteral("Ré"), AnswerKey::Orange, true, s); }},
        {"play", [](QSize s) { return playButton(false, s); }},
        {"back pressed", [](QSize s) { return backButton(true, s); }},
        {"sound on", [](QSize s) { return soundButton(true, s); }},
        {"sound off", [](QSize s) { return soundButton(false, s); }},
        {"yes", [](QSize s) { return dialogButton(QStringLiteral("Yes"), false, s); }},
        {"non pressed", [](QSize s) { return dialogButton(QStringLiteral("Non"), true, s); }},
        {"metronome still", [](QSize s) { return metronome(Swing::Still, s); }},
        {"metronome left", [](QSize s) { return metronome(Swing::Left, s); }},
        {"pacman open", [](QSize s) { return pacman(false, s); }},
        {"pacman closed", [](QSize s) { return pacman(true, s); }},
        {"life", [](QSize s) { return lifeIcon(s); }},
        {"ghost", [](QSize s) { return ghost(s); }},
    };
    return all;
}

struct Key {
    const char* name;
    std::function<QPixmap(bool, QSize)> draw;
};

// The pictures with a pressed form.
const QList<Key>& keys()
{
    static const QList<Key> all{
        {"answer C", [](bool down, QSize s) { return answerButton(QStringLiteral("C"), AnswerKey::Ivory, down, s); }},
        {"answer Ré", [](bool down, QSize s) { return answerButton(QStringLiteral("Ré"), AnswerKey::Ivory, down, s); }},
        {"answer Sol", [](bool down, QSize s) { return answerButton(QStringLiteral("Sol"), AnswerKey::Ivory, down, s); }},
        {"orange answer C", [](bool down, QSize s) { return answerButton(QStringLiteral("C"), AnswerKey::Orange, down, s); }},
        {"orange answer Sol", [](bool down, QSize s) { return answerButton(QStringLiteral("Sol"), AnswerKey::Orange, down, s); }},
        {"play", [](bool down, QSize s) { return playButton(down, s); }},
        {"back", [](bool down, QSize s) { return backButton(down, s); }},
        {"yes", [](bool down, QSize s) { return dialogButton(QStringLiteral("Yes"), down, s); }},
        {"oui", [](bool down, QSize s) { return dialogButton(QStringLiteral("Oui"), down, s); }},
    };
    return all;
}

// Mean lightness of the opaque pixels, and the topmost opaque row of the middle column.
struct Look {
    double lightness = 0;
    int topRow = -1;
};

Look lookOf(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    Look look;
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200)
                continue;
            sum += c.lightnessF();
            ++count;
            if (look.topRow < 0 && x == image.width() / 2)
                look.topRow = y;
        }
    look.lightness = count ? sum / count : 0;
    return look;
}

} // namespace

class ArtworkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { kz::installFonts(); }

    void fitsItsControl_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QSize>("size");
        for (int i = 0; i < allPictures().size(); ++i) {
            const QByteArray name = allPictures()[i].name;
            QTest::newRow(name + " button size") << i << QSize(80, 79);
            QTest::newRow(name + " metronome size") << i << QSize(53, 80);
            QTest::newRow(name + " sprite size") << i << QSize(32, 32);
        }
    }

    // Controls show the picture as it comes: it must have the control's size, or it is cut or
    // leaves a gap; and corners that are not part of the picture must stay see-through.
    void fitsItsControl()
    {
        QFETCH(int, index);
        QFETCH(QSize, size);
        const QPixmap pixmap = allPictures()[index].draw(size);
        QCOMPARE(pixmap.deviceIndependentSize().toSize(), size);
        const QImage image = pixmap.toImage();
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(image.width() - 1, 0)), 0);
        QVERIFY2(lookOf(pixmap).lightness > 0.1, "the picture is painted");
    }

    // Every control showing a picture holds the one painted pixmap; painting again per control
    // would cost time at each window load and memory for each copy.
    void secondCallSharesThePicture()
    {
        for (const Picture& picture : allPictures()) {
            const QPixmap first = picture.draw(QSize(80, 79));
            QCOMPARE(picture.draw(QSize(80, 79)).cacheKey(), first.cacheKey());
            QVERIFY2(picture.draw(QSize(53, 80)).cacheKey() != first.cacheKey(), picture.name);
        }
    }

    void pressedKeySinksAndDarkens_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < keys().size(); ++i)
            QTest::newRow(keys()[i].name) << i;
    }

    // The pressed picture must read as pressed: the key lower and darker than at rest.
    void pressedKeySinksAndDarkens()
    {
        QFETCH(int, index);
        const Key& key = keys()[index];
        const Look normal = lookOf(key.draw(false, QSize(80, 79)));
        const Look pressed = lookOf(key.draw(true, QSize(80, 79)));
        QVERIFY(pressed.lightness < normal.lightness - 0.03);
        QVERIFY(pressed.topRow > normal.topRow + 2);
    }

    // Pictures that stand for different things must not be taken for one another: each answer
    // shows its own name, each button its own word, each frame of an animation its own pose.
    void eachFormIsItsOwnPicture_data()
    {
        QTest::addColumn<QList<QPixmap>>("forms");
        const QSize button(80, 79);
        for (const AnswerKey key : {AnswerKey::Ivory, AnswerKey::Orange}) {
            QList<QPixmap> answers;
            for (const char* name : {"C", "D", "E", "F", "G", "A", "B", "Do", "Ré", "Mi", "Fa", "Sol", "La", "Si"})
                answers << answerButton(QString::fromUtf8(name), key, false, button);
            QTest::addRow("answer names, look %d", int(key)) << answers;
        }
        QTest::newRow("answer looks") << QList<QPixmap>{answerButton(QStringLiteral("C"), AnswerKey::Ivory, false, button),
                                                         answerButton(QStringLiteral("C"), AnswerKey::Orange, false, button)};
        QList<QPixmap> words;
        for (const char* word : {"Yes", "No", "Oui", "Non"})
            words << dialogButton(QString::fromUtf8(word), false, button);
        QTest::newRow("dialog words") << words;
        QTest::newRow("sound on and off") << QList<QPixmap>{soundButton(true, button), soundButton(false, button)};
        QTest::newRow("play and back") << QList<QPixmap>{playButton(false, button), backButton(false, button)};
        const QSize tall(53, 80);
        QTest::newRow("metronome swings") << QList<QPixmap>{metronome(Swing::Still, tall), metronome(Swing::Left, tall),
                                                             metronome(Swing::Right, tall)};
        const QSize sprite(32, 32);
        QTest::newRow("pacman mouth") << QList<QPixmap>{pacman(false, sprite), pacman(true, sprite)};
        QTest::newRow("ghost colours") << QList<QPixmap>{ghost(sprite), ghost(sprite, Qt::red), ghost(sprite, Qt::black)};
    }
    void eachFormIsItsOwnPicture()
    {
        QFETCH(QList<QPixmap>, forms);
        for (int i = 0; i < forms.size(); ++i)
            for (int j = i + 1; j < forms.size(); ++j)
                QVERIFY2(forms[i].toImage() != forms[j].toImage(), qPrintable(QStringLiteral("%1 and %2").arg(i).arg(j)));
    }

    // Pac-Man chases the ghost leftwards: its open mouth must face left, not back at the start.
    void pacmanRunsLeft()
    {
        const QImage open = pacman(false, QSize(32, 32)).toImage();
        const int middle = open.height() / 2;
        QCOMPARE(qAlpha(open.pixel(open.width() / 10, middle)), 0);
        QCOMPARE(qAlpha(open.pixel(open.width() * 9 / 10, middle)), 255);
    }

    // The three life icons stand 20 apart in frames 32 wide: drawn across the whole frame they
    // would overlap one another and the heading on their left.
    void lifeIconKeepsToItsStrip()
    {
        const QImage icon = lifeIcon(QSize(32, 32)).toImage();
        const int from = icon.width() / 4;
        const int to = icon.width() * 26 / 32;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                if (x < from || x >= to)
                    QVERIFY2(qAlpha(icon.pixel(x, y)) == 0, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
    }
};

QTEST_MAIN(ArtworkTest)
#include "tst_artwork.moc"
