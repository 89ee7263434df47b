#include "core/appoptions.h"
#include "core/commandline.h"
#include "core/languagechoice.h"
#include "core/logcategories.h"
#include "core/logfile.h"
#include "support/testhttpserver.h"
#include "support/testsite.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

// The command line and the settings files, read as the program reads them at start: which
// source wins, and what a bad value says.
class tst_options : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void language_data();
    void language();
    void log_data();
    void log();
    void checkSettings_data();
    void checkSettings();

private:
    WorkDir work;
    QString user, machine; // the person's and the machine's settings files
    QString programLog;    // the program's log file
    bool throwawayProfile = true;
};

void tst_options::initTestCase()
{
#ifdef Q_OS_WIN
    // The profile's own places (%APPDATA%, %PROGRAMDATA%), which no variable moves: the rows
    // that write them run only in a profile made for the suite.
    user = QSettings(QSettings::IniFormat, QSettings::UserScope, "quelvan", "quelvan").fileName();
    machine =
        QSettings(QSettings::IniFormat, QSettings::SystemScope, "quelvan", "quelvan").fileName();
    throwawayProfile = qEnvironmentVariableIsSet("QUELVAN_THROWAWAY_PROFILE");
#else
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path() + "/home"));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(work.path() + "/etc"));
    user = work.path() + "/home/quelvan/quelvan.conf";
    machine = work.path() + "/etc/quelvan/quelvan.conf";
    // The log below the state folder, as the XDG rule puts it.
    qputenv("XDG_STATE_HOME", QFile::encodeName(work.path() + "/state"));
#endif
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("quelvan");
    programLog = logFile::path();
    QCoreApplication::setApplicationName(name);
    // A lab's translations beside the person's settings file: one that loads (the built-in
    // English under another code) and one that does not.
    languageChoice::available(); // loads the built-in ones
    if (throwawayProfile) {
        const QString folder = QFileInfo(user).path() + "/translations/";
        QVERIFY(TestSite::writeFile(folder + "quelvan_pt.qm",
                                    TestSite::readFile(":/translations/quelvan_en.qm")));
        QVERIFY(TestSite::writeFile(folder + "quelvan_zz.qm", "not a translation"));
    }
}

