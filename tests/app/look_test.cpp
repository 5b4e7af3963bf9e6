// How the three windows look: every control where the layout puts it, every
// text inside its box, pictures that fill their areas and are drawn for the
// screen's pixel ratio, centring at the first showing, the buttons' flat
// parchment faces, and names for assistive tools. The same program runs once
// at a device pixel ratio of 1 and once at 2 (QT_SCALE_FACTOR).

#include "app/Controls.h"
#include "app/Theme.h"
#include "app/WindowLayout.h"
#include "app/frmMain.h"
#include "app/frmOptions.h"
#include "app/frmSplash.h"

#include "tests/app/support/TestSettings.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>
#include <span>

namespace {

using WindowLayout::Place;

// A window, the widget its places are measured in, and its places.
struct Window {
    QWidget* window;
    QWidget* client;
    std::span<const Place> places;
};

// The device pixel ratio the run asks for, 1 without QT_SCALE_FACTOR.
qreal RequestedRatio()
{
    bool ok = false;
    const qreal factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok ? factor : 1.0;
}

// The box a control's text is drawn in.
QRect TextBox(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        const int edge = 2 + (button->isDefault() ? 1 : 0);
        return button->rect().adjusted(edge, edge, -edge, -edge);
    }
    if (const auto* line = qobject_cast<const QLineEdit*>(control)) {
        const int frame = line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, line);
        return line->rect().adjusted(frame, frame, -frame, -frame);
    }
    return control->contentsRect();
}

QString Text(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QPushButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return QString();
}

} // namespace

class LookTest : public QObject {
    Q_OBJECT

    std::unique_ptr<frmMain> m_main;
    QPointer<frmSplash> m_splash;
    QPointer<frmOptions> m_options;

