/*
 * Tests the preferences layer against a real INI file inside a new temporary home for each test.
 * loadPrefs and savePrefs move the eleven Preferences properties through IniPreferenceStore, and
 * each test checks the resulting property snapshot, the bytes on disk and the diagnostic lines.
 * DiagnosticLines captures Qt messages, so a test can require either silence or exactly one line.
 * snapshot compares whole Preferences objects through their own meta-properties. The storage-fault
 * tests mount a small tmpfs through SmallDisk, which needs root, and skip without it;
 * ReplacementFile and the storedText integer readers are also tested directly.
 */
#include "prefs/PreferenceStore.h"
#include "prefs/Preferences.h"
#include "prefs/PrefsIo.h"
#include "prefs/ReplacementFile.h"
#include "prefs/StoredText.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMetaProperty>
#include <QProcess>
#include <QSettings>
#include <QSize>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace quelvaro;
using namespace quelvaro::prefs;

namespace {

// Collects what the code under test writes to the diagnostic output.
class DiagnosticLines
{
public:
    // Points the static sink at this object's list before installing the handler, so the first
    // captured message already has somewhere to go; the handler it replaces is kept for the
    // destructor.
    DiagnosticLines()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&DiagnosticLines::handle);
    }
    // Reinstalls the previous handler before clearing the sink, so handle never appends to a list
    // that is about to be destroyed.
    ~DiagnosticLines()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    // Keeps only the text, whatever the message level; the null check drops messages that arrive
    // when no instance is collecting.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        if (s_lines)
            s_lines->append(text);
    }
    // Static because a QtMessageHandler is a plain function pointer and cannot carry an instance;
    // only the most recently constructed DiagnosticLines receives messages.
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Starting at propertyOffset reads only the properties the most-derived class declares, leaving
// out inherited ones such as objectName; keying by name lets QCOMPARE show which preference
// differs.
QVariantMap snapshot(const Preferences &prefs)
{
    QVariantMap out;
    const QMetaObject *meta = prefs.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        out.insert(QString::fromLatin1(meta->property(i).name()), meta->property(i).read(&prefs));
    return out;
}

// What a fresh start reads from the file.
QVariantMap readBack(const QString &file)
{
    // A new default Preferences and a new store, so nothing held in the caller's store can affect
    // the result.
    Preferences prefs;
    IniPreferenceStore store(file);
    loadPrefs(prefs, store);
    return snapshot(prefs);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Creates missing parent folders first, since the preference file sits in a subfolder of the
    // temporary home.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    // A short write counts as failure, as does a failed open; Truncate removes any longer earlier
    // content.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // An absent or unreadable file gives an empty array, so it compares like an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The real QSettings store on a temporary home.
class PrefsTest : public QObject
{
    Q_OBJECT
private slots:
    // Called before each test function and each data row, so every row starts with an empty
    // temporary home; replacing the pointer deletes the previous folder.
    void init();

    void storedTexts_data();
    void storedTexts();
    void textsComeBackAsSet_data();
    void textsComeBackAsSet();
    void emptyStoreKeepsDefaultsAndWritesNothing();
    void saveWritesAllElevenAsText();
    void damagedFileKeepsWhatReadsWell_data();
    void damagedFileKeepsWhatReadsWell();
    void unreadableFileGivesDefaults();
    void saveGetsPastAnObstacle_data();
    void saveGetsPastAnObstacle();
    void saveKeepsKeysItDoesNotKnow();
    void storageFaults_data();
    void storageFaults();
    void unreadableAtStartIsNeverReplaced();
    void newFileIsClosedBeforeTheSwap();
    void defaultLocation();
    void leadingInteger_data();
    void leadingInteger();

private:
    QString path() const
    {
        // The subfolder does not exist until a test or a save creates it;
        // emptyStoreKeepsDefaultsAndWritesNothing checks that loading leaves it absent.
        return m_home->filePath(QStringLiteral("id.quelvaro.timer/preferences.ini"));
    }

    // Held by pointer so init can swap in a new directory for every row.
    std::unique_ptr<QTemporaryDir> m_home;
};

void PrefsTest::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
}