void tst_options::parse_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("userFile");
    QTest::addColumn<QByteArray>("machineFile");
    QTest::addColumn<QString>("expected"); // "<server> <pictures> [<results> <code> [<n>/<retries>
                                           // <upload> <user>]]", or the message
    const QByteArray none;
    const QString img = work.path() + "/img", built = QStringLiteral(QUELVAN_TEST_DEFAULT_URL);
    auto row = [](const char *name, const QStringList &args, const QByteArray &u,
                  const QByteArray &m,
                  const QString &expected) { QTest::newRow(name) << args << u << m << expected; };
    row("nothing set", {}, none, none, built + " " + img);
    row("option first", {"--server", "https://o.example"}, "server=http://u", none,
        "https://o.example " + img);
    row("person's file before the machine's", {}, "server=http://u:81", "server=http://m",
        "http://u:81 " + img);
    row("machine's file, slash dropped", {}, none, "[General]\nserver=HTTP://M.example:8080/",
        "http://m.example:8080 " + img);
    row("bad address named by file and key", {}, "server=http://u/a/quelvan", "server=http://m",
        user
            + ": server: \"http://u/a/quelvan\" names the test's own folder; name the one that "
              "holds it: http://u/a");
    row("folder from the option, relative", {"--pictures", "a/../pics", "--cache"}, none,
        "pictures=/x", built + " " + work.path() + "/pics");
    row("folder from the file before the cache", {"--cache"}, none, "pictures=/x",
        built + " " + QDir(work.path()).absoluteFilePath("/x")); // C:/x on Windows
    row("cache", {"--cache"}, none, none,
        built + " " + QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/img");
    // Settings files are UTF-8, under Qt 5 too; "~/" is the person's home folder.
    row("UTF-8 settings, folders below home", {}, "pictures=~/картинки\nresults=Результаты", none,
        built + " " + QDir::homePath() + "/картинки " + work.path() + "/Результаты");
    // Notepad's way: a byte-order mark and CR LF.
    row("a settings file from Notepad", {}, "\xEF\xBB\xBFserver=http://u:81\r\nresults=res\r\n",
        none, "http://u:81 " + img + " " + work.path() + "/res");
    row("empty folder", {"--pictures", ""}, none, none, "--pictures: names no folder");
    // What a lab wrote is read as written, or stops quelvan: never ignored.
    QByteArray utf16("\xFF\xFE"); // as Notepad saves "Unicode": UTF-16, little end first
    for (const QChar c : QStringLiteral("server=http://u:81\r\nresults=Результаты\r\n"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    row("Notepad's \"Unicode\"", {}, utf16, none,
        "http://u:81 " + img + " " + work.path() + "/Результаты");
    row("not text", {}, "server=http://u\n\xC3(", none,
        user + ": is not text in UTF-8 or UTF-16; save it as UTF-8");
    row("a key misspelt", {}, none, "uplaod=http://h/up",
        machine + ": uplaod: unknown key; did you mean upload?");
    row("a section, as Windows programs write them", {}, "[quelvan]\nserver=http://u", none,
        user + ": [quelvan]: quelvan reads keys outside any section; remove the line [quelvan]");
    row("an option only", {}, "participant=P1", none,
        user + ": participant: is no settings key, only the option --participant");
    row("full screen and autostart from a file", {}, none, "fullscreen=true\nautostart=TRUE",
        built + " " + img + "   full=1 auto=1");
    // The window's language: Russian unless set, English built in, a lab's beside the file.
    row("English", {"--language", "en"}, none, none, built + " " + img + "   language=en");
    row("a lab's language", {}, none, "language=pt", built + " " + img + "   language=pt");
    row("an unknown language, and where a lab's would be", {}, "language=xx", none,
        user
            + ": language: \"xx\" is not available; available: de, en, es, fr, pt, ru, zh_CN, "
              "zz; a lab's quelvan_xx.qm was looked for in "
            + QDir::toNativeSeparators(QFileInfo(user).path() + "/translations") + ", "
            + QDir::toNativeSeparators(QFileInfo(machine).path() + "/translations"));
    row("a translation that will not load", {}, "language=zz", none,
        user + ": language: \""
            + QDir::toNativeSeparators(QFileInfo(user).path() + "/translations/quelvan_zz.qm")
            + "\" will not load as a translation");
    // How a slide may be answered and ended.
    row("no keys, an exact limit", {"--exact-limit", "TRUE"}, "keyboard-answers= false", none,
        built + " " + img + "   keys=0 exact=1");
    row("an exact limit that is no truth", {"--exact-limit", "yes"}, none, none,
        "--exact-limit: \"yes\" must be true or false");
    // A participant code becomes part of a file name.
    const QString results = work.path() + "/res";
    auto code = [&](const char *c, const QString &expected) {
        row(c, {"--participant", c}, "results=res", none, expected);
    };
    code("Иван-02_b", built + " " + img + " " + results + " Иван-02_b");
    code(QByteArray(64, 'x').constData(),
         built + " " + img + " " + results + " " + QString(64, 'x'));
    code(QByteArray(65, 'y').constData(),
         "--participant: \"" + QString(65, 'y') + "\" must be 1 to 64 letters, digits, - or _");
    for (const char *bad : {"", "../x", "a/b", "a b", "a.b", "a,b"})
        code(bad, QStringLiteral("--participant: \"%1\" must be 1 to 64 letters, digits, - or _")
                      .arg(bad));
    row("code without results", {"--participant", "p"}, none, none,
        "--participant: needs a results folder (--results, or the key results)");
    // Downloads for home links and uploads of the results; a path is allowed in the latter.
    row("connections, retries, upload in clear where the lab allows it",
        {"--results", "res", "--upload", "http://h/a/b/", "--connections", "4"},
        "retries=3\nupload-user=u\nupload-insecure=true", none,
        built + " " + img + " " + results + "  4/3 http://h/a/b u");
    row("a user name in clear", {"--results", "res", "--upload", "http://h/up"}, "upload-user=u",
        none,
        "--upload: \"http://h/up\" would send the upload password in clear; use an https:// "
        "address, or set upload-insecure=true");
    // Quoted, a value keeps ; # and, written \\ and \", \ and ".
    row("a password with ; # \\ \"", {"--results", "res", "--upload", "https://h/up"},
        "upload-user=u\nupload-password=\"s3;cr#t\\\\x\\\"y\"", none,
        built + " " + img + " " + results + "  1/0 https://h/up u:s3;cr#t\\x\"y");
    row("a password in the upload address", {"--results", "res", "--upload", "http://u:pw@h/up"},
        none, none, "--upload: \"http://u:pw@h/up\" must not hold a user name or password");
    row("--check-settings with a bad value", {"--check-settings", "--connections", "0"}, none, none,
        "--connections: \"0\" must be a whole number from 1 to 6");
    row("upload without results", {"--upload", "http://h/up"}, none, none,
        "--upload: needs a results folder (--results, or the key results)");
    row("7 connections", {"--connections", "7"}, none, none,
        "--connections: \"7\" must be a whole number from 1 to 6");
    row("retries that are no number", {}, "retries=x", none,
        user + ": retries: \"x\" must be a whole number from 0 to 5");
    row("sending results without an address", {"--send-results", "--results", "."}, none, none,
        "--send-results: needs an upload address (--upload, or the key upload)");
    row("sending from a folder that does not exist",
        {"--send-results", "--results", "no-such", "--upload", "http://h/up"}, none, none,
        "--results: \"no-such\" does not exist");
    const QString userFile = QDir(work.path()).relativeFilePath(user);
    row("results is a file", {"--results", userFile}, "retries=0", none,
        "--results: \"" + userFile + "\" is not a folder");
    // Windows folders: a settings file takes \ as an escape (\r a control character, \U
    // dropped), so a lab writes them with /.
    const QString how = "write the folder with / (C:/quelvan/results): in a settings file \\ "
                        "starts an escape";
    row("a Windows folder written with \\", {}, "results=C:\\quelvan\\results", none,
        user + ": results: holds a control character; " + how);
    row("a drive whose \\ was dropped", {}, "pictures=C:\\Users\\lab\\img", none,
        user + ": pictures: \"C:sersabmg\" lost its \\; " + how);
    row("a share whose \\ were dropped", {}, "results=\\\\fileserver\\lab\\quelvan", none,
        user + ": results: \"\\fileserverabuelvan\" lost its \\; " + how);
    row("a control character in an option", {"--pictures", "a\tb"}, none, none,
        "--pictures: holds a control character; " + how);
    row("a Windows folder written with /", {}, "results=C:/quelvan/results", none,
        built + " " + img + " " + QDir(work.path()).absoluteFilePath("C:/quelvan/results"));
    // Addresses: scheme, host, port and a folder of the server, nothing else.
    auto server = [&](const char *url, const QString &expected) {
        row(url, {"--server", url}, none, none, expected);
    };
    server("http://[::1]:1", "http://[::1]:1 " + img);
    server("ftp://h", "--server: \"ftp://h\" must start with http:// or https://");
    server("h:80", "--server: \"h:80\" must start with http:// or https://");
    server("http://", "--server: \"http://\" names no host");
    server("http://h:0", "--server: \"http://h:0\": the port must be 1 to 65535");
    server("http://h:65536", "--server: \"http://h:65536\": the port must be 1 to 65535");
    server("http://u:p@h", "--server: \"http://u:p@h\" must not hold a user name or password");
    server("http://h/orderB/", "http://h/orderB " + img);
    server("http://h/?x", "--server: \"http://h/?x\" must not have a query or a fragment");
    server("http://h/b#x", "--server: \"http://h/b#x\" must not have a query or a fragment");
    server("http://h h", "--server: \"http://h h\" is not a valid address");
    // What the toolkit's parser says, and what is printed instead of a window.
    row("unknown option", {"--bogus"}, none, none, "Unknown option 'bogus'.");
    row("a toolkit option, then a mistake", {"-style", "fusion", "--connections", "9"}, none, none,
        "--connections: \"9\" must be a whole number from 1 to 6");
    row("option without its value", {"--server"}, none, none, "Missing value after '--server'.");
    // Answered without a display, as over SSH; a mistake is named on the terminal, and in a
    // message box only where a person could see one.
    row("--version", {"--version"}, none, none, "quelvan " QUELVAN_TEST_VERSION);
    row("--version with an unknown option", {"--version", "--bogus"}, none, none,
        "Unknown option 'bogus'.");
    const QString serverHelp = "--server <url> Test server, http(s)://host[:port].";
    row("--help", {"--help"}, none, none, serverHelp);
    row("--help-all", {"--help-all"}, none, none, serverHelp);
    row("error dialog on the offscreen platform", {"--error-dialog", "--server", "ftp://h"}, none,
        none, "--server: \"ftp://h\" must start with http:// or https://");
}

void tst_options::parse()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, userFile);
    QFETCH(QByteArray, machineFile);
    QFETCH(QString, expected);
    if (!throwawayProfile && !(userFile.isEmpty() && machineFile.isEmpty()))
        QSKIP("writes the profile's settings files: set QUELVAN_THROWAWAY_PROFILE in a profile "
              "made for the suite (tools/windows/run-tests.sh does)");
    QFile::remove(user);
    QFile::remove(machine);
    QVERIFY(userFile.isEmpty() || TestSite::writeFile(user, userFile));
    QVERIFY(machineFile.isEmpty() || TestSite::writeFile(machine, machineFile));
    appOptions options;
    QString message;
    const auto outcome = appOptions::parse(
        commandLine::withoutToolkitOptions(QStringList{"quelvan"} + args), &options, &message);
    QStringList got{options.serverUrl, options.pictureDir, options.resultsDir, options.participant};
    if (options.connections != 1 || options.retries != 0 || !options.uploadUrl.isEmpty())
        got << QStringLiteral("%1/%2").arg(options.connections).arg(options.retries)
            << options.uploadUrl
            << options.uploadUser
                   + (options.uploadPassword.isEmpty() ? "" : ':' + options.uploadPassword);
    if (options.language != "ru")
        got << "language=" + options.language;
    if (options.fullScreen || options.autoStart)
        got << QStringLiteral("full=%1 auto=%2").arg(options.fullScreen).arg(options.autoStart);
    if (!options.keyboardAnswers || options.exactLimit)
        got << QStringLiteral("keys=%1 exact=%2")
                   .arg(options.keyboardAnswers)
                   .arg(options.exactLimit);
    if (outcome == appOptions::Run) {
        QCOMPARE(got.join(' ').trimmed(), expected);
        return;
    }
    // The program itself prints the same line and exits, with 2 for a usage error; no
    // window opens and nothing is written.
    const QString line = outcome == appOptions::UsageError ? "quelvan: " + expected : expected;
    const auto lines = [](const QString &text) { // blanks as help pads its columns
        QStringList simplified;
        for (const QString &l : text.split('\n'))
            simplified.append(l.simplified());
        return simplified;
    };
    QVERIFY2(lines(message).contains(line), qPrintable(message));
    QProcess quelvan;
    if (!args.contains("--error-dialog")) { // which needs the window system
        QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
        noDisplay.remove("DISPLAY");
        noDisplay.remove("WAYLAND_DISPLAY");
        noDisplay.insert("QT_QPA_PLATFORM", "xcb");
        quelvan.setProcessEnvironment(noDisplay);
    }
    quelvan.start(TestSite::builtProgram(QUELVAN_EXECUTABLE), args);
    QVERIFY(quelvan.waitForFinished(20000));
    QCOMPARE(quelvan.exitCode(), outcome == appOptions::UsageError ? 2 : 0);
    const QByteArray out = outcome == appOptions::UsageError ? quelvan.readAllStandardError()
                                                             : quelvan.readAllStandardOutput();
    QVERIFY2(lines(QString::fromUtf8(out)).contains(line), out.constData());
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter("img"),
             QStringList());
    // A mistake is in the log too, for whoever started it from the menu; never a password.
    const QString logged = QString::fromUtf8(TestSite::readFile(programLog));
    if (outcome == appOptions::UsageError && throwawayProfile)
        QVERIFY2(
            logged.endsWith(QString(line).replace(":pw@", ":***@").replace(":p@", ":***@") + '\n'),
            qPrintable(logged.right(300)));
    QVERIFY(!logged.contains(":pw@") && !logged.contains(":p@"));
}

