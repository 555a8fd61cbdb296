/*
 * Shows the dictation history as a searchable list beside the details of one entry. refreshList()
 * filters the stored history into shown_ and builds one row widget per entry, so row i of the list
 * always stands for shown_[i]. Choosing a row leads through that index to select(), which
 * remembers the entry in selectedEntry_ and replaces the detail view. A change of the history or
 * the search text rebuilds the list and marks the remembered entry again, while a repeating timer
 * renews just the relative times.
 */
#include "windows/HistoryWindow.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedLayout>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ui/ColorContrast.h"
#include "platform/Pasteboard.h"
#include "windows/HistoryLogic.h"
#include "windows/PageTexts.h"
#include "windows/SettingsBlocks.h"
#include "windows/SymbolIcons.h"

namespace dovren {
namespace {

constexpr core::Duration kCopiedFeedbackTime = std::chrono::milliseconds(1500);

QFrame* makeDivider() {
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

}  // namespace

// Lays out the entry's text above its time and word count. The time label starts empty and is
// filled by refreshTime() at the end, the same way the periodic update does it.
HistoryRowView::HistoryRowView(const DictationEntry& entry, core::WallTime now, QWidget* parent)
    : QWidget(parent), entry_(entry) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    auto* top = new QHBoxLayout;
    auto* text = new ElidedTextLabel(QString::fromStdString(entry_.text), 2);
    text->setObjectName(QStringLiteral("rowText"));
    text_ = text;
    top->addWidget(text, 1);
    if (entry_.cancelled) {
        auto* mark = makeSymbolLabel("xmark.circle", 12, systemColor(SystemColor::orange));
        mark->setObjectName(QStringLiteral("cancelledMark"));
        top->addWidget(mark, 0, Qt::AlignTop);
    }
    layout->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    time_ = makeLabel(QString(), TextStyle::caption, TextTone::secondary);
    time_->setObjectName(QStringLiteral("rowTime"));
    bottom->addWidget(time_);
    auto* separator = makeLabel(QStringLiteral("•"), TextStyle::body, TextTone::secondary);
    bottom->addWidget(separator);
    auto* words =
        makeLabel(qs(wordCountText(entry_.wordCount)), TextStyle::caption, TextTone::secondary);
    words->setObjectName(QStringLiteral("rowWords"));
    bottom->addWidget(words);
    // These labels are recoloured together in setSelected(). The cancelled mark is not among them
    // and keeps its orange on a selected row.
    secondary_ = {time_, separator, words};
    bottom->addStretch(1);
    layout->addLayout(bottom);
    refreshTime(now);
}

// The list paints the highlight behind a row widget but does not recolour the labels inside it, so
// the row has to do that itself.
void HistoryRowView::setSelected(bool selected) {
    QPalette colours = palette();
    // Works on a copy of the palette. When selected, the highlighted text colour stands in for the
    // window text, and the tones are then derived from it; otherwise the colour is replaced by
    // itself and nothing changes.
    colours.setColor(QPalette::WindowText,
                     colours.color(selected ? QPalette::HighlightedText : QPalette::WindowText));
    const auto tone = [&](TextTone tone) {
        const QColor color = toneColor(colours, tone);
        // The dimmer texts dimmed no further than they still read on the highlight.
        return selected ? readableOnHighlight(color, colours) : color;
    };
    setLabelColor(text_, tone(TextTone::primary));
    for (auto* label : secondary_) {
        setLabelColor(label, tone(TextTone::secondary));
    }
}

// The caller passes the current time, so all rows updated in one pass are measured against the
// same moment.
void HistoryRowView::refreshTime(core::WallTime now) {
    time_->setText(QString::fromStdString(relativeTimeText(entry_.timestamp, now)));
}

// The view is built for one entry and has no way to switch to another; select() replaces the whole
// widget instead.
HistoryDetailView::HistoryDetailView(const DictationEntry& entry, SettingsContext& context,
                                     QWidget* parent)
    : QWidget(parent), entry_(entry), context_(context) {
    setObjectName(QStringLiteral("historyDetail"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* when = makeWrappingLabel(
        QString::fromStdString(longDate(entry_.timestamp) + " at " + shortTime(entry_.timestamp)),
        TextStyle::headline);
    when->setObjectName(QStringLiteral("detailDate"));
    texts->addWidget(when);
    auto* facts = new QHBoxLayout;
    facts->setSpacing(4);
    facts->addWidget(
        makeSymbolLabel("text.word.spacing", 12, toneColor(palette(), TextTone::secondary)));
    auto* words =
        makeLabel(qs(wordCountText(entry_.wordCount)), TextStyle::caption, TextTone::secondary);
    words->setObjectName(QStringLiteral("detailWords"));
    facts->addWidget(words);
    if (entry_.cancelled) {
        facts->addSpacing(12);
        const QColor orange = systemColor(SystemColor::orange);
        facts->addWidget(makeSymbolLabel("xmark.circle", 12, orange));
        auto* cancelled = makeLabel(QStringLiteral("Cancelled"), TextStyle::caption);
        cancelled->setObjectName(QStringLiteral("detailCancelled"));
        // The word is passed through readableTextColor against the label's own palette, while the
        // icon beside it keeps the plain orange.
        setLabelColor(cancelled, readableTextColor(orange, cancelled->palette()));
        facts->addWidget(cancelled);
    }
    facts->addStretch(1);
    texts->addLayout(facts);
    header->addLayout(texts, 1);
    copy_ = new QPushButton;
    copy_->setObjectName(QStringLiteral("copyEntry"));
    copy_->setDefault(true);
    connect(copy_, &QPushButton::clicked, this, [this] { copyToClipboard(); });
    header->addWidget(copy_);
    layout->addLayout(header);
    layout->addWidget(makeDivider());

    auto* scroll = new QScrollArea;
    // Lets the label take the width of the viewport, so that long text wraps and grows downwards;
    // this is why the horizontal scroll bar can be off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* text = makeWrappingLabel(QString::fromStdString(entry_.text), TextStyle::body);
    text->setObjectName(QStringLiteral("detailText"));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    scroll->setWidget(text);
    layout->addWidget(scroll, 1);
    // The button was created without text or icon, and this call gives it its first "Copy" state.
    refreshCopyButton();
}

HistoryDetailView::~HistoryDetailView() = default;

// Copies the full text of the entry, whatever part is selected in the label. The flag has to be
// set before refreshCopyButton(), which derives the button's look from it.
void HistoryDetailView::copyToClipboard() {
    context_.pasteboard.clearContents();
    context_.pasteboard.setString(entry_.text);
    showCopiedFeedback_ = true;
    refreshCopyButton();
    // Each press ends the confirmation 1.5 s later.
    copiedFeedbackResets_.postAfter(kCopiedFeedbackTime, [this] {
        showCopiedFeedback_ = false;
        refreshCopyButton();
    });
}

void HistoryDetailView::refreshCopyButton() {
    copy_->setText(showCopiedFeedback_ ? QStringLiteral("Copied!") : QStringLiteral("Copy"));
    copy_->setIcon(
        symbolIcon(showCopiedFeedback_ ? SymbolName("checkmark") : SymbolName("doc.on.doc")));
}

HistoryView::HistoryView(SettingsContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("historyView"));
    // An entry's date, facts and Copy button need about 18 em beside the list: at a large font
    // the window grows by as much as that takes.
    constexpr int kListWidth = 250;
    // With an M 14 pixels wide the sum is 250 + 252 = 502, so the minimum stays at 600; with an M
    // of 24 pixels it is 250 + 432 = 682, and the window grows to that.
    setMinimumSize(
        std::max(600, kListWidth + 18 * fontMetrics().horizontalAdvance(QLatin1Char('M'))), 400);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    // Keeps either side from being dragged shut, so the list and the details both stay in view.
    splitter->setChildrenCollapsible(false);
    layout->addWidget(splitter);

    auto* sidebar = new QWidget;
    sidebar->setMinimumWidth(kListWidth);
    auto* side = new QVBoxLayout(sidebar);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 12, 12, 12);
    auto* title = makeLabel(QStringLiteral("History"), TextStyle::title2);
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    header->addWidget(title);
    header->addStretch(1);
    clear_ = new QToolButton;
    clear_->setObjectName(QStringLiteral("clearHistory"));
    clear_->setAutoRaise(true);
    clear_->setIcon(QIcon(tintedSymbol("trash", 16, systemColor(SystemColor::red))));
    clear_->setToolTip(QStringLiteral("Clear all history"));
    clear_->setAccessibleName(QStringLiteral("Clear all history"));
    connect(clear_, &QToolButton::clicked, this, [this] { clearHistory(); });
    header->addWidget(clear_);
    side->addLayout(header);

    auto* searchBox = new RoundedPanel;
    searchBox->setFill([](const QPalette& palette) {
        return withAlpha(toneColor(palette, TextTone::secondary), 0.10);
    });
    auto* searchLayout = new QHBoxLayout(searchBox);
    searchLayout->setContentsMargins(8, 8, 8, 8);
    searchLayout->addWidget(
        makeSymbolLabel("magnifyingglass", 14, toneColor(palette(), TextTone::secondary)));
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("historySearch"));
    search_->setFrame(false);
    search_->setPlaceholderText(QStringLiteral("Search history..."));
    search_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    searchLayout->addWidget(search_, 1);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 0);
    searchRow->addWidget(searchBox);
    side->addLayout(searchRow);
    side->addSpacing(8);
    side->addWidget(makeDivider());

    listStack_ = new QStackedLayout;
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("historyList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    listStack_->addWidget(list_);
    const auto empty = emptyHistoryListText("");
    noDictations_ = new EmptyStateView(qs(empty.title), empty.symbol, qs(empty.description));
    noDictations_->setObjectName(QStringLiteral("noDictations"));
    listStack_->addWidget(noDictations_);
    // Any non-empty text would do here, as emptyHistoryListText only tests for emptiness. Both
    // placeholders are built once, and refreshList() switches between them.
    const auto none = emptyHistoryListText("x");
    noResults_ = new EmptyStateView(qs(none.title), none.symbol, qs(none.description));
    noResults_->setObjectName(QStringLiteral("noResults"));
    listStack_->addWidget(noResults_);
    side->addLayout(listStack_, 1);
    splitter->addWidget(sidebar);

    auto* detail = new QWidget;
    detailStack_ = new QStackedLayout(detail);
    const auto noSelection = noSelectionText();
    auto* placeholder =
        new EmptyStateView(qs(noSelection.title), noSelection.symbol, qs(noSelection.description));
    placeholder->setObjectName(QStringLiteral("noSelection"));
    // Added first, so the placeholder has index 0 in the stack, which select() relies on.
    detailStack_->addWidget(placeholder);
    splitter->addWidget(detail);
    // Extra width goes to the detail side. The starting sizes of 260 and 340 add up to the minimum
    // width of 600.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 340});

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        searchText_ = text.toStdString();
        refreshList();
    });
    // This signal just recolours the rows; opening an entry is left to currentRowChanged below.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { showSelectedRows(); });
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list has no current item. Such a change is ignored, so an open
        // detail view stays as it is.
        if (row >= 0 && row < static_cast<int>(shown_.size())) {
            select(shown_[static_cast<std::size_t>(row)]);
        }
    });
    subscription_ = context_.appState.history.onChange(
        [this](const std::vector<DictationEntry>&) { refreshList(); });
    timeRefresh_ = context_.scheduler.repeat(kTimeRefreshInterval, [this] {
        // Reads the clock once for all rows. The labels are updated in place, which leaves the
        // selection and scroll position alone.
        const auto now = context_.scheduler.wallNow();
        for (auto* row : rows()) {
            row->refreshTime(now);
        }
    });
    refreshList();
}