void PrefsTest::storedTexts_data()
{
    QTest::addColumn<QByteArray>("line"); // as a user would write it in the file
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");

    // Each row is named after its line, so a failure names the exact input.
    const auto row = [](const char *line, const char *name, const QVariant &expected) {
        QTest::addRow("%s", line) << QByteArray(line) << QString::fromLatin1(name) << expected;
    };
    row("totalSec=90", "totalSec", qint64(90));
    row("totalSec=\"   90\"", "totalSec", qint64(90));
    row("totalSec=+90", "totalSec", qint64(90));
    row("totalSec=90s", "totalSec", qint64(90));
    row("totalSec=90.7", "totalSec", qint64(90));
    // Only the leading digits count: 9e2 reads as 9, not 900, just as 90.7 reads as 90.
    row("totalSec=9e2", "totalSec", qint64(9));
    // Zero, negatives, empty text and non-numbers all fall back to the default of 600.
    row("totalSec=0", "totalSec", qint64(600));
    row("totalSec=-5", "totalSec", qint64(600));
    row("totalSec=", "totalSec", qint64(600));
    row("totalSec=abc", "totalSec", qint64(600));
    row("totalSec=100000", "totalSec", qint64(100000));
    row("totalSec=90,5", "totalSec", qint64(90)); // QSettings reads this as a list
    // The longest duration the count keeps to the millisecond, and one more.
    row("totalSec=4503599627370", "totalSec", preference::TotalSec.max);
    // One past the maximum is not clamped but falls back to 600, as are values at or beyond the
    // qint64 limit.
    row("totalSec=4503599627371", "totalSec", qint64(600));
    row("totalSec=9223372036854775807", "totalSec", qint64(600));
    row("totalSec=9223372036854775808", "totalSec", qint64(600));
    row("totalSec=123456789012345678901234567890", "totalSec", qint64(600));
    // QSettings' typed @ByteArray form is not plain text, so the default applies.
    row("totalSec=@ByteArray(90)", "totalSec", qint64(600));
    // A colour must be # and exactly six hex digits and is stored lower-cased; short, unprefixed,
    // longer, padded, non-hex or list forms all give #0e1016.
    row("bgColor=#ABCDEF", "bgColor", QStringLiteral("#abcdef"));
    row("bgColor=#abc", "bgColor", QStringLiteral("#0e1016"));
    row("bgColor=ABCDEF", "bgColor", QStringLiteral("#0e1016"));
    row("bgColor=#ABCDEF0", "bgColor", QStringLiteral("#0e1016"));
    row("bgColor=\" #abcdef\"", "bgColor", QStringLiteral("#0e1016"));
    row("bgColor=#abcdeg", "bgColor", QStringLiteral("#0e1016"));
    row("bgColor=#abcdef,1", "bgColor", QStringLiteral("#0e1016"));
    row("bgOpacity=0", "bgOpacity", 0);
    row("bgOpacity=100", "bgOpacity", 100);
    // Opacity is accepted from 0 to 100; outside that range it falls back to 74.
    row("bgOpacity=101", "bgOpacity", 74);
    row("bgOpacity=-1", "bgOpacity", 74);
    row("colorMode=black", "colorMode", QVariant::fromValue(ColorMode::Black));
    // Enum names match case-sensitively: Black is not black, so the default white remains.
    row("colorMode=Black", "colorMode", QVariant::fromValue(ColorMode::White));
    // 1 is accepted; 0 and 101 fall back to 25.
    row("warnPercent=1", "warnPercent", 1);
    row("warnPercent=0", "warnPercent", 25);
    row("warnPercent=101", "warnPercent", 25);
    // 0 is accepted; 21 and -1 fall back to 10.
    row("beepLast=0", "beepLast", 0);
    row("beepLast=21", "beepLast", 10);
    row("beepLast=-1", "beepLast", 10);
    // Only the exact text true reads as true; TRUE, 1, empty text and a list all read as false.
    row("sticky=false", "sticky", false);
    row("sticky=TRUE", "sticky", false);
    row("sticky=1", "sticky", false);
    row("sticky=", "sticky", false);
    row("sticky=true,true", "sticky", false);
    row("sticky=true", "sticky", true);
    row("overtime=false", "overtime", false);
    // no reads as false even though the default, saved by saveWritesAllElevenAsText, is true.
    row("otRemind=no", "otRemind", false);
    row("otRemindBeeps=3", "otRemindBeeps", 3);
    // 3 is accepted; 4 and 0 fall back to 2.
    row("otRemindBeeps=4", "otRemindBeeps", 2);
    row("otRemindBeeps=0", "otRemindBeeps", 2);
    row("otRemindEvery=999", "otRemindEvery", 999);
    // 999 is accepted; 1000 and 0 fall back to 10.
    row("otRemindEvery=1000", "otRemindEvery", 10);
    row("otRemindEvery=0", "otRemindEvery", 10);
}

void PrefsTest::storedTexts()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(QVariant, expected);

    // Writes a single line under [General] so that only the named key can move away from its
    // default.
    QVERIFY(writeFile(path(), "[General]\n" + line + "\n"));
    const QByteArray before = readFile(path());
    Preferences prefs;
    IniPreferenceStore store(path());
    // Installed after the file is written, so only what loading prints is captured.
    DiagnosticLines diagnostics;
    loadPrefs(prefs, store);

    // The key takes its value and no other key moves.
    QVariantMap want = snapshot(Preferences());
    want.insert(name, expected);
    QCOMPARE(snapshot(prefs), want);
    QCOMPARE(diagnostics.lines(), QStringList());
    QCOMPARE(readFile(path()), before); // reading writes nothing back
}

void PrefsTest::textsComeBackAsSet_data()
{
    QTest::addColumn<QString>("text");
    // Texts with characters the INI format gives meaning to (leading blanks, commas, @,
    // semicolons, quotes, newlines, tabs, non-ASCII, a trailing blank) must come back exactly as
    // set.
    for (const char *text : {"600", "   90", "", "a,b", "@x", "x;y", "#ABCDEF", "\"q\"",
                             "two\nlines", "tab\there", "ünïcødé", "true "})
        QTest::addRow("%s", text) << QString::fromUtf8(text);
}

void PrefsTest::textsComeBackAsSet()
{
    QFETCH(QString, text);
    IniPreferenceStore writer(path());
    writer.set(QStringLiteral("totalSec"), text);
    QCOMPARE(writer.commit(), QString());
    // The writer returns the committed text at once; an empty QString from commit means success.
    QCOMPARE(writer.get(QStringLiteral("totalSec")), std::optional<QString>(text));

    // A separate store reads the file anew, so the round trip goes through the disk.
    IniPreferenceStore reader(path());
    QCOMPARE(reader.load().kind, PreferenceStore::LoadResult::Ready);
    QCOMPARE(reader.get(QStringLiteral("totalSec")), std::optional<QString>(text));
    // A key that was never set reads as nullopt, not as an empty string.
    QCOMPARE(reader.get(QStringLiteral("bgColor")), std::nullopt);
}

