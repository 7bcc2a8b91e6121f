// The icon bundle in process: the same resource list the program compiles in,
// linked into this test as one of its own units.

#include <QColorSpace>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QLoggingCategory>
#include <QResource>
#include <QSet>
#include <QTest>

// The tests expect each call to return 1, whether or not the icon bundle is registered at that
// moment.
int qInitResources_resource();
int qCleanupResources_resource();

// The same resource path the prompt loads as its window icon.
static const QString iconPath = QStringLiteral(":/pevrine.png");

// Read at the very start of main(), before any application object exists.
static QByteArray bytesBeforeApplication;
// Both are filled before QCoreApplication is constructed, so a match proves the bundle is
// registered during static initialisation, not by the application object.
static bool existedBeforeApplication = false;

// Walks the whole resource tree, hidden and system entries included. The paths are sorted so that
// two listings compare equal whatever order the iterator returns them in.
static QStringList resourcePaths()
{
    QStringList paths;
    QDirIterator it(":/", QDir::AllEntries | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    paths.sort();
    return paths;
}

static QStringList messages;
// Keeps info, warning and worse messages. Debug chatter from the categories enabled below is not
// counted as a complaint.
static void collect(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg)
        messages << text;
}

class ResourceTest : public QObject
{
    Q_OBJECT

  private slots:
    void registeredBeforeMainHoldsTheCommittedImage()
    {
        QVERIFY(existedBeforeApplication);
        // ICON_SOURCE names the image file on disk that the bundle is built from.
        QFile committed(ICON_SOURCE);
        QVERIFY(committed.open(QIODevice::ReadOnly));
        QCOMPARE(bytesBeforeApplication, committed.readAll());
    }

    void decodesAsA512SquareImageWithAlphaAndNoComplaint()
    {
        // The PNG and colour-profile readers log through these categories.
        QLoggingCategory::setFilterRules("qt.gui.imageio*=true\nqt.gui.icc*=true");
        messages.clear();
        // The handler is active only around format probing and decoding, so nothing logged
        // elsewhere lands in messages.
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        QImageReader reader(iconPath);
        const QByteArray format = reader.format();
        const QImage image = reader.read();
        qInstallMessageHandler(previous);
        // An empty rule string drops the rules set above, so later cases log as usual.
        QLoggingCategory::setFilterRules(QString());

        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(format, QByteArray("png"));
        QCOMPARE(image.size(), QSize(512, 512));
        QVERIFY(image.hasAlphaChannel());
        // Opposite corners must be fully transparent, which a missing or flattened alpha channel
        // would not give.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(511, 511)), 0);
        QCOMPARE(messages, QStringList());
        QVERIFY(image.colorSpace().isValid());
    }

    void storedUncompressed()
    {
        const QResource resource(iconPath);
        QVERIFY(resource.isValid());
        QVERIFY(QFileInfo(iconPath).isFile());
        QCOMPARE(resource.compressionAlgorithm(), QResource::NoCompression);
        // The stored size equals the source file's size only because the data is kept
        // uncompressed.
        QCOMPARE(resource.size(), QFileInfo(ICON_SOURCE).size());
    }

    void foundUnderAnyLocale_data()
    {
        QTest::addColumn<QString>("locale");
        for (const char *name : {"C", "en_US", "de_DE", "ar_EG", "ja_JP", "zh_Hant_TW"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void foundUnderAnyLocale()
    {
        QFETCH(QString, locale);
        // The old default is restored before either check. QVERIFY returns early on failure, which
        // would otherwise leave later rows running under the wrong locale.
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        const bool found = QFile::exists(iconPath);
        const bool valid = QResource(iconPath, QLocale(locale)).isValid();
        QLocale::setDefault(previous);
        QVERIFY(found);
        QVERIFY(valid);
    }

    // The remaining cases change the registration; each leaves it as found.

    void addsOneEntryAtTheRootAndNothingElse()
    {
        const QStringList with = resourcePaths();
        // Unregistering and listing again isolates what the bundle adds. Re-registering before the
        // comparison keeps the registration in place even if the comparison fails.
        QCOMPARE(qCleanupResources_resource(), 1);
        const QStringList without = resourcePaths();
        QCOMPARE(qInitResources_resource(), 1);

        QSet<QString> added(with.begin(), with.end());
        added.subtract(QSet<QString>(without.begin(), without.end()));
        QCOMPARE(added, QSet<QString>{iconPath});
        QVERIFY(QFileInfo(iconPath).isFile());
    }

    void secondRegistrationAddsNothing()
    {
        // Registers a second time while the bundle is already registered.
        QCOMPARE(qInitResources_resource(), 1);
        QVERIFY(QFile::exists(iconPath));
        // Had the second call added a registration, one cleanup would leave one.
        QCOMPARE(qCleanupResources_resource(), 1);
        QVERIFY(!QFile::exists(iconPath));
        QCOMPARE(qInitResources_resource(), 1);
        QVERIFY(QFile::exists(iconPath));
    }

    void cleanupWhenNotRegisteredChangesNothing()
    {
        // The first cleanup leaves the bundle unregistered, so the second one tests a cleanup that
        // has nothing to remove.
        QCOMPARE(qCleanupResources_resource(), 1);
        const QStringList before = resourcePaths();
        QCOMPARE(qCleanupResources_resource(), 1);
        QCOMPARE(resourcePaths(), before);
        QVERIFY(!QFile::exists(iconPath));
        QCOMPARE(qInitResources_resource(), 1);
        QVERIFY(QFile::exists(iconPath));
    }
};

int main(int argc, char *argv[])
{
    {
        // Scoped so the file is closed before the application object exists.
        QFile icon(iconPath);
        existedBeforeApplication = icon.open(QIODevice::ReadOnly);
        bytesBeforeApplication = icon.readAll();
    }
    QCoreApplication app(argc, argv);
    ResourceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "resource_test.moc"