HistoryView::~HistoryView() {
    // The repeating callback holds this and walks the row widgets, so it must not run once the
    // view is being destroyed.
    timeRefresh_.cancel();
}

// Returns the row widgets in list order, which is also the order of shown_. The cast is unchecked
// and relies on refreshList() giving each item a HistoryRowView.
std::vector<HistoryRowView*> HistoryView::rows() const {
    std::vector<HistoryRowView*> rows;
    for (int i = 0; i < list_->count(); ++i) {
        rows.push_back(static_cast<HistoryRowView*>(list_->itemWidget(list_->item(i))));
    }
    return rows;
}

// Rebuilds the rows from the stored history and the current search text, then chooses between the
// list and the two placeholders.
void HistoryView::refreshList() {
    const auto& history = context_.appState.history.get();
    clear_->setVisible(!history.empty());
    shown_ = filteredHistory(history, searchText_);
    {
        // Without the block, clearing the list and restoring the current item would emit
        // currentRowChanged and make select() rebuild the detail view on every keystroke in the
        // search field.
        const QSignalBlocker block(list_);
        list_->clear();
        const auto now = context_.scheduler.wallNow();
        for (const auto& entry : shown_) {
            auto* item = new QListWidgetItem(list_);
            auto* row = new HistoryRowView(entry, now);
            // The list does not measure the widget placed on an item, so the row's height has to
            // be handed to the item.
            item->setSizeHint(row->sizeHint());
            list_->setItemWidget(item, row);
            // Finds the remembered entry again by comparison, as its index may have moved. If the
            // search hides it, no row is marked, yet its details stay open.
            if (selectedEntry_ && *selectedEntry_ == entry) {
                list_->setCurrentItem(item);
            }
        }
    }
    // The selection signal was blocked during the rebuild, so the row colours are brought up to
    // date by hand.
    showSelectedRows();
    if (!shown_.empty()) {
        listStack_->setCurrentWidget(list_);
    } else {
        listStack_->setCurrentWidget(searchText_.empty() ? noDictations_ : noResults_);
    }
}