// A missing file is a first run: defaults, no diagnostic, and loading creates neither the file nor
// its folder.
void PrefsTest::emptyStoreKeepsDefaultsAndWritesNothing()
{
    Preferences prefs;
    IniPreferenceStore store(path());
    DiagnosticLines diagnostics;
    loadPrefs(prefs, store);
    QCOMPARE(snapshot(prefs), snapshot(Preferences()));
    QCOMPARE(prefs.totalSec(), 600);
    QCOMPARE(prefs.bgColor(), QStringLiteral("#0e1016"));
    QCOMPARE(diagnostics.lines(), QStringList()); // the first run is nothing to report
    QVERIFY(!QFileInfo::exists(path()));
    QVERIFY(!QFileInfo::exists(QFileInfo(path()).absolutePath()));
}

void PrefsTest::saveWritesAllElevenAsText()
{
    // Two known keys and one unknown key: the save must write all eleven preferences and keep
    // mine, twelve keys in all.
    QVERIFY(writeFile(path(), "[General]\nbgColor=#ABCDEF\nsticky=false\nmine=kept\n"));
    Preferences prefs;
    IniPreferenceStore store(path());
    loadPrefs(prefs, store);
    prefs.setTotalSec(100000);
    // Started after loading, so only what the save prints is checked.
    DiagnosticLines diagnostics;
    QVERIFY(savePrefs(prefs, store));
    QCOMPARE(diagnostics.lines(), QStringList());

    const QSettings file(path(), QSettings::IniFormat);
    QCOMPARE(file.status(), QSettings::NoError);
    const QList<QPair<QString, QString>> expected = {
        {"totalSec", "100000"}, {"bgColor", "#abcdef"},  {"bgOpacity", "74"},
        {"colorMode", "white"}, {"warnPercent", "25"},   {"beepLast", "10"},
        {"sticky", "false"},    {"overtime", "true"},    {"otRemind", "true"},
        {"otRemindBeeps", "2"}, {"otRemindEvery", "10"}, {"mine", "kept"},
    };
    QCOMPARE(file.childKeys().size(), expected.size());
    for (const auto &[key, text] : expected) {
        // Plain INI text reads back as QString; a typed @ form would give another type id.
        QCOMPARE(file.value(key).typeId(), QMetaType::QString);
        QCOMPARE(file.value(key).toString(), text);
    }
    // Plain lines a person can read and edit, at the top level.
    const QByteArray raw = readFile(path());
    // QSettings keeps top-level keys under [General].
    QVERIFY(raw.startsWith("[General]\n"));
    QVERIFY(raw.contains("\ntotalSec=100000\n"));
    QVERIFY(raw.contains("\nbgColor=#abcdef\n"));

    // And it reads back to the same values.
    QCOMPARE(readBack(path()), snapshot(prefs));
}

namespace {

// Eleven good lines, none of them a default.
const QByteArray goodLines = "totalSec=90\nbgColor=#abcdef\nbgOpacity=50\ncolorMode=black\n"
                             "warnPercent=40\nbeepLast=5\nsticky=false\novertime=false\n"
                             "otRemind=false\notRemindBeeps=3\notRemindEvery=30\n";

// The same values as goodLines, set through the setters, so a loaded file can be compared with
// them key by key.
QVariantMap goodValues()
{
    Preferences p;
    p.setTotalSec(90);
    p.setBgColor(QStringLiteral("#abcdef"));
    p.setBgOpacity(50);
    p.setColorMode(ColorMode::Black);
    p.setWarnPercent(40);
    p.setBeepLast(5);
    p.setSticky(false);
    p.setOvertime(false);
    p.setOtRemind(false);
    p.setOtRemindBeeps(3);
    p.setOtRemindEvery(30);
    return snapshot(p);
}

QByteArray utf16(const QByteArray &utf8, QStringConverter::Encoding encoding)
{
    // WriteBom puts a byte-order mark first, so the file states its UTF-16 byte order.
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder(QString::fromUtf8(utf8));
}

// Far more than any settings file this program writes: 1.2 MiB of stray keys.
QByteArray oversized()
{
    QByteArray out = "[General]\n" + goodLines;
    // Stops at the first line that takes the size past 1200 × 1024 = 1,228,800 bytes, so the
    // result is only just over that.
    for (int i = 0; out.size() <= qsizetype(1200) * 1024; ++i)
        out += "stray" + QByteArray::number(i) + "=" + QByteArray(32, 'x') + "\n";
    return out;
}

} // namespace

