// What every window of both editions shows the learner around its controls: its title bar, where
// its texts stand, and that a dialog never leaves the screen empty. Run on an X server, the title
// test reads the window system's own properties.
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QWindow>

#include "common/program_identity.h"
#include "editions/program.h"
#include "fixture/test_env.h"
#include "reading/clef.h"

#ifdef KZ_WITH_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

using namespace kz;
using kz::test::TestEnv;

namespace {

const QString kBoard = QStringLiteral("Form_tableau");

#ifdef KZ_WITH_XCB
// The X server's atom for a property or type name; XCB_ATOM_NONE when the server gives none.
xcb_atom_t xAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

// A text property of a window as the X server holds it: UTF-8 where typed so, Latin-1 otherwise
// (WM_NAME carries the locale's encoding, which for these titles is Latin-1).
QString xProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const xcb_atom_t utf8 = xAtom(connection, "UTF8_STRING");
    const auto cookie = xcb_get_property(connection, false, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    QString text;
    if (reply) {
        const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        text = reply->type == utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
        free(reply);
    }
    return text;
}
#endif

struct HandedTitle {
    QString netWmName;
    QString wmName;
};

// The title the window system received for a shown window: on an X server its _NET_WM_NAME and
// WM_NAME, elsewhere the title of the platform window.
HandedTitle handedTitle(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    if (!handle)
        return {QStringLiteral("<no platform window>"), QStringLiteral("<no platform window>")};
#ifdef KZ_WITH_XCB
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        const auto id = xcb_window_t(handle->winId());
        return {xProperty(connection, id, xAtom(connection, "_NET_WM_NAME")),
                xProperty(connection, id, XCB_ATOM_WM_NAME)};
    }
#endif
    return {handle->title(), handle->title()};
}

// Every window of both editions, one row each.
void everyWindow()
{
    QTest::addColumn<Edition>("edition");
    QTest::addColumn<QString>("window");
    for (const Edition edition : {Edition::English, Edition::French}) {
        TestEnv env(edition);
        for (const QString& name : env.forms().registeredNames())
            QTest::addRow("%s %s", edition == Edition::English ? "en" : "fr", qPrintable(name)) << edition << name;
    }
}

} // namespace

class WindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Only the board's bar may read a title. Qt names a window with an empty title after the
    // application, and window managers may show a placeholder for it: every other window must
    // reach the window system with a title that shows nothing.
    void onlyTheBoardShowsATitle_data() { everyWindow(); }
    void onlyTheBoardShowsATitle()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, window);
        // The program names itself after its edition, which is the name Qt would hand over.
        QCoreApplication::setApplicationName(QString::fromUtf8(editionTitle(edition)));
        TestEnv env(edition);
        env.forms().show(window);
        Form* shown = env.forms().loaded(window);
        QVERIFY(shown && shown->isVisible());
        QCoreApplication::processEvents();
        const HandedTitle handed = handedTitle(shown);
        if (window == kBoard) {
            QCOMPARE(handed.netWmName, QString::fromUtf8(editionTitle(edition)));
            QCOMPARE(handed.wmName, QString::fromUtf8(editionTitle(edition)));
        } else {
            QVERIFY2(!handed.netWmName.isEmpty() && handed.netWmName.trimmed().isEmpty(), qPrintable(handed.netWmName));
            QVERIFY2(!handed.wmName.isEmpty() && handed.wmName.trimmed().isEmpty(), qPrintable(handed.wmName));
        }
    }

    // Texts stand at the top of their labels, as classic labels draw them: a one-line subtitle in
    // a tall label would otherwise sink to its middle.
    void labelsReadFromTheTop_data() { everyWindow(); }
    void labelsReadFromTheTop()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, window);
        TestEnv env(edition);
        Form* form = env.forms().get(window);
        QVERIFY(form);
        int texts = 0;
        for (const QLabel* label : form->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull() || label->text().isEmpty())
                continue;
            ++texts;
            QVERIFY2((label->alignment() & Qt::AlignVertical_Mask) == Qt::AlignTop, qPrintable(label->objectName()));
        }
        QVERIFY(texts > 0);
    }

    // A tall caption still wraps onto its next lines.
    void aTallSubtitleWraps()
    {
        TestEnv env;
        auto* subtitle = env.control<QLabel>(QStringLiteral("Form_lecture_sol"), QStringLiteral("Label_description2"));
        QVERIFY(subtitle);
        QVERIFY(subtitle->wordWrap());
        QCOMPARE(subtitle->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    }

    // Some window managers offer a minimise box on the dialogs all the same; with the board and
    // the game hidden, a minimised dialog would strand the learner, while a game window may go.
    void onlyDialogsComeBackWhenMinimised_data()
    {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("comesBack");
        for (const Edition edition : {Edition::English, Edition::French}) {
            const char* tag = edition == Edition::English ? "en" : "fr";
            for (const reading::ClefTable* clef : {&reading::trebleClef(), &reading::bassClef(), &reading::grandStaff()}) {
                for (const char* dialog : {clef->wonDialog, clef->lostDialog})
                    QTest::addRow("%s %s", tag, dialog) << edition << QString::fromUtf8(dialog) << true;
                QTest::addRow("%s %s", tag, clef->window) << edition << QString::fromUtf8(clef->window) << false;
            }
        }
    }
    void onlyDialogsComeBackWhenMinimised()
    {
        QFETCH(Edition, edition);
        QFETCH(QString, window);
        QFETCH(bool, comesBack);
        TestEnv env(edition);
        env.forms().show(window);
        Form* shown = env.forms().loaded(window);
        QVERIFY(shown && shown->isVisible());
        shown->setWindowState(Qt::WindowMinimized);
        QCOMPARE(shown->isMinimized(), !comesBack);
        QVERIFY(shown->isVisible());
    }
};

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
