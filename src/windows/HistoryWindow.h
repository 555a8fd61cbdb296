#pragma once

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "core/PendingTimers.h"
#include "core/Published.h"
#include "core/Scheduler.h"
#include "records/DictationEntry.h"
#include "windows/SettingsContext.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace dovren {

// One entry of the history list: its text (two lines at most), a mark when it was cancelled,
// how long ago it was made and its word count.
class EmptyStateView;

class HistoryRowView final : public QWidget {
  public:
    HistoryRowView(const DictationEntry& entry, core::WallTime now, QWidget* parent = nullptr);
    void refreshTime(core::WallTime now);
    const DictationEntry& entry() const { return entry_; }
    // Draws the texts in the colour that reads on the list's selection highlight, or back in
    // the normal text colours.
    void setSelected(bool selected);

  private:
    DictationEntry entry_;
    QWidget* text_;
    QLabel* time_;
    std::vector<QWidget*> secondary_;
};

// The selected entry in full, with a copy button.
class HistoryDetailView final : public QWidget {
  public:
    HistoryDetailView(const DictationEntry& entry, SettingsContext& context,
                      QWidget* parent = nullptr);
    ~HistoryDetailView() override;
    void copyToClipboard();
    bool showsCopiedFeedback() const { return showCopiedFeedback_; }

  private:
    void refreshCopyButton();

    DictationEntry entry_;
    SettingsContext& context_;
    bool showCopiedFeedback_ = false;
    QPushButton* copy_;
    core::PendingTimers copiedFeedbackResets_{context_.scheduler};
};

// The history window's content: a searchable list of past dictations and the selected one.
class HistoryView final : public QWidget {
  public:
    static constexpr std::chrono::seconds kTimeRefreshInterval{15};

    explicit HistoryView(SettingsContext& context, QWidget* parent = nullptr);
    ~HistoryView() override;

    void clearHistory();
    const std::optional<DictationEntry>& selectedEntry() const { return selectedEntry_; }
    std::vector<HistoryRowView*> rows() const;

  private:
    void refreshList();
    void showSelectedRows();
    void select(const std::optional<DictationEntry>& entry);

    SettingsContext& context_;
    std::string searchText_;
    std::optional<DictationEntry> selectedEntry_;
    std::vector<DictationEntry> shown_;
    QToolButton* clear_;
    QLineEdit* search_;
    QStackedLayout* listStack_;
    QListWidget* list_;
    EmptyStateView* noDictations_;
    EmptyStateView* noResults_;
    QStackedLayout* detailStack_;
    HistoryDetailView* detail_ = nullptr;
    core::Subscription subscription_;
    core::TimerHandle timeRefresh_;
};

}  // namespace dovren