void PrefsTest::damagedFileKeepsWhatReadsWell_data()
{
    QTest::addColumn<QByteArray>("content");
    // Names absent from kept must stay at their defaults.
    QTest::addColumn<QStringList>("kept"); // the good values read; the others stay defaults

    const QStringList all = goodValues().keys();
    // A broken header line anywhere leaves the good key lines readable, so all eleven are kept.
    QTest::newRow("stray cut-short header at the end") << "[General]\n" + goodLines + "[Genera\n"
                                                       << all;
    QTest::newRow("stray cut-short header at the top") << "[Genera\n[General]\n" + goodLines << all;
    QTest::newRow("cut-short header in place of [General]") << "[Genera\n" + goodLines << all;
    QTest::newRow("stray header in the middle")
        << "[General]\n" + goodLines.left(goodLines.indexOf("sticky")) + "[Genera\n" +
               goodLines.mid(goodLines.indexOf("sticky"))
        << all;
    QTest::newRow("broken [General header") << "[General\n" + goodLines << all;
    // Control bytes, bytes that are not UTF-8 and a stray [x line cost only themselves: totalSec
    // before them and beepLast after them are both kept.
    QTest::newRow("garbage among good lines")
        << QByteArray("[General]\ntotalSec=90\n\x01\x02=\xff\xfe\n[x\nbeepLast=5\n")
        << QStringList{"totalSec", "beepLast"};
    // Nine bytes with a NUL inside; the explicit length keeps the bytes after the NUL.
    QTest::newRow("binary garbage") << QByteArray("\x01\x02\xff\xfe\x00junk", 9) << QStringList();
    // Nothing is kept, even though the content starts with the eleven good lines.
    QTest::newRow("larger than 1 MiB") << oversized() << QStringList();
    // What an editor saves as "Unicode": read in full, kept aside as it is
    // replaced by UTF-8 at the next save.
    QTest::newRow("UTF-16 LE with its mark")
        << utf16("[General]\n" + goodLines, QStringConverter::Utf16LE) << all;
    QTest::newRow("UTF-16 BE with its mark")
        << utf16("[General]\n" + goodLines, QStringConverter::Utf16BE) << all;
}

void PrefsTest::damagedFileKeepsWhatReadsWell()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, kept);
    QVERIFY(writeFile(path(), content));

    Preferences prefs;
    IniPreferenceStore store(path());
    DiagnosticLines diagnostics;
    // The load alone must print its single diagnostic line.
    loadPrefs(prefs, store);

    QVariantMap want = snapshot(Preferences());
    for (const QString &name : kept)
        want.insert(name, goodValues().value(name));
    QCOMPARE(snapshot(prefs), want);

    // One line: where, how many were kept, and where the file goes.
    QCOMPARE(diagnostics.lines().size(), 1);
    const QString line = diagnostics.lines().first();
    QVERIFY2(line.contains(path()), qPrintable(line));
    // With all kept the line reads "kept 11 of the 11"; the binary-garbage row gives "kept 0 of
    // the 11".
    QVERIFY2(line.contains(QStringLiteral("kept %1 of the 11").arg(kept.size())), qPrintable(line));
    QVERIFY2(line.contains(path() + ".bak"), qPrintable(line));
    QCOMPARE(readFile(path()), content); // reading changes nothing
    // The backup is only announced at load time; the first save makes it.
    QVERIFY(!QFileInfo::exists(path() + ".bak"));

    // The first save keeps the original beside the new file, which is clean.
    prefs.setOtRemindEvery(7);
    diagnostics.clear();
    QVERIFY(savePrefs(prefs, store));
    QCOMPARE(diagnostics.lines(), QStringList());
    QCOMPARE(readFile(path() + ".bak"), content);
    // Under 1 KiB for every row, the 1.2 MiB one included, so that row's stray keys do not reach
    // the new file.
    QVERIFY2(QFileInfo(path()).size() < 1024,
             qPrintable(QString::number(QFileInfo(path()).size())));
    // The rewritten file loads as Ready.
    QCOMPARE(IniPreferenceStore(path()).load().kind, PreferenceStore::LoadResult::Ready);
    QCOMPARE(readBack(path()), snapshot(prefs));

    // Later saves leave the copy alone.
    prefs.setOtRemindEvery(8);
    QVERIFY(savePrefs(prefs, store));
    // The copy still holds the original bytes, not the file from the first save.
    QCOMPARE(readFile(path() + ".bak"), content);
}

void PrefsTest::unreadableFileGivesDefaults()
{
    // A folder where the file should be: nothing to read and nothing to keep.
    QVERIFY(QDir().mkpath(path()));
    Preferences prefs;
    IniPreferenceStore store(path());
    DiagnosticLines diagnostics;
    loadPrefs(prefs, store);
    QCOMPARE(snapshot(prefs), snapshot(Preferences()));
    QCOMPARE(diagnostics.lines().size(), 1);
    QVERIFY2(diagnostics.lines().first().contains(path()), qPrintable(diagnostics.lines().first()));
    // An unreadable path leaves the store empty, so known keys read as nullopt.
    QCOMPARE(store.get(QStringLiteral("totalSec")), std::nullopt);
}

namespace {

// What stands in a save's way, short of a storage fault.
enum class Obstacle
{
    // A folder holds the .bak name, so the backup cannot be made.
    CopyBlocked,
    // A QLockFile on the settings file's .lock name, held by this test.
    AnotherProgramsLock,
};

} // namespace

// Registers the enum with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Obstacle)

void PrefsTest::saveGetsPastAnObstacle_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("saves"); // at the first try
    // A damaged file whose copy cannot be made (a folder holds its name):
    // the save fails, says so once and leaves the user's file as it was.
    QTest::newRow("damaged file, its copy blocked")
        << Obstacle::CopyBlocked << "[Genera\n" + goodLines << false;
    // Another instance (stopped, say) holds QSettings' lock on the file. A
    // save neither waits for the lock nor breaks it: it never takes it,
    // since it replaces the file whole and merges nothing.
    QTest::newRow("another program's lock")
        << Obstacle::AnotherProgramsLock << "[General]\n" + goodLines << true;
}