void tst_options::language_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QStringList>("system"); // the system's UI languages
    QTest::addColumn<QString>("expected");
    QTest::newRow("auto, English") << "auto" << QStringList{"en-GB", "en"} << "en";
    QTest::newRow("auto, German") << "auto" << QStringList{"de-DE", "de"} << "de";
    QTest::newRow("auto, a lab's Brazilian") << "auto" << QStringList{"pt-BR", "pt"} << "pt";
    QTest::newRow("auto, Swedish then Russian") << "auto" << QStringList{"sv", "ru-RU"} << "ru";
    QTest::newRow("auto, none available: English") << "AUTO" << QStringList{"sv-SE"} << "en";
    QTest::newRow("auto, Simplified Chinese with its script")
        << "auto" << QStringList{"zh-Hans-CN"} << "zh_CN";
    // Codes as people write them: any case, a region falling back to its language.
    QTest::newRow("de_DE") << "de_DE" << QStringList() << "de";
    QTest::newRow("DE") << "DE" << QStringList() << "de";
    QTest::newRow("de-AT") << "de-AT" << QStringList() << "de";
    QTest::newRow("zh-cn") << "zh-cn" << QStringList() << "zh_CN";
    QTest::newRow("RU") << " RU " << QStringList() << "ru";
}

void tst_options::language()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, system);
    QFETCH(QString, expected);
    if (!throwawayProfile && expected == "pt")
        QSKIP("needs a lab's translation beside the profile's settings file");
    QString why;
    QCOMPARE(languageChoice::resolve(setting, system, &why), expected);
    QCOMPARE(why, QString());
}

