// The program's icon: the picture the window shows is the resource
// ":/quorvel.svg", that resource is the very file installed as the desktop
// icon, and the SVG icon engine draws it.

#include "app/frmMain.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QtTest>

class IconTest : public QObject {
    Q_OBJECT

    static QImage Render(const QIcon& icon, int size)
    {
        return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    }

private slots:
    void resourceIsTheInstalledIconFile()
    {
        QFile resource(QStringLiteral(":/quorvel.svg"));
        QFile installed(QStringLiteral(QUORVEL_INSTALLED_ICON));
        QVERIFY(resource.open(QIODevice::ReadOnly));
        QVERIFY2(installed.open(QIODevice::ReadOnly), QUORVEL_INSTALLED_ICON);
        QCOMPARE(resource.readAll(), installed.readAll());
    }

    void iconIsDrawnAtEveryMenuSize()
    {
        const QIcon icon(QStringLiteral(":/quorvel.svg"));
        for (int size : {16, 32, 48, 256}) {
            const QImage image = Render(icon, size);
            QCOMPARE(image.size(), QSize(size, size));
            // Not blank: the middle of the picture is opaque.
            QVERIFY2(qAlpha(image.pixel(size / 2, size / 2)) == 255, qPrintable(QString::number(size)));
        }
    }

    // At a device pixel ratio of 2 the icon is drawn with twice the pixels
    // from its SVG, not a smaller drawing scaled up.
    void iconIsDrawnForThePixelRatio()
    {
        const QIcon icon(QStringLiteral(":/quorvel.svg"));
        const QPixmap twice = icon.pixmap(QSize(32, 32), 2.0);
        QCOMPARE(twice.devicePixelRatio(), 2.0);
        QCOMPARE(twice.size(), QSize(64, 64));
        const QImage blownUp = Render(icon, 32).scaled(64, 64, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QVERIFY(twice.toImage().convertToFormat(QImage::Format_ARGB32) != blownUp);
    }

    void mainWindowShowsThatIcon()
    {
        frmMain window;
        QCOMPARE(Render(window.windowIcon(), 48), Render(QIcon(QStringLiteral(":/quorvel.svg")), 48));
    }
};

QTEST_MAIN(IconTest)
#include "icon_test.moc"