void PrefsTest::saveGetsPastAnObstacle()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(QByteArray, content);
    QFETCH(bool, saves);
    QVERIFY(writeFile(path(), content));
    // Created for both rows but locked only in the lock row; its destructor releases the lock when
    // the test ends.
    QLockFile lock(path() + ".lock");
    QByteArray lockText;
    switch (obstacle) {
    case Obstacle::CopyBlocked:
        // The inner folder makes .bak a non-empty directory, which cannot be removed or
        // overwritten as a file.
        QVERIFY(QDir().mkpath(path() + ".bak/inside"));
        break;
    case Obstacle::AnotherProgramsLock:
        // A stale time of 0 means this lock is never treated as stale, so nothing may break it as
        // abandoned; tryLock(0) takes it without waiting.
        lock.setStaleLockTime(0);
        QVERIFY(lock.tryLock(0));
        // Recorded so the check below can show that the save left the lock file untouched.
        lockText = readFile(path() + ".lock");
        break;
    }

    Preferences prefs;
    IniPreferenceStore store(path());
    loadPrefs(prefs, store);
    prefs.setBeepLast(3);

    DiagnosticLines diagnostics;
    QCOMPARE(savePrefs(prefs, store), saves);
    switch (obstacle) {
    case Obstacle::CopyBlocked:
        QCOMPARE(diagnostics.lines().size(), 1);
        QVERIFY2(diagnostics.lines().first().contains(path() + ".bak"),
                 qPrintable(diagnostics.lines().first()));
        // The failed save leaves the user's file byte for byte as it was.
        QCOMPARE(readFile(path()), content);
        // Once the way is clear, the next save keeps the copy and writes.
        QVERIFY(QDir(path() + ".bak").removeRecursively());
        QVERIFY(savePrefs(prefs, store));
        QCOMPARE(readFile(path() + ".bak"), content);
        break;
    case Obstacle::AnotherProgramsLock:
        QCOMPARE(readFile(path() + ".lock"), lockText); // still the other one's
        break;
    }

    // Both rows end with the new beepLast of 3 and the file's totalSec of 90 on a fresh load.
    const QVariantMap again = readBack(path());
    QCOMPARE(again.value(QStringLiteral("beepLast")).toInt(), 3);
    QCOMPARE(again.value(QStringLiteral("totalSec")).toInt(), 90);
}

void PrefsTest::saveKeepsKeysItDoesNotKnow()
{
    // Other keys, groups and QSettings' own typed forms go back as they were.
    const QByteArray others = "mine=kept\nsize=@Size(3 4)\nlist=a, b\n[Other]\nx=1\n";
    QVERIFY(writeFile(path(), "[General]\n" + goodLines + others));
    Preferences prefs;
    IniPreferenceStore store(path());
    loadPrefs(prefs, store);
    QVERIFY(savePrefs(prefs, store));

    const QSettings file(path(), QSettings::IniFormat);
    QCOMPARE(file.status(), QSettings::NoError);
    QCOMPARE(file.value("mine"), QVariant(QStringLiteral("kept")));
    // @Size is QSettings' typed form; reading it back as a QSize shows the unknown line went back
    // unchanged.
    QCOMPARE(file.value("size"), QVariant(QSize(3, 4)));
    // "a, b" reads back as a two-item list.
    QCOMPARE(file.value("list"), QVariant(QStringList{"a", "b"}));
    // Keys in other groups are kept as well.
    QCOMPARE(file.value("Other/x"), QVariant(QStringLiteral("1")));
}

namespace {

// A tmpfs of its own, small enough to fill: a real full disk. Mounting it
// needs root, which CI has.
class SmallDisk
{
public:
    // Mounts a tmpfs of kib KiB over the temporary folder; without root, or when mount fails,
    // m_why holds the reason and m_mounted stays false.
    explicit SmallDisk(int kib = 256)
    {
#ifdef Q_OS_LINUX
        m_root = geteuid() == 0;
        if (!m_root) {
            m_why = QStringLiteral("needs root to mount a small tmpfs");
            return;
        }
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=%1k").arg(kib), QStringLiteral("tmpfs"), path()});
        // The exit status and code decide m_mounted; any error text from mount becomes the reason.
        mount.waitForFinished();
        m_mounted = mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        if (!m_mounted)
            m_why = QString::fromLocal8Bit(mount.readAllStandardError());
#else
        m_why = QStringLiteral("tmpfs is Linux's");
#endif
    }
    // Lazy unmount detaches even while files are still open, and it runs before m_dir removes the
    // folder.
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path()});
    }

    // True unless the constructor stopped for lack of root; after a failed mount it is still true,
    // so callers then fail on isMounted with the reason.
    bool isRoot() const
    {
        return m_why != QStringLiteral("needs root to mount a small tmpfs");
    }
    bool isMounted() const
    {
        return m_mounted;
    }
    QString why() const
    {
        return m_why;
    }
    QString path() const
    {
        return m_dir.path();
    }

    // Takes every free block, then gives back `room` bytes.
    bool fill(qint64 room = 0)
    {
        // Unbuffered, so each write reaches the file system at once and the first short write
        // shows the disk is full.
        QFile filler(fillerPath());
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        // Stops at the first write that is not a whole 4096-byte block.
        while (filler.write(block) == block.size()) {
        }
        // Shrinking the filler by room bytes frees that much space: fill(4096) leaves one 4 KiB
        // page. qMax keeps the size from going below zero.
        return filler.resize(qMax<qint64>(0, filler.pos() - room));
    }
    bool empty()
    {
        return QFile::remove(fillerPath());
    }
    bool setReadOnly(bool readOnly)
    {
        const QString option =
            readOnly ? QStringLiteral("remount,ro") : QStringLiteral("remount,rw");
        // Remounts the same tmpfs in place; a zero exit code counts as success.
        return QProcess::execute(QStringLiteral("mount"), {"-o", option, path()}) == 0;
    }