void tst_options::log_data()
{
    QTest::addColumn<int>("before"); // bytes of older lines already in the file
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected"); // the line's end, or empty: none written
    QTest::newRow("a warning, with its category") << 0 << "cannot make the picture folder"
                                                  << "quelvan.flow: cannot make the picture folder";
    QTest::newRow("passwords hidden: a known one and one in an address")
        << 0 << "s3cret refused at https://lab:pw@store.example/up"
        << "quelvan.flow: *** refused at https://lab:***@store.example/up";
    QTest::newRow("past 1 MiB the oldest lines go") << int(logFile::maxBytes) << "the latest"
                                                    << "quelvan.flow: the latest";
    QTest::newRow("no debug line: it would show the test's answers") << 0 << "debug"
                                                                     << "";
}

void tst_options::log()
{
    QFETCH(int, before);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    if (!throwawayProfile)
        QSKIP("writes the profile's log file");
    const QString path = logFile::path();
    QByteArray older;
    for (int i = 0; older.size() < before; ++i)
        older += "2026-01-01T00:00:00.000 older line " + QByteArray::number(i) + '\n';
    QVERIFY(TestSite::writeFile(path, older));
    logFile::install();
    logFile::hide("s3cret");
    QLoggingCategory::setFilterRules("quelvan.flow.debug=true");
    if (expected.isEmpty())
        qCDebug(lcFlow).noquote() << message;
    else
        qCWarning(lcFlow).noquote() << message;
    QLoggingCategory::setFilterRules(QString());
    const QByteArray log = TestSite::readFile(path);
    QVERIFY(log.size() <= logFile::maxBytes);
    QVERIFY2(log.startsWith("2026-01-01T00:00:00.000 older line ") || before == 0,
             log.left(80).constData());
    QCOMPARE(log == older, expected.isEmpty());
    QVERIFY2(expected.isEmpty() || log.endsWith(expected.toUtf8() + '\n'),
             log.right(200).constData());
    QVERIFY(!log.contains("s3cret") && !log.contains(":pw@"));
}

