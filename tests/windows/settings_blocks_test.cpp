/*
 * Checks the building blocks of the settings pages one at a time, without a page or an app state
 * around them. Widgets are built directly, after windowsTestApp(), since Qt needs its application
 * object before the first widget. The symbol tests work on pixels: a symbol is drawn to an image,
 * and images are compared by the alpha of their pixels. That lets them find empty drawings,
 * drawings equal to a plain ring and state pairs that look the same.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "WindowsTestContext.h"
#include "windows/SettingsBlocks.h"
#include "windows/SymbolIcons.h"

using namespace dovren;
using namespace dovren::testing_support;

TEST(SettingsBlocksTest, SubtitlesShowOnlyWhenGiven) {
    windowsTestApp();
    SettingsSection bare(QStringLiteral("Title"), std::nullopt);
    SettingsSection described(QStringLiteral("Title"), QStringLiteral("More"));
    bare.show();
    described.show();
    EXPECT_FALSE(bare.subtitleLabel()->isVisible());
    EXPECT_TRUE(described.subtitleLabel()->isVisible());
    // A hidden subtitle must take no room, so the section without one is the lower of the two.
    EXPECT_LT(bare.sizeHint().height(), described.sizeHint().height());

    const QString longText(400, QLatin1Char('w'));
    SettingsRow row(QStringLiteral("Row"), QStringLiteral("a long subtitle ") + longText,
                    new QPushButton(QStringLiteral("Go")));
    // The height is asked for at the same width, because a wrapped subtitle makes it depend on the
    // width.
    row.resize(500, row.heightForWidth(500));
    row.show();
    EXPECT_TRUE(row.subtitleLabel()->wordWrap());
    EXPECT_EQ(row.subtitleLabel()->textFormat(), Qt::PlainText);
    row.setSubtitle(std::nullopt);
    EXPECT_FALSE(row.subtitleLabel()->isVisible());
}

TEST(SettingsBlocksTest, PermissionRowShowsItsState) {
    windowsTestApp();
    int actions = 0;
    PermissionRow row(QStringLiteral("Microphone"), QStringLiteral("Needed"), "mic.fill", true,
                      [&] { ++actions; });
    row.show();
    EXPECT_TRUE(row.checkMark()->isVisible());
    EXPECT_FALSE(row.grantButton()->isVisible());
    row.setGranted(false);
    EXPECT_FALSE(row.checkMark()->isVisible());
    ASSERT_TRUE(row.grantButton()->isVisible());
    EXPECT_EQ(row.grantButton()->text(), "Grant Access");
    click(row.grantButton());
    EXPECT_EQ(actions, 1);
}

TEST(SettingsBlocksTest, SidebarItemReactsAnywhereInItsRow) {
    windowsTestApp();
    int clicks = 0;
    SettingsSidebarItem item(QStringLiteral("Dictation"), "mic", false, [&] { ++clicks; });
    item.resize(200, item.sizeHint().height());
    item.show();
    for (const QPoint point :
         {QPoint(3, 3), QPoint(20, item.height() / 2), QPoint(190, item.height() - 2)}) {
        QTest::mouseClick(&item, Qt::LeftButton, Qt::NoModifier, point);
    }
    EXPECT_EQ(clicks, 3);
}

// At most two lines, each up to its own line break; "…" where the text goes on.
TEST(SettingsBlocksTest, AnElidedTextKeepsItsLineBreaksAndMarksWhereItIsCut) {
    windowsTestApp();
    const QString ellipsis(QChar(0x2026));
    // With a limit of two lines the third case uses up its second on the empty line, so the
    // ellipsis stands there alone.
    const struct {
        QString text;
        QStringList shown;
    } cases[] = {
        {"Best regards,\nAsha Verma", {"Best regards,", "Asha Verma"}},
        {"Best regards,\nAsha Verma\nDovren team", {"Best regards,", "Asha Verma" + ellipsis}},
        {"Best regards,\n\nAsha Verma", {"Best regards,", ellipsis}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ElidedTextLabel label(c.text, 2);
        label.resize(400, 100);
        EXPECT_EQ(label.shownLines(), c.shown);
    }
    ElidedTextLabel wrapped(QStringLiteral("one two three four five six seven eight nine ten"), 2);
    // Wide enough for three words but not for "four", so the text has to wrap there; what remains
    // is too long for the second line and is cut.
    wrapped.resize(QFontMetrics(wrapped.font()).horizontalAdvance("one two three "), 100);
    const QStringList lines = wrapped.shownLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.front(), "one two three");
    EXPECT_TRUE(lines.back().endsWith(ellipsis)) << lines.back().toStdString();
}

// A plain ring, as a symbol without a drawing of its own used to show.
QImage genericRing(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring is laid out on a 16 by 16 grid and scaled: at side 32 the factor is 2, so its
    // square runs from 6 to 26 pixels.
    painter.scale(side / 16.0, side / 16.0);
    painter.setPen(QPen(Qt::red, 1.4));
    painter.drawEllipse(QRectF(3, 3, 10, 10));
    return image;
}

QImage drawn(SymbolName symbol) {
    return tintedSymbol(symbol, 32, Qt::red)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Whether two drawings of one size cover nearly the same pixels.
bool looksAlike(const QImage& a, const QImage& b) {
    // Both images must have the same size, since b is read at a's coordinates. Only alpha counts,
    // and a difference up to 64 is let pass, which tolerates small shifts in smoothed edges.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 64;
        }
    }
    // Alike means that fewer than one pixel in 50 differs. At 32 by 32 there are 1024 pixels: 20
    // differing give 1000 and count as alike, 21 give 1050 and do not.
    return differing * 50 < a.width() * a.height();
}

int paintedPixels(const QImage& image) {
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            painted += qAlpha(image.pixel(x, y)) > 0;
        }
    }
    return painted;
}

// The code names symbols only through SymbolName, which accepts the names of kSymbolNames alone
// (checked by the compiler), so drawing every name there draws every symbol the windows use.
TEST(SettingsBlocksTest, EverySymbolTheWindowsUseHasADrawingOfItsOwn) {
    windowsTestApp();
    static_assert(isKnownSymbol("eye.slash") && !isKnownSymbol("no.such.symbol"));
    const QImage ring = genericRing(32);
    // Every symbol has to pass under a theme name that matches no theme as well as under one that
    // may be installed.
    for (const char* theme : {"no-such-theme", "Adwaita"}) {
        QIcon::setThemeName(QString::fromLatin1(theme));
        for (const SymbolName symbol : kAllSymbols) {
            const QImage image = drawn(symbol);
            ASSERT_FALSE(image.isNull()) << symbol << " in " << theme;
            EXPECT_GT(paintedPixels(image), 20) << symbol << " in " << theme;
            EXPECT_FALSE(looksAlike(image, ring)) << symbol << " in " << theme;
        }
    }
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    // Symbols that show a state must tell it apart.
    struct States {
        SymbolName on, off;
    };
    for (const auto& [on, off] :
         {States{"eye", "eye.slash"}, States{"chevron.up", "chevron.down"}}) {
        EXPECT_FALSE(looksAlike(drawn(on), drawn(off))) << on << " and " << off;
    }
}

TEST(SettingsBlocksTest, LabelsNeverReadMarkup) {
    windowsTestApp();
    MetricTile tile(QStringLiteral("Model"), QStringLiteral("<i>x</i>"), "cpu");
    EXPECT_EQ(tile.value(), "<i>x</i>");
    EmptyStateView empty(QStringLiteral("<b>t</b>"), "waveform", QStringLiteral("d"));
    EXPECT_EQ(empty.title(), "<b>t</b>");
    for (auto* label : empty.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
}