private:
    QString fillerPath() const
    {
        return m_dir.filePath(QStringLiteral("filler"));
    }

    QTemporaryDir m_dir;
    bool m_root = false;
    bool m_mounted = false;
    QString m_why;
};

QStringList entriesOf(const QString &folder)
{
    // Hidden and system entries are included, so a leftover scratch file is found even when its
    // name starts with a dot.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                                  QDir::System);
}

// Keys of another program's: the file is more than a page, so that a disk
// with a page left takes only part of it.
QByteArray strayKeys()
{
    // Each line is 40 to 42 bytes, so the 300 lines come to over 12 KB, well past one 4096-byte
    // page.
    QByteArray out;
    for (int i = 0; i < 300; ++i)
        out += "stray" + QByteArray::number(i) + "=" + QByteArray(32, 'x') + "\n";
    return out;
}

enum class Fault
{
    // Every free block is taken.
    FullDisk,
    // One 4096-byte page is left.
    RoomForPart,
    // Full, and TMPDIR points onto the same disk.
    FullDiskAndTemp,
    // The tmpfs is remounted read-only.
    ReadOnlyDisk,
    // A broken header, so the save must also make the backup.
    DamagedOnFullDisk,
    // A 1.2 MiB file on a 2048 KiB disk.
    OversizedOnFullDisk,
    // A plain file holds the folder's name.
    FileForFolder,
    // A folder holds the file's name.
    FolderForFile,
    // A second store on the same file saves in between.
    AnotherInstance,
};

} // namespace

// Registers the enum so it can be a QTest data column.
Q_DECLARE_METATYPE(Fault)

void PrefsTest::storageFaults_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("saves");
    QTest::newRow("full file system") << Fault::FullDisk << false;
    QTest::newRow("room for part of the file") << Fault::RoomForPart << false;
    // As on Windows, where %TEMP% lies on the same disk as %APPDATA%.
    QTest::newRow("full file system, the temporary folder on it")
        << Fault::FullDiskAndTemp << false;
    QTest::newRow("read-only file system") << Fault::ReadOnlyDisk << false;
    QTest::newRow("damaged file on a full file system") << Fault::DamagedOnFullDisk << false;
    // Moved aside, not copied: it must not be moved before the new file is whole.
    QTest::newRow("oversized file on a full file system") << Fault::OversizedOnFullDisk << false;
    QTest::newRow("a file where the folder should be") << Fault::FileForFolder << false;
    QTest::newRow("the file replaced by a folder") << Fault::FolderForFile << false;
    QTest::newRow("a second instance saving in turn") << Fault::AnotherInstance << true;
}