void tst_options::checkSettings_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("machineFile");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("expected"); // lines of its output
    const QString res = work.path() + "/res", pics = work.path() + "/pics";
    QTest::newRow("every check holds, each value named with its source")
        << QStringList{"--results", "res"} << QByteArray("server=SERVER\npictures=pics") << 0
        << QStringList{"server = SERVER   [" + machine + ": server]",
                       "pictures = " + pics + "   [" + machine + ": pictures]",
                       "results = " + res + "   [--results]",
                       "language = ru   [built in]",
                       "ok   results folder " + res + ": takes files",
                       "ok   test server SERVER/quelvan/test.php: answered",
                       "ok   language ru: loads",
                       "every check held"};
    const QString file = work.path() + "/a file";
    QTest::newRow("a results folder that cannot be made")
        << QStringList{"--results", file + "/res"} << QByteArray("server=SERVER") << 1
        << QStringList{"FAIL results folder " + file + "/res: " + file + " is not a folder",
                       "a check failed"};
    QTest::newRow("a test server that does not answer")
        << QStringList{"--server", "http://127.0.0.1:1"} << QByteArray() << 1
        << QStringList{"server = http://127.0.0.1:1   [--server]",
                       "FAIL test server http://127.0.0.1:1/quelvan/test.php: Connection refused"};
    QTest::newRow("a store that refuses, its password never shown")
        << QStringList{"--results", "res"}
        << QByteArray("server=SERVER\nupload=http://127.0.0.1:1/up\nupload-user=lab\n"
                      "upload-password=s3cret")
        << 1
        << QStringList{"upload-password = (set, not shown)   [" + machine + ": upload-password]",
                       "ok   test server SERVER/quelvan/test.php: answered"};
}