// Goes over all rows and not just the new one, so that a row which lost the selection gets its
// normal colours back.
void HistoryView::showSelectedRows() {
    const auto all = rows();
    for (std::size_t i = 0; i < all.size(); ++i) {
        all[i]->setSelected(list_->item(static_cast<int>(i))->isSelected());
    }
}

// An empty optional closes the details and brings back the placeholder.
void HistoryView::select(const std::optional<DictationEntry>& entry) {
    selectedEntry_ = entry;
    // Deleting the widget also takes it out of the stack, so there is at most one detail view
    // beside the placeholder. The pointer is reset because the empty case creates no new one.
    delete detail_;
    detail_ = nullptr;
    if (selectedEntry_) {
        detail_ = new HistoryDetailView(*selectedEntry_, context_);
        detailStack_->addWidget(detail_);
        detailStack_->setCurrentWidget(detail_);
    } else {
        detailStack_->setCurrentIndex(0);
    }
}

// Empties the history in memory, then the saved one. The list follows through the history
// subscription, but refreshList() never drops selectedEntry_, so the open entry has to be closed
// separately.
void HistoryView::clearHistory() {
    context_.appState.history.set({});
    DictationEntry::saveHistory(context_.appState.defaults(), {});
    select(std::nullopt);
}

}  // namespace dovren
