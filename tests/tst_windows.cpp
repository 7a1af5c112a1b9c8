// What every window of both editions shows the learner around its controls: its title bar, where
// its texts stand, and that a dialog never leaves the screen empty. Run on an X server, the title
// tests read the window system's own properties, as a window manager reads them.
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "common/program_identity.h"
#include "editions/program.h"
#include "fixture/test_env.h"
#include "forms/platform.h"
#include "reading/clef.h"

#ifdef KZ_WITH_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <csignal>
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

// A text property of a window as a window manager reads it, by its type: UTF8_STRING is UTF-8,
// STRING is Latin-1, and so is COMPOUND_TEXT that switches to no other character set. Any other
// type reads as a note saying which.
QString xProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const auto cookie = xcb_get_property(connection, false, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return QStringLiteral("<no reply>");
    const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    const xcb_atom_t type = reply->type;
    free(reply);
    if (type == xAtom(connection, "UTF8_STRING"))
        return QString::fromUtf8(bytes);
    if (type == XCB_ATOM_STRING || (type == xAtom(connection, "COMPOUND_TEXT") && !bytes.contains('\x1b')))
        return QString::fromLatin1(bytes);
    return QStringLiteral("<property of type %1>").arg(type);
}

// The window a process shows on the X server (its top-level window that is mapped and names the
// process as its owner), or XCB_WINDOW_NONE while there is none.
xcb_window_t shownWindowOf(xcb_connection_t* connection, qint64 pid)
{
    const xcb_atom_t pidAtom = xAtom(connection, "_NET_WM_PID");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return XCB_WINDOW_NONE;
    xcb_window_t found = XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_WINDOW_NONE; ++i) {
        auto* attributes = xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, children[i]), nullptr);
        const bool mapped = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        auto* owner = xcb_get_property_reply(
            connection, xcb_get_property(connection, false, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (mapped && owner && xcb_get_property_value_length(owner) == 4 &&
            *static_cast<const uint32_t*>(xcb_get_property_value(owner)) == uint32_t(pid))
            found = children[i];
        free(owner);
    }
    free(tree);
    return found;
}

xcb_connection_t* xConnection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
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
    if (xcb_connection_t* connection = xConnection()) {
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
    // The windows here stand on the character set the program's start settles.
    void initTestCase() { useUtf8CharacterSet(); }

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

    // The French title reaches the window manager whole whatever the locale the program starts
    // in, in both the title a window manager reads today and the legacy one older ones read: Qt
    // writes the legacy title through the C library's character set, which a session with no
    // locale leaves at ASCII, and "Solfège" would read "SolfÃ¨ge".
    void frenchTitleReachesTheWindowManagerInAnyLocale_data()
    {
        QTest::addColumn<QStringList>("locale");
        QTest::newRow("no locale") << QStringList{};
        QTest::newRow("C") << QStringList{QStringLiteral("LC_ALL=C")};
        QTest::newRow("UTF-8") << QStringList{QStringLiteral("LANG=C.UTF-8")};
    }
    void frenchTitleReachesTheWindowManagerInAnyLocale()
    {
#ifdef KZ_WITH_XCB
        QFETCH(QStringList, locale);
        xcb_connection_t* connection = xConnection();
        if (!connection)
            QSKIP("an X server is needed to read what a window manager reads");
        // The program as a plain login starts it: nothing in its environment but what it needs.
        QProcessEnvironment environment;
        for (const char* kept : {"PATH", "HOME", "DISPLAY", "XAUTHORITY"}) {
            if (qEnvironmentVariableIsSet(kept))
                environment.insert(QString::fromLatin1(kept), qEnvironmentVariable(kept));
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const QString& setting : locale)
            environment.insert(setting.section(QLatin1Char('='), 0, 0), setting.section(QLatin1Char('='), 1));
        QTemporaryDir working;
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(working.path());
        program.start(QStringLiteral(KZ_FRENCH_PROGRAM), {});
        QVERIFY(program.waitForStarted(5000));
        const auto endProgram = qScopeGuard([&program] {
            ::kill(pid_t(program.processId()), SIGTERM);
            if (!program.waitForFinished(5000))
                program.kill();
        });
        xcb_window_t board = XCB_WINDOW_NONE;
        // Real time: the program starts on its own.
        QTRY_VERIFY_WITH_TIMEOUT((board = shownWindowOf(connection, program.processId())) != XCB_WINDOW_NONE, 10000);
        const QString title = QString::fromUtf8(editionTitle(Edition::French));
        QCOMPARE(xProperty(connection, board, xAtom(connection, "_NET_WM_NAME")), title);
        QCOMPARE(xProperty(connection, board, XCB_ATOM_WM_NAME), title);
#else
        QSKIP("built without xcb's headers");
#endif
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