void tst_options::checkSettings()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, machineFile);
    QFETCH(int, status);
    QFETCH(QStringList, expected);
    if (!throwawayProfile)
        QSKIP("writes the profile's settings file");
    TestHttpServer server;
    QVERIFY(server.listen());
    server.setBody(TestSite::documentPaths().constFirst(), "[a,b]");
    QVERIFY(TestSite::writeFile(work.path() + "/a file", "x"));
    QFile::remove(user);
    QFile::remove(machine);
    QVERIFY(
        machineFile.isEmpty()
        || TestSite::writeFile(machine, machineFile.replace("SERVER", server.baseUrl().toUtf8())));
    QFile::remove(programLog);
    // No display: an administrator's SSH session or script.
    QProcess quelvan;
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    noDisplay.remove("DISPLAY");
    noDisplay.insert("QT_QPA_PLATFORM", "xcb");
    quelvan.setProcessEnvironment(noDisplay);
    quelvan.start(TestSite::builtProgram(QUELVAN_EXECUTABLE),
                  QStringList{"--check-settings"} + args, QIODevice::ReadOnly | QIODevice::Text);
    QVERIFY(QTest::qWaitFor([&] { return quelvan.state() == QProcess::NotRunning; }, 30000));
    const QString out = QString::fromUtf8(quelvan.readAllStandardOutput());
    QCOMPARE(quelvan.exitCode(), status);
    for (const QString &line : expected)
        QVERIFY2(out.split('\n').contains(QString(line).replace("SERVER", server.baseUrl())),
                 qPrintable(line + "\n" + out));
    // What failed is in the log as well; no password in either.
    const QByteArray log = TestSite::readFile(programLog);
    QCOMPARE(log.count("quelvan --check-settings: "), out.count("\nFAIL "));
    QVERIFY(!out.contains("s3cret") && !log.contains("s3cret"));
}

QTEST_MAIN(tst_options)
#include "tst_options.moc"