void PrefsTest::storageFaults()
{
    // A save either replaces the file with the whole new text or leaves it
    // as it was, says so in one line and leaves nothing behind; the values
    // in memory stay, and the next save once the way is clear goes through.
    QFETCH(Fault, fault);
    QFETCH(bool, saves);

    std::optional<SmallDisk> disk;
    // Only the disk faults need the tmpfs; the oversized row gets 2048 KiB so its 1.2 MiB file
    // fits before filling, and the others get 256 KiB.
    if (fault == Fault::FullDisk || fault == Fault::RoomForPart ||
        fault == Fault::FullDiskAndTemp || fault == Fault::ReadOnlyDisk ||
        fault == Fault::DamagedOnFullDisk || fault == Fault::OversizedOnFullDisk) {
        disk.emplace(fault == Fault::OversizedOnFullDisk ? 2048 : 256);
        if (!disk->isRoot())
            QSKIP(qPrintable(disk->why()));
        QVERIFY2(disk->isMounted(), qPrintable(disk->why()));
    }
    const QString folder =
        QDir(disk ? disk->path() : m_home->path()).filePath(QStringLiteral("id.quelvaro.timer"));
    const QString file = folder + QStringLiteral("/preferences.ini");
    // Every row except the oversized one carries the 300 strayKeys lines, which the final check
    // counts.
    const QByteArray content =
        fault == Fault::OversizedOnFullDisk
            ? oversized()
            : (fault == Fault::DamagedOnFullDisk ? "[Genera\n" : "[General]\n") + goodLines +
                  strayKeys();
    // With a file in place of the folder, the preference file cannot exist, so loading finds
    // nothing.
    if (fault == Fault::FileForFolder)
        QVERIFY(writeFile(folder, "not a folder"));
    else
        QVERIFY(writeFile(file, content));

    Preferences prefs;
    IniPreferenceStore store(file);
    loadPrefs(prefs, store);
    prefs.setBeepLast(3);
    // Taken before the fault is set up, so after a failed save the values in memory can be checked
    // as unchanged.
    const QVariantMap wanted = snapshot(prefs);

    // The other instance has every value different.
    Preferences otherPrefs;
    IniPreferenceStore otherStore(file);
    // Kept so that TMPDIR can be restored once the way is clear.
    const QByteArray scratchTemp = qgetenv("TMPDIR");
    switch (fault) {
    case Fault::FullDisk:
    case Fault::DamagedOnFullDisk:
    case Fault::OversizedOnFullDisk:
        QVERIFY(disk->fill());
        break;
    case Fault::RoomForPart:
        QVERIFY(disk->fill(4096));
        break;
    case Fault::FullDiskAndTemp:
        QVERIFY(QDir(disk->path()).mkdir(QStringLiteral("tmp")));
        // Any scratch file placed in the temporary folder now also lands on the full disk.
        qputenv("TMPDIR", QFile::encodeName(disk->path() + QStringLiteral("/tmp")));
        QVERIFY(disk->fill());
        break;
    case Fault::ReadOnlyDisk:
        QVERIFY(disk->setReadOnly(true));
        break;
    case Fault::FileForFolder:
        break;
    case Fault::FolderForFile:
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(file + QStringLiteral("/inside")));
        break;
    case Fault::AnotherInstance:
        // The other store loads the same file and saves its defaults, which differ from every
        // loaded value, before this store saves.
        otherStore.load();
        QVERIFY(savePrefs(otherPrefs, otherStore));
        QCOMPARE(readBack(file), snapshot(otherPrefs));
        break;
    }
    // Captured after the fault is in place, so a failed save must leave the folder listing and the
    // bytes exactly as found.
    const QStringList entries = entriesOf(folder);
    const QByteArray bytes = readFile(file);

    DiagnosticLines diagnostics;
    QCOMPARE(savePrefs(prefs, store), saves);
    QCOMPARE(snapshot(prefs), wanted);
    if (!saves) {
        QCOMPARE(diagnostics.lines().size(), 1);
        QVERIFY2(diagnostics.lines().first().contains(file),
                 qPrintable(diagnostics.lines().first()));
        QCOMPARE(readFile(file), bytes);
        // A folder put where the file was must still be a folder.
        QCOMPARE(QFileInfo(file).isDir(), fault == Fault::FolderForFile);
        QCOMPARE(entriesOf(folder), entries); // no scratch file left
        if (fault == Fault::FileForFolder)
            QCOMPARE(readFile(folder), QByteArray("not a folder"));

        // The way is clear again.
        switch (fault) {
        case Fault::FullDiskAndTemp:
            // Restores TMPDIR, then falls through to remove the filler like the other full-disk
            // rows.
            qputenv("TMPDIR", scratchTemp);
            [[fallthrough]];
        case Fault::FullDisk:
        case Fault::RoomForPart:
        case Fault::DamagedOnFullDisk:
        case Fault::OversizedOnFullDisk:
            QVERIFY(disk->empty());
            break;
        case Fault::ReadOnlyDisk:
            QVERIFY(disk->setReadOnly(false));
            break;
        case Fault::FileForFolder:
            QVERIFY(QFile::remove(folder));
            break;
        case Fault::FolderForFile:
            QVERIFY(QDir(file).removeRecursively());
            break;
        case Fault::AnotherInstance:
            break;
        }
        diagnostics.clear();
        // Once the fault is cleared, the retry must succeed without printing anything.
        QVERIFY(savePrefs(prefs, store));
        QCOMPARE(diagnostics.lines(), QStringList());
    } else {
        QCOMPARE(diagnostics.lines(), QStringList());
    }

    // Each save is whole: the file holds exactly what the last one wrote.
    QCOMPARE(readBack(file), wanted);
    // For the damaged and oversized rows, the first save that succeeded left the original bytes in
    // .bak.
    if (fault == Fault::DamagedOnFullDisk || fault == Fault::OversizedOnFullDisk)
        QCOMPARE(readFile(file + QStringLiteral(".bak")), content);
    // The two stores alternate, and each save replaces the other's file whole.
    if (fault == Fault::AnotherInstance) {
        QVERIFY(savePrefs(otherPrefs, otherStore));
        QCOMPARE(readBack(file), snapshot(otherPrefs));
        QVERIFY(savePrefs(prefs, store));
        QCOMPARE(readBack(file), wanted);
    }
    if (fault != Fault::FileForFolder && fault != Fault::OversizedOnFullDisk) {
        // Another program's keys are kept.
        const QSettings written(file, QSettings::IniFormat);
        // 11 preferences plus the 300 strayKeys lines, read from memory and written back.
        QCOMPARE(written.childKeys().size(), 11 + 300);
        QCOMPARE(written.value(QStringLiteral("stray299")), QVariant(QString(32, u'x')));
    }
}

void PrefsTest::unreadableAtStartIsNeverReplaced()
{
    // A full disk at start, the temporary folder on it (Windows: %TEMP% and
    // %APPDATA% on one drive): the file cannot be read, so this run's saves
    // must not replace it with the defaults.
    SmallDisk disk;
    // Skips without root; a failed mount as root fails the test with its reason.
    if (!disk.isRoot())
        QSKIP(qPrintable(disk.why()));
    QVERIFY2(disk.isMounted(), qPrintable(disk.why()));
    const QString file = disk.path() + QStringLiteral("/id.quelvaro.timer/preferences.ini");
    QVERIFY(writeFile(file, "[General]\n" + goodLines));
    QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("tmp")));
    const QByteArray scratchTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(disk.path() + QStringLiteral("/tmp")));
    // Filled after the file is written and TMPDIR is moved onto the disk, so loading the file must
    // fail.
    QVERIFY(disk.fill());

    Preferences prefs;
    IniPreferenceStore store(file);
    DiagnosticLines diagnostics;
    loadPrefs(prefs, store);
    // A failed read gives defaults and one diagnostic line naming the file.
    QCOMPARE(snapshot(prefs), snapshot(Preferences()));
    QCOMPARE(diagnostics.lines().size(), 1);
    QVERIFY2(diagnostics.lines().first().contains(file), qPrintable(diagnostics.lines().first()));

    // Space comes back while the program runs; the pin is clicked.
    qputenv("TMPDIR", scratchTemp);
    QVERIFY(disk.empty());
    diagnostics.clear();
    prefs.setSticky(true);
    // With space back, the save is still refused because the start-up read failed; the file stays
    // as it was and the folder holds no scratch file or backup.
    QVERIFY(!savePrefs(prefs, store));
    QCOMPARE(diagnostics.lines().size(), 1);
    QCOMPARE(readFile(file), "[General]\n" + goodLines);
    QCOMPARE(entriesOf(QFileInfo(file).absolutePath()), QStringList{"preferences.ini"});
    // The untouched file still loads all eleven good values.
    QCOMPARE(readBack(file), goodValues()); // the next start has them all
}

