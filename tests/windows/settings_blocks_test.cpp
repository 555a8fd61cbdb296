#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "WindowsTestContext.h"
#include "windows/SettingsBlocks.h"
#include "windows/SymbolIcons.h"

using namespace dovren;
using namespace dovren::testing;

TEST(SettingsBlocksTest, SubtitlesShowOnlyWhenGiven) {
    windowsTestApp();
    SettingsSection bare(QStringLiteral("Title"), std::nullopt);
    SettingsSection described(QStringLiteral("Title"), QStringLiteral("More"));
    bare.show();
    described.show();
    EXPECT_FALSE(bare.subtitleLabel()->isVisible());
    EXPECT_TRUE(described.subtitleLabel()->isVisible());
    EXPECT_LT(bare.sizeHint().height(), described.sizeHint().height());

    const QString longText(400, QLatin1Char('w'));
    SettingsRow row(QStringLiteral("Row"), QStringLiteral("a long subtitle ") + longText,
                    new QPushButton(QStringLiteral("Go")));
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

TEST(SettingsBlocksTest, EverySymbolHasAnIconWithoutATheme) {
    windowsTestApp();
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    for (const char* symbol : {"rectangle.grid.2x2", "mic", "trash", "pencil", "waveform",
                               "checkmark.circle.fill", "unknown.symbol"}) {
        const QImage image = tintedSymbol(symbol, 16, Qt::red).toImage();
        ASSERT_FALSE(image.isNull()) << symbol;
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y) {
            for (int x = 0; x < image.width() && !painted; ++x) {
                painted = qAlpha(image.pixel(x, y)) > 0;
            }
        }
        EXPECT_TRUE(painted) << symbol;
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
