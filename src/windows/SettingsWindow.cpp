/*
 * Lays out a sidebar beside a detail area and swaps the page there as the selection or the mode
 * changes. A click on a mode segment just changes the settings; the subscription made in the
 * constructor then refreshes the switch and footer, moves the selection if the new mode does not
 * list it, rebuilds the rows and saves. A click on a row goes through select, which updates the
 * highlights and builds the page. The row list and the selection check read shownMode_, so it has
 * to be current before either runs.
 */
#include "windows/SettingsWindow.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/ui/DovrenaLogo.h"
#include "windows/DictationPage.h"
#include "windows/OverviewPage.h"
#include "windows/SegmentedControl.h"
#include "windows/SettingsBlocks.h"
#include "windows/UpdatesPage.h"
#include "windows/VocabularyPage.h"
#include "windows/WheelScrolling.h"

namespace dovren {

// Kept apart from the visible titles, so rewording a title leaves object names such as
// "sidebar_hotkeys" and "page_hotkeys" as they are.
std::string_view destinationKey(SettingsDestination destination) {
    switch (destination) {
        case SettingsDestination::overview:
            return "overview";
        case SettingsDestination::dictation:
            return "dictation";
        case SettingsDestination::aiCommands:
            return "aiCommands";
        case SettingsDestination::hotkeys:
            return "hotkeys";
        case SettingsDestination::vocabulary:
            return "vocabulary";
        case SettingsDestination::updates:
            return "updates";
    }
    return "overview";
}

SettingsWindow::SettingsWindow(SettingsContext& context, SettingsDestination initial,
                               SettingsPageFactory otherPages, QWidget* parent)
    : QWidget(parent),
      context_(context),
      otherPages_(std::move(otherPages)),
      selected_(initial),
      shownMode_(context.appState.settings->uiComplexity) {
    setObjectName(QStringLiteral("settingsView"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* sidebar = makeSidebar();
    layout->addWidget(sidebar);
    // The widest page's rows need about 32 em beside the sidebar: at a large font the window
    // grows by as much as that takes, keeping its proportions.
    const int pageWidth = 32 * fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // With a sidebar of 300 and an M 25 wide this is 300 + 1 + 800 = 1101, and the height becomes
    // 640 * 1101 / 820 = 859. Multiplying before the integer division keeps the proportion from
    // being truncated away.
    const int width = std::max(kWidth, sidebar->minimumWidth() + 1 + pageWidth);
    setMinimumSize(width, kHeight * width / kWidth);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Plain);
    separator->setStyleSheet(QStringLiteral("color: palette(mid);"));
    layout->addWidget(separator);

    auto* detail = new QWidget(this);
    detail->setObjectName(QStringLiteral("settingsDetail"));
    detail->setAutoFillBackground(true);
    detail->setBackgroundRole(QPalette::Window);
    detailLayout_ = new QVBoxLayout(detail);
    detailLayout_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(detail, 1);

    // Needs rowsLayout_ from makeSidebar. The initial page is built even if the mode does not list
    // it; showEvent then replaces it.
    rebuildSidebarRows();
    showSelectedPage();

    // Called for every settings change, so anything that leaves the mode alone returns early and
    // neither rebuilds the rows nor saves.
    settingsSubscription_ = context_.appState.settings.onChange([this](const DovrenaSettings&) {
        const UIComplexity mode = context_.appState.settings->uiComplexity;
        if (mode == shownMode_) {
            return;
        }
        shownMode_ = mode;
        refreshMode();
        const SettingsDestination before = selected_;
        normalizeDestinationForCurrentMode();
        rebuildSidebarRows();
        // The page is rebuilt only if the selection moved: going from power to simple on hotkeys
        // leads to the overview, while dictation keeps its existing page and whatever state that
        // holds.
        if (selected_ != before) {
            showSelectedPage();
        }
        // The mode switch only publishes its change, so this is where the new mode gets stored.
        saveSettings(context_.appState);
    });
}

SettingsWindow::~SettingsWindow() = default;

QWidget* SettingsWindow::makeSidebar() {
    auto* sidebar = new QWidget(this);
    sidebar->setObjectName(QStringLiteral("settingsSidebar"));
    // Wider than usual where the desktop's font needs it for the longest page title.
    constexpr int kMargin = 16;
    int width = 210;
    // Measures every page, including those the current mode hides, because the width is fixed once
    // and must still fit after a mode change. A row of 200 gives 200 + 2 * 16 = 232.
    for (const auto destination : kAllSettingsDestinations) {
        width = std::max(
            width, SettingsSidebarItem::widthFor(QString::fromUtf8(destinationTitle(destination))) +
                       2 * kMargin);
    }
    sidebar->setFixedWidth(width);
    auto* layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 8, 0, 0);
    header->setSpacing(10);
    header->addWidget(new DovrenaLogoWidget(28, sidebar));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto* title = makeLabel(QStringLiteral("Dovren"), TextStyle::title3);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    titles->addWidget(title);
    titles->addWidget(
        makeLabel(QStringLiteral("Linux dictation"), TextStyle::caption, TextTone::secondary));
    header->addLayout(titles, 1);
    layout->addLayout(header);

    auto* modeSwitch = new SegmentedControl(QStringLiteral("Mode"), sidebar);
    modeSwitch->setObjectName(QStringLiteral("modeSwitch"));
    const auto addSegment = [&](const char* name, UIComplexity mode) {
        auto* button = modeSwitch->addSegment(QString::fromUtf8(complexityTitle(mode)),
                                              QString::fromLatin1(name));
        // Only publishes the new mode; the buttons, rows and page follow through the settings
        // subscription, just as for a change made elsewhere. Clicking the current mode publishes
        // nothing.
        connect(button, &QPushButton::clicked, this, [this, mode] {
            if (context_.appState.settings->uiComplexity != mode) {
                modifySettings(context_.appState,
                               [mode](DovrenaSettings& settings) { settings.uiComplexity = mode; });
            }
        });
        return button;
    };
    simpleButton_ = addSegment("modeSimple", UIComplexity::simple);
    powerButton_ = addSegment("modePower", UIComplexity::powerUser);
    layout->addWidget(modeSwitch);

    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setSpacing(4);
    layout->addLayout(rowsLayout_);
    layout->addStretch(1);

    footer_ = makeWrappingLabel(QString(), TextStyle::caption2, TextTone::secondary);
    footer_->setObjectName(QStringLiteral("sidebarFooter"));
    layout->addWidget(footer_);
    // Comes last because it uses both buttons and the footer.
    refreshMode();
    return sidebar;
}

void SettingsWindow::refreshMode() {
    const UIComplexity mode = context_.appState.settings->uiComplexity;
    // setChecked emits toggled when the state changes; the blockers keep this refresh from being
    // announced as a change of the buttons.
    const QSignalBlocker blockSimple(simpleButton_);
    const QSignalBlocker blockPower(powerButton_);
    simpleButton_->setChecked(mode == UIComplexity::simple);
    powerButton_->setChecked(mode == UIComplexity::powerUser);
    footer_->setText(QString::fromUtf8(sidebarFooterText(mode)));
}

std::vector<SettingsDestination> SettingsWindow::listedDestinations() const {
    return visibleDestinations(shownMode_);
}

void SettingsWindow::rebuildSidebarRows() {
    for (auto& [destination, row] : rows_) {
        // deleteLater keeps the old row alive until control is back in the event loop, so it is
        // taken out of the layout and hidden now. Otherwise it could show next to its replacement.
        rowsLayout_->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (const auto destination : listedDestinations()) {
        auto* row = new SettingsSidebarItem(
            QString::fromUtf8(destinationTitle(destination)), destinationSymbol(destination),
            destination == selected_, [this, destination] { select(destination); });
        row->setObjectName(QStringLiteral("sidebar_") +
                           QString::fromLatin1(destinationKey(destination)));
        rowsLayout_->addWidget(row);
        rows_[destination] = row;
    }
}

void SettingsWindow::select(SettingsDestination destination) {
    // Selecting the current page again keeps it as it is. The mode is not consulted here: a page
    // it does not list is shown with no row highlighted.
    if (destination == selected_ && page_) {
        return;
    }
    selected_ = destination;
    for (auto& [rowDestination, row] : rows_) {
        row->setSelectedItem(rowDestination == selected_);
    }
    showSelectedPage();
}

// Changes the selection and the highlights but not the page. Callers compare selected_ before and
// after, and call showSelectedPage if it moved.
void SettingsWindow::normalizeDestinationForCurrentMode() {
    const auto normalized = normalizedDestination(selected_, shownMode_);
    if (normalized != selected_) {
        selected_ = normalized;
        for (auto& [rowDestination, row] : rows_) {
            row->setSelectedItem(rowDestination == selected_);
        }
    }
}

void SettingsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const auto before = selected_;
    normalizeDestinationForCurrentMode();
    if (before != selected_) {
        showSelectedPage();
    }
}

void SettingsWindow::showSelectedPage() {
    // The old page goes at once, so that none of its observers outlives it; nothing on a page
    // leads here.
    delete page_;
    // Cleared before the next page is built, so currentPage returns null rather than the deleted
    // page in the meantime.
    page_ = nullptr;
    page_ = makePage(selected_);
    if (!page_) {
        // An empty widget stands in for a null page, so the steps below and the test in select
        // have a widget to work with.
        page_ = new QWidget;
    }
    page_->setObjectName(QStringLiteral("page_") + QString::fromLatin1(destinationKey(selected_)));
    keepWheelForScrolling(page_);
    // Pages are created without a parent; adding one to the layout makes it a child of the detail
    // area, which then owns it.
    detailLayout_->addWidget(page_);
}

QWidget* SettingsWindow::makePage(SettingsDestination destination) {
    switch (destination) {
        case SettingsDestination::overview:
            return new OverviewPage(context_);
        case SettingsDestination::dictation:
            return new DictationPage(context_);
        case SettingsDestination::vocabulary:
            return new VocabularyPage(context_.appState);
        case SettingsDestination::updates:
            return new UpdatesPage(context_.updates);
        case SettingsDestination::aiCommands:
        case SettingsDestination::hotkeys:
            break;
    }
    // Calling an empty std::function throws, so a window made without a factory gets null here and
    // shows an empty page.
    return otherPages_ ? otherPages_(destination) : nullptr;
}

}  // namespace dovren