void PrefsTest::newFileIsClosedBeforeTheSwap()
{
    // Windows renames no open file: between writing and the swap, nothing
    // of the new file may still be open (a QTemporaryFile keeps it open).
#ifndef Q_OS_LINUX
    QSKIP("reads the open files from /proc");
#endif
    // Lists the target of each descriptor in /proc/self/fd, that is, every file the process has
    // open.
    const auto openFiles = [] {
        QStringList targets;
        for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::Files))
            targets << fd.symLinkTarget();
        return targets;
    };
    QVERIFY(writeFile(path(), "[General]\n" + goodLines));
    ReplacementFile file(path());
    // An empty string from write means the new file was written.
    QCOMPARE(file.write("[General]\ntotalSec=5\n"), QString());
    const QString folder = QFileInfo(path()).absolutePath();
    // Nothing in the preference folder may still be open between write and replace.
    for (const QString &target : openFiles())
        QVERIFY2(!target.startsWith(folder), qPrintable(target));
    // The old file plus the new file written beside it, and nothing else.
    QCOMPARE(entriesOf(folder).size(), 2); // the old file and the new one beside it
    QCOMPARE(file.replace(), QString());
    QCOMPARE(readFile(path()), QByteArray("[General]\ntotalSec=5\n"));
    // After replace only the preference file remains; the new file took its place.
    QCOMPARE(entriesOf(folder), QStringList{"preferences.ini"});
}

void PrefsTest::defaultLocation()
{
    // fresh-config (or the developer) sets XDG_CONFIG_HOME; QSettings fixes
    // the folder once per process, so only the shape is checked here.
    const QString file = IniPreferenceStore::defaultFilePath(QStringLiteral("id.quelvaro.timer"));
    QVERIFY2(file.endsWith(QStringLiteral("/id.quelvaro.timer/preferences.ini")), qPrintable(file));
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    // The full path can be predicted only when XDG_CONFIG_HOME is set.
    if (!xdg.isEmpty())
        QCOMPARE(file, QDir(QString::fromLocal8Bit(xdg))
                           .filePath(QStringLiteral("id.quelvaro.timer/preferences.ini")));
}

void PrefsTest::leadingInteger_data()
{
    // The one reader the settings fields share: it tells an overflowing run
    // apart so that a field can clamp it.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("overflow");
    const qint64 maxInt = std::numeric_limits<qint64>::max();
    const qint64 minInt = std::numeric_limits<qint64>::min();
    QTest::newRow("plain") << "42" << true << qint64(42) << false;
    // Leading blanks include a tab and U+00A0; the first non-digit ends the run, so 42x reads as
    // 42.
    QTest::newRow("blanks, tab, no-break space") << " \t\u00a042x" << true << qint64(42) << false;
    QTest::newRow("minus zero") << "-0" << true << qint64(0) << false;
    QTest::newRow("leading zeros") << "0007" << true << qint64(7) << false;
    // At most one sign, directly followed by a digit.
    QTest::newRow("two signs") << "+-5" << false << qint64(0) << false;
    QTest::newRow("sign alone") << "-" << false << qint64(0) << false;
    QTest::newRow("blank between sign and digits") << "- 5" << false << qint64(0) << false;
    // Only ASCII 0 to 9 count as digits.
    QTest::newRow("non-ASCII digits") << "\u0665" << false << qint64(0) << false;
    QTest::newRow("full-width digits") << "\uff19\uff10" << false << qint64(0) << false;
    QTest::newRow("largest") << "9223372036854775807" << true << maxInt << false;
    QTest::newRow("smallest") << "-9223372036854775808" << true << minInt << false;
    // A run past either limit clamps to that limit and sets overflow, yet it still counts as a
    // number.
    QTest::newRow("one above") << "9223372036854775808" << true << maxInt << true;
    QTest::newRow("one below") << "-9223372036854775809" << true << minInt << true;
    QTest::newRow("very long") << QString(5000, u'9') + "s" << true << maxInt << true;
    // Leading zeros do not count toward overflow: 5000 zeros and then 12 read as 12.
    QTest::newRow("zeros then long") << QString(5000, u'0') + "12" << true << qint64(12) << false;
}

void PrefsTest::leadingInteger()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QFETCH(qint64, value);
    QFETCH(bool, overflow);
    const auto read = storedText::readLeadingInteger(text);
    QCOMPARE(read.has_value(), number);
    if (read) {
        QCOMPARE(read->value, value);
        QCOMPARE(read->overflow, overflow);
    }
    // Over the full qint64 range, readInteger accepts exactly the texts that readLeadingInteger
    // reads without overflow.
    QCOMPARE(storedText::readInteger(text, std::numeric_limits<qint64>::min(),
                                     std::numeric_limits<qint64>::max())
                 .has_value(),
             number && !overflow);
}

// Runs with a QCoreApplication and no GUI; the .moc include supplies the Q_OBJECT code for a class
// declared in a .cpp file.
QTEST_GUILESS_MAIN(PrefsTest)
#include "tst_prefs.moc"
