/*
 * Tests the history window's widgets on a context with a simulated scheduler, defaults and
 * pasteboard. Entries are published through the app state, the view rebuilds its rows from them,
 * and tests find child widgets by object name. Time passes only when a test advances the
 * scheduler, which makes the copy confirmation and the relative times exact. Checks of visibility
 * need the view to be shown first, since the children of a hidden window do not count as visible.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "WindowsTestContext.h"
#include "app/ui/ColorContrast.h"
#include "windows/HistoryWindow.h"
#include "windows/SettingsBlocks.h"

using namespace dovren;
using namespace dovren::testing_support;
using namespace std::chrono_literals;

namespace {

struct HistoryFixture : ::testing::Test {
    WindowsTestContext test;

    // Each pair is a text and whether it was cancelled. The first pair becomes the top row, and
    // all of them carry the scheduler's current time.
    void setHistory(const std::vector<std::pair<std::string, bool>>& entries) {
        std::vector<DictationEntry> history;
        for (const auto& [text, cancelled] : entries) {
            history.push_back(DictationEntry::make(text, cancelled, test.scheduler.wallNow()));
        }
        test.appState->history.set(history);
    }

    static std::vector<std::string> rowTexts(HistoryView& view) {
        std::vector<std::string> texts;
        for (auto* row : view.rows()) {
            texts.push_back(row->entry().text);
        }
        return texts;
    }

    // Names the placeholder on screen, or gives an empty string when neither is visible, as is the
    // case when rows are listed.
    static QString shownEmptyState(HistoryView& view) {
        for (const char* name : {"noDictations", "noResults"}) {
            if (auto* empty = view.findChild<QWidget*>(QString::fromLatin1(name));
                empty && empty->isVisible()) {
                return QString::fromLatin1(name);
            }
        }
        return {};
    }
};

}  // namespace

TEST_F(HistoryFixture, EmptyHistoryShowsItsPlaceholderAndNoTrash) {
    HistoryView view(test.context());
    view.show();
    EXPECT_EQ(shownEmptyState(view), "noDictations");
    EXPECT_FALSE(child(&view, "clearHistory")->isVisible());
    EXPECT_TRUE(child(&view, "noSelection")->isVisible());
}

TEST_F(HistoryFixture, SearchIgnoresCaseAndKeepsTheTrash) {
    setHistory({{"Meeting notes", false}, {"call MOM", false}, {"momentum", false}});
    HistoryView view(test.context());
    view.show();
    EXPECT_EQ(rowTexts(view), (std::vector<std::string>{"Meeting notes", "call MOM", "momentum"}));
    auto* search = child<QLineEdit>(&view, "historySearch");
    search->setText(QStringLiteral("Mom"));
    EXPECT_EQ(rowTexts(view), (std::vector<std::string>{"call MOM", "momentum"}));
    search->setText(QStringLiteral("zebra"));
    EXPECT_EQ(shownEmptyState(view), "noResults");
    // The button follows the whole history, not the filtered rows, so a search without results
    // does not hide it.
    EXPECT_TRUE(child(&view, "clearHistory")->isVisible());
}

TEST_F(HistoryFixture, ClearingWhileSearchingEmptiesTheStoredHistory) {
    setHistory({{"one", false}, {"two", false}});
    // Puts the entries into the defaults as well, so that the check after clearing has something
    // stored to lose.
    DictationEntry::saveHistory(test.defaults, test.appState->history.get());
    HistoryView view(test.context());
    view.show();
    // Both "one" and "two" contain an o, so the search is active while both rows stay.
    child<QLineEdit>(&view, "historySearch")->setText(QStringLiteral("o"));
    child<QListWidget>(&view, "historyList")->setCurrentRow(0);
    ASSERT_TRUE(view.selectedEntry().has_value());

    click(child(&view, "clearHistory"));
    EXPECT_TRUE(test.appState->history->empty());
    EXPECT_TRUE(DictationEntry::loadHistory(test.defaults).empty());
    EXPECT_FALSE(view.selectedEntry().has_value());
    // The search text is still there, so the placeholder speaks of no results although the history
    // itself is now empty.
    EXPECT_EQ(shownEmptyState(view), "noResults");
    EXPECT_FALSE(child(&view, "clearHistory")->isVisible());
}

TEST_F(HistoryFixture, SelectionShowsTheEntryInFullAsPlainText) {
    setHistory({{"<b>not bold</b> and a long text", true}, {"fine", false}});
    HistoryView view(test.context());
    view.show();
    EXPECT_EQ(view.rows()[0]->findChild<QWidget*>(QStringLiteral("cancelledMark")) != nullptr,
              true);
    EXPECT_EQ(view.rows()[1]->findChild<QWidget*>(QStringLiteral("cancelledMark")), nullptr);
    // The count is followed by the same word whatever the number, even for one.
    EXPECT_EQ(child<QLabel>(view.rows()[1], "rowWords")->text(), "1 words");

    child<QListWidget>(&view, "historyList")->setCurrentRow(0);
    auto* detail = child<HistoryDetailView>(&view, "historyDetail");
    ASSERT_NE(detail, nullptr);
    auto* text = child<QLabel>(detail, "detailText");
    EXPECT_EQ(text->text(), "<b>not bold</b> and a long text");
    // Dictated text may look like markup. Without the plain format the label could read the tags
    // as formatting and drop them from view.
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(child<QLabel>(detail, "detailCancelled")->text(), "Cancelled");
    // Words are split at spaces, so a tag belongs to the word it touches: "<b>not", "bold</b>",
    // "and", "a", "long" and "text" make six.
    EXPECT_EQ(child<QLabel>(detail, "detailWords")->text(), "6 words");

    // The selection stays while a search hides it.
    child<QLineEdit>(&view, "historySearch")->setText(QStringLiteral("fine"));
    EXPECT_EQ(view.selectedEntry()->text, "<b>not bold</b> and a long text");
}

// The selected row's texts are drawn in the highlight's own text colour, the dimmer ones no
// dimmer than still reads on the highlight; the other rows keep the normal colours.
TEST_F(HistoryFixture, TheSelectedRowReadsOnTheHighlight) {
    setHistory({{"first entry", false}, {"second entry", false}});
    HistoryView view(test.context());
    view.show();
    auto* list = child<QListWidget>(&view, "historyList");
    const QColor onHighlight = list->palette().color(QPalette::HighlightedText);
    const QColor normal = list->palette().color(QPalette::WindowText);
    // Reads the colour from the label's own palette, because the rows are widgets of their own
    // whose colours must be changed along with the selection.
    const auto colourOf = [&](int row, const char* name) {
        return child<QWidget>(view.rows()[static_cast<std::size_t>(row)], name)
            ->palette()
            .color(QPalette::WindowText);
    };
    list->setCurrentRow(0);
    EXPECT_EQ(colourOf(0, "rowText"), onHighlight);
    // The dimmer word count need not match the highlight's text colour exactly, but it has to
    // reach the contrast limit.
    EXPECT_GE(contrastRatio(colourOf(0, "rowWords"), list->palette().color(QPalette::Highlight)),
              kReadableTextContrast);
    EXPECT_EQ(colourOf(1, "rowText"), normal);

    // Moving the selection must also give the old row its normal colour back.
    list->setCurrentRow(1);
    EXPECT_EQ(colourOf(0, "rowText"), normal);
    EXPECT_EQ(colourOf(1, "rowText"), onHighlight);
    test.appState->addToHistory("third entry", false);  // the list is rebuilt
    // The new entry goes to the top and pushes the selected "second entry" from row 1 to row 2.
    // The highlight colour has to follow the entry, not the row number.
    EXPECT_EQ(colourOf(2, "rowText"), onHighlight);
    EXPECT_EQ(colourOf(0, "rowText"), normal);
}

TEST_F(HistoryFixture, NewDictationsAppearAtTheTop) {
    setHistory({{"older", false}});
    // The view is made before the entry is added, so the new row proves that it follows the
    // published history.
    HistoryView view(test.context());
    test.appState->addToHistory("newest", false);
    EXPECT_EQ(rowTexts(view), (std::vector<std::string>{"newest", "older"}));
}

// Each press starts its own reset after 1.5 seconds, and a second press does not put off the
// first. Pressed at 0 s and 1 s, the label goes back at 1.5 s, just half a second after the second
// press.
TEST_F(HistoryFixture, CopyConfirmationEndsWithTheFirstPressesReset) {
    setHistory({{"copy me", false}});
    HistoryView view(test.context());
    view.show();
    child<QListWidget>(&view, "historyList")->setCurrentRow(0);
    auto* detail = child<HistoryDetailView>(&view, "historyDetail");
    auto* copy = child<QPushButton>(detail, "copyEntry");
    EXPECT_EQ(copy->text(), "Copy");

    click(copy);
    EXPECT_EQ(test.pasteboard.string(), "copy me");
    EXPECT_EQ(copy->text(), "Copied!");
    test.scheduler.advanceBy(1s);
    click(copy);
    test.scheduler.advanceBy(500ms);
    EXPECT_EQ(copy->text(), "Copy");
    EXPECT_FALSE(detail->showsCopiedFeedback());
    // The second press's reset falls due at 2.5 s and finds the label already back, so it changes
    // nothing.
    test.scheduler.advanceBy(1s);
    EXPECT_EQ(copy->text(), "Copy");
}

TEST_F(HistoryFixture, ResetGoesWithTheView) {
    setHistory({{"copy me", false}});
    // Clears the work that is already due, so that it cannot mix with the tasks counted below.
    test.scheduler.runUntilIdle();
    {
        HistoryView view(test.context());
        child<QListWidget>(&view, "historyList")->setCurrentRow(0);
        child<HistoryDetailView>(&view, "historyDetail")->copyToClipboard();
        test.scheduler.advanceBy(1s);
        child<HistoryDetailView>(&view, "historyDetail")->copyToClipboard();
        // Runs what is due now and leaves the two resets waiting when the view is destroyed.
        test.scheduler.runUntilIdle();
    }
    // The two resets (due 0.5 s and 1.5 s from now) come before anything else. They were
    // cancelled with the view: they are dropped without the clock reaching their due times,
    // so neither runs on the destroyed view.
    const auto closedAt = test.scheduler.elapsed();
    // Cancelled tasks still count as pending until the scheduler comes to them and drops them.
    const auto pending = test.scheduler.pendingCount();
    // The limit of two handles exactly the two resets and leaves the other pending tasks alone.
    EXPECT_EQ(test.scheduler.runAll(2), 2u);
    EXPECT_EQ(test.scheduler.elapsed(), closedAt);
    EXPECT_EQ(test.scheduler.pendingCount(), pending - 2);
    EXPECT_EQ(test.pasteboard.string(), "copy me");
}

TEST_F(HistoryFixture, RelativeTimesStayCurrent) {
    setHistory({{"then", false}});
    HistoryView view(test.context());
    // The pointer is kept across the time step, so the refresh has to rewrite this label in place;
    // replacing the row would leave it dangling.
    auto* time = child<QLabel>(view.rows()[0], "rowTime");
    const QString first = time->text();
    test.scheduler.advanceBy(3min);
    EXPECT_NE(time->text(), first);
    // Looks for the digit alone, which leaves the wording of the relative time open.
    EXPECT_TRUE(time->text().contains('3')) << time->text().toStdString();
}