    QList<Window> Windows() const
    {
        return {
            {m_main.get(), m_main->centralWidget(), WindowLayout::Main::kControls},
            {m_splash, m_splash->findChild<QWidget*>(QStringLiteral("client")), WindowLayout::Splash::kControls},
            {m_options, m_options, WindowLayout::Options::kControls},
        };
    }

private slots:
    void init()
    {
        TestSettings::FreshFolder();
        m_main = std::make_unique<frmMain>();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        // Shown after the main window's activation, which would unload it.
        m_splash = new frmSplash(QStringLiteral("https://example.org/"), [] {});
        m_splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_splash));
        m_options = new frmOptions(m_main.get());
        m_options->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_options));
    }

    void cleanup()
    {
        delete m_options;
        if (m_splash)
            m_splash->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_main.reset();
    }

    void runsAtTheRequestedPixelRatio()
    {
        for (const Window& w : Windows())
            QCOMPARE(w.window->devicePixelRatioF(), RequestedRatio());
    }

    void controlsStandWhereTheLayoutPutsThem()
    {
        for (const Window& w : Windows()) {
            QVERIFY(w.client != nullptr);
            for (const Place& place : w.places) {
                auto* control = w.client->findChild<QWidget*>(QString::fromLatin1(place.name));
                QVERIFY2(control != nullptr, place.name);
                QCOMPARE(control->parentWidget(), w.client);
                QCOMPARE(control->geometry(), place.rect);
                QVERIFY2(QRect(QPoint(0, 0), w.client->size()).intersects(control->geometry()), place.name);
            }
        }
    }

    // In the form family's stand-in, every text keeps to its box: its full
    // height (ascent and descent) everywhere, and its width where the whole
    // text is meant to show. The web addresses may run out of their window
    // on the right, so only their height counts.
    void everyTextFitsItsBox()
    {
        for (const Window& w : Windows()) {
            for (const Place& place : w.places) {
                const auto* control = w.client->findChild<QWidget*>(QString::fromLatin1(place.name));
                QVERIFY2(control != nullptr, place.name);
                if (qobject_cast<const QListView*>(control) != nullptr)
                    continue; // its rows are laid out for the font
                const QFontMetrics metrics(control->font());
                const QRect box = TextBox(control);
                const QString what = QString::fromLatin1(place.name) + ": " + Text(control);
                QVERIFY2(metrics.height() <= box.height(),
                         qPrintable(what + QStringLiteral(" is %1 px high in a box of %2")
                                               .arg(metrics.height())
                                               .arg(box.height())));
                if (qobject_cast<const LinkLabel*>(control) != nullptr)
                    continue;
                const int width = metrics.horizontalAdvance(Text(control));
                QVERIFY2(width <= box.width(),
                         qPrintable(what + QStringLiteral(" is %1 px wide in a box of %2").arg(width).arg(box.width())));
            }
        }
    }

    void formFamilyHasItsStandIn()
    {
        const QString family = QString::fromLatin1(Theme::kFormFamily);
        QVERIFY(!QFontDatabase::hasFamily(family));
        QCOMPARE(QFont::substitutes(family).value(0).toCaseFolded(),
                 QString::fromLatin1(Theme::kFormFamilySubstitute).toCaseFolded());
        for (const QFont& font : {Theme::FormFont(), Theme::LinkFont()})
            QCOMPARE(QFontInfo(font).family(), QString::fromLatin1(Theme::kFormFamilySubstitute));
        QVERIFY(Theme::LinkFont().underline());
    }

    // The background fills the client area from its top-left corner, and
    // the eight frame pieces cover its 13-pixel border once each.
    void picturesFillTheirAreas()
    {
        const auto fills = [](const QWidget* picture, QSize area) {
            const auto* drawn = qobject_cast<const Picture*>(picture);
            return drawn != nullptr && !drawn->pixmap().isNull()
                   && drawn->pixmap().deviceIndependentSize().toSize().expandedTo(area)
                          == drawn->pixmap().deviceIndependentSize().toSize();
        };
        QVERIFY(fills(m_main->centralWidget(), WindowLayout::Main::kClient.size));
        QVERIFY(fills(m_splash->findChild<QWidget*>(QStringLiteral("client")), WindowLayout::Splash::kClient.size));
        QVERIFY(fills(m_options->findChildren<Picture*>().value(0), WindowLayout::Options::kClient.size));

        for (QWidget* client : {m_main->centralWidget(), static_cast<QWidget*>(m_options.data())}) {
            const QRect area(QPoint(0, 0), client->size());
            const int t = WindowLayout::kFrameThickness;
            QRegion covered;
            int pieces = 0;
            for (const auto* piece : client->findChildren<Picture*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (!piece->objectName().startsWith(QLatin1String("Image")))
                    continue;
                ++pieces;
                QVERIFY(area.contains(piece->geometry()));
                QVERIFY2(!covered.intersects(piece->geometry()), qPrintable(piece->objectName()));
                covered += piece->geometry();
            }
            QCOMPARE(pieces, 8);
            QCOMPARE(covered, QRegion(area).subtracted(area.adjusted(t, t, -t, -t)));
        }
    }

    // Every picture, and the hand pointer, is drawn with as many device
    // pixels as the screen has: not a 1x drawing scaled up.
    void picturesAreDrawnForThePixelRatio()
    {
        const qreal ratio = RequestedRatio();
        for (const Window& w : Windows()) {
            for (const Picture* picture : w.window->findChildren<Picture*>()) {
                const QPixmap& pixmap = picture->pixmap();
                QVERIFY(!pixmap.isNull());
                QCOMPARE(pixmap.devicePixelRatio(), ratio);
                QCOMPARE(pixmap.size(), (pixmap.deviceIndependentSize() * ratio).toSize());
            }
            for (const LinkLabel* link : w.window->findChildren<LinkLabel*>()) {
                const QPixmap hand = link->cursor().pixmap();
                QCOMPARE(hand.devicePixelRatio(), ratio);
                QCOMPARE(hand.size(), QSize(32, 32) * ratio);
                QCOMPARE(link->cursor().hotSpot(), QPoint(12, 1));
            }
        }
        const auto* background = qobject_cast<const Picture*>(m_main->centralWidget());
        QVERIFY(background != nullptr);
        QCOMPARE(background->pixmap().size(), WindowLayout::Main::kClient.size * ratio);
    }

    void drawingAtTwiceThePixelsIsSharper_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::newRow("splash") << QString::fromLatin1(WindowLayout::Splash::kClient.picture);
        QTest::newRow("frame corner") << QStringLiteral(":/frame-top-left.svg");
        QTest::newRow("hand") << QStringLiteral(":/hand-cursor.svg");
    }

    void drawingAtTwiceThePixelsIsSharper()
    {
        QFETCH(QString, resource);
        const QImage once = RenderPicture(resource, 1).toImage();
        const QImage twice = RenderPicture(resource, 2).toImage();
        QVERIFY(!once.isNull());
        QCOMPARE(twice.size(), once.size() * 2);
        QCOMPARE(twice.devicePixelRatio(), 2.0);
        QCOMPARE(twice.deviceIndependentSize(), once.deviceIndependentSize());
        const QImage blownUp = once.scaled(once.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                   .convertToFormat(twice.format());
        QVERIFY(twice.convertToFormat(QImage::Format_ARGB32) != blownUp.convertToFormat(QImage::Format_ARGB32));
    }

    // The whole frame, menu bar included, is centred at the first showing;
    // the preferences over the main window. A later showing keeps the place.
    void centredAtTheFirstShowing()
    {
        const auto near = [](QPoint a, QPoint b) { return qAbs(a.x() - b.x()) <= 1 && qAbs(a.y() - b.y()) <= 1; };
        const QPoint screenCentre = m_main->screen()->availableGeometry().center();
        QVERIFY(near(m_main->frameGeometry().center(), screenCentre));
        QVERIFY(near(m_splash->frameGeometry().center(), screenCentre));
        QVERIFY(near(m_options->frameGeometry().center(), m_main->frameGeometry().center()));
        QVERIFY(m_main->frameGeometry().height() > WindowLayout::Main::kClient.size.height()); // with the menu bar

        const QPoint moved = m_main->pos() + QPoint(40, 30);
        m_main->move(moved);
        m_main->hide();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        QCOMPARE(m_main->pos(), moved);
    }

    // Just inside the raised edge, all round, every button shows the flat
    // parchment face; its caption is still drawn in the middle. So when it
    // is pressed, and when it is disabled.
    void buttonsHaveAFlatParchmentFace()
    {
        for (const char* name : {"cmdDone", "cmdCancel", "cmdBrowse"}) {
            auto* button = m_options->findChild<QPushButton*>(QString::fromLatin1(name));
            QVERIFY2(button != nullptr, name);
            for (bool down : {false, true}) {
                button->setDown(down);
                const QImage image = button->grab().toImage();
                const qreal ratio = image.devicePixelRatio();
                const auto at = [&](int x, int y) { return image.pixelColor(qFloor(x * ratio), qFloor(y * ratio)); };
                const int e = 2 + (button->isDefault() ? 1 : 0);
                const QRect ring = button->rect().adjusted(e, e, -e - 1, -e - 1);
                for (int x = ring.left(); x <= ring.right(); ++x) {
                    for (int y : {ring.top(), ring.bottom()})
                        QVERIFY2(at(x, y) == Theme::kParchment, qPrintable(QStringLiteral("%1 %2,%3").arg(name).arg(x).arg(y)));
                }
                for (int y = ring.top(); y <= ring.bottom(); ++y) {
                    for (int x : {ring.left(), ring.right()})
                        QVERIFY2(at(x, y) == Theme::kParchment, qPrintable(QStringLiteral("%1 %2,%3").arg(name).arg(x).arg(y)));
                }
                // The caption's pixels, in the middle of the face.
                bool caption = false;
                const QRect middle(button->rect().center() - QPoint(8, 5), QSize(17, 11));
                const QRect pixels(qFloor(middle.x() * ratio), qFloor(middle.y() * ratio), qCeil(middle.width() * ratio),
                                   qCeil(middle.height() * ratio));
                for (int x = pixels.left(); x <= pixels.right() && !caption; ++x)
                    for (int y = pixels.top(); y <= pixels.bottom() && !caption; ++y)
                        caption = image.pixelColor(x, y) != Theme::kParchment;
                QVERIFY2(caption, name);
            }
            button->setDown(false);
        }
        QVERIFY(!m_options->findChild<QPushButton*>(QStringLiteral("cmdDone"))->isEnabled());
    }

    // What assistive tools read out: plain words for the "..." button and
    // the list, and the label's words for the text box it names.
    void controlsHavePlainNames()
    {
        const auto name = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        auto* label = m_options->findChild<QLabel*>(QStringLiteral("Label1"));
        auto* path = m_options->findChild<QLineEdit*>(QStringLiteral("txtPath"));
        auto* browse = m_options->findChild<QPushButton*>(QStringLiteral("cmdBrowse"));
        QVERIFY(label != nullptr && path != nullptr && browse != nullptr);
        QCOMPARE(label->buddy(), path);
        QCOMPARE(name(path), QStringLiteral("Default extract directory"));
        QCOMPARE(name(browse), QStringLiteral("Browse for the default extract folder"));
        QCOMPARE(browse->text(), QStringLiteral("..."));
        auto* list = m_main->findChild<QListView*>(QStringLiteral("lstFiles"));
        QVERIFY(list != nullptr);
        QCOMPARE(name(list), QStringLiteral("Entries of the archive"));
    }
};

QTEST_MAIN(LookTest)
#include "look_test.moc"
