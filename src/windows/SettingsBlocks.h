#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string_view>

#include "windows/SymbolName.h"

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace dovren {

// The shared look of the settings window, its pages and the history window. Every label made
// here shows plain text only, so user and outside text is never read as markup.

// Text styles, sized relative to the desktop's font.
enum class TextStyle { largeTitle, title2, title3, headline, subheadline, body, caption, caption2 };
enum class TextTone { primary, secondary, tertiary };

QFont textStyleFont(TextStyle style);
// The system font at a given size in points of a 13-point body text, and weight.
QFont systemFont(double points, QFont::Weight weight = QFont::Normal);
// The palette's text colour at the tone's strength.
QColor toneColor(const QPalette& palette, TextTone tone);
QColor withAlpha(QColor color, double alpha);

// UTF-8 text as Qt's string.
QString qs(std::string_view text);
// A sunken horizontal line between the sections of a page.
QFrame* makeSectionDivider();

// A plain-text label in a text style and tone.
QLabel* makeLabel(const QString& text, TextStyle style, TextTone tone = TextTone::primary,
                  QWidget* parent = nullptr);
// A label that wraps and grows vertically as its text needs.
QLabel* makeWrappingLabel(const QString& text, TextStyle style, TextTone tone = TextTone::primary,
                          QWidget* parent = nullptr);
// A label showing a symbol in one colour.
QLabel* makeSymbolLabel(SymbolName symbol, int side, const QColor& color,
                        QWidget* parent = nullptr);
// Sets a label's text colour.
void setLabelColor(QWidget* label, const QColor& color);

// A label that shows at most `maxLines` lines of its text, eliding the last.
class ElidedTextLabel final : public QWidget {
  public:
    ElidedTextLabel(const QString& text, int maxLines, QWidget* parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The lines as drawn at the current width, the last one cut with "…" when the text is longer.
    QStringList shownLines() const;
    // Lets the font shrink down to this share of its size where the text would be cut otherwise.
    void setMinimumFontScale(double scale);
    // The font the text is drawn in at that width.
    QFont shownFont(int width) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    int maxLines_;
    double minimumFontScale_ = 1.0;
};

// A widget that paints a rounded, optionally bordered background behind its children.
class RoundedPanel : public QFrame {
  public:
    explicit RoundedPanel(QWidget* parent = nullptr);
    void setFill(std::function<QColor(const QPalette&)> fill);
    void setBorder(std::function<QColor(const QPalette&)> border);
    void setRadius(double radius);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<QColor(const QPalette&)> fill_;
    std::function<QColor(const QPalette&)> border_;
    double radius_ = 8.0;
};

// Title in the large-title style over a secondary subtitle.
QWidget* pageHeader(const QString& title, const QString& subtitle);

// The page frame of the Overview, Dictation and Updates pages: a scroll area without its own
// background holding a vertical stack (16 apart, 20 of padding). Add items to `layout`.
struct PageFrame {
    QScrollArea* scrollArea;
    QVBoxLayout* layout;
};
PageFrame makePageFrame(QWidget* parent);

// One page row of the settings sidebar; the whole row is clickable.
class SettingsSidebarItem final : public QAbstractButton {
  public:
    SettingsSidebarItem(const QString& title, SymbolName icon, bool isSelected,
                        std::function<void()> action, QWidget* parent = nullptr);
    bool isSelectedItem() const { return selected_; }
    void setSelectedItem(bool selected);
    QSize sizeHint() const override;
    // The width a row needs to show the title whole, selected or not.
    static int widthFor(const QString& title);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString title_;
    SymbolName icon_;
    bool selected_;
};

// A titled card (13-point semibold title) on the control background; put content into
// contentLayout().
class SettingsCard : public RoundedPanel {
  public:
    explicit SettingsCard(const QString& title, QWidget* parent = nullptr);
    QVBoxLayout* contentLayout() const { return content_; }

  private:
    QVBoxLayout* content_;
};

// A titled section with an optional secondary subtitle; put content into contentLayout().
class SettingsSection final : public RoundedPanel {
  public:
    SettingsSection(const QString& title, const std::optional<QString>& subtitle,
                    QWidget* parent = nullptr);
    QVBoxLayout* contentLayout() const { return content_; }
    // Shows, changes or (with none) hides the subtitle.
    void setSubtitle(const std::optional<QString>& subtitle);
    QLabel* subtitleLabel() const { return subtitle_; }

  private:
    QLabel* subtitle_;
    QVBoxLayout* content_;
};

// A title with an optional wrapping subtitle on the left and `content` at the trailing end.
class SettingsRow final : public QWidget {
  public:
    SettingsRow(const QString& title, const std::optional<QString>& subtitle, QWidget* content,
                QWidget* parent = nullptr);
    void setTitle(const QString& title);
    void setSubtitle(const std::optional<QString>& subtitle);
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    static constexpr int kContentSpacing = 20;

    QBoxLayout* layout_;
    QLabel* title_;
    QLabel* subtitle_;
    QWidget* content_;
};

// Widgets side by side in equal shares, one below the other where a share is too narrow for
// the texts that cannot wrap (a larger font).
class StackingRow final : public QWidget {
  public:
    explicit StackingRow(int spacing, QWidget* parent = nullptr);
    void addWidget(QWidget* widget);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QBoxLayout* layout_;
};

// A short status in a tinted capsule.
class StatusPill final : public QLabel {
  public:
    StatusPill(const QString& text, const QColor& color, QWidget* parent = nullptr);
    void setStatus(const QString& text, const QColor& color);
    QColor color() const { return color_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_;
};

// A symbol, a bold value and a caption title in a tile.
class MetricTile final : public RoundedPanel {
  public:
    MetricTile(const QString& title, const QString& value, SymbolName icon,
               QWidget* parent = nullptr);
    QString value() const { return value_->text(); }
    const ElidedTextLabel& valueLabel() const { return *value_; }
    void setValue(const QString& value);

  private:
    ElidedTextLabel* value_;
};

// A large symbol with a title and a description, centred in the space offered.
class EmptyStateView final : public QWidget {
  public:
    EmptyStateView(const QString& title, SymbolName systemImage, const QString& description,
                   QWidget* parent = nullptr);
    QString title() const { return title_->text(); }
    QString description() const { return description_->text(); }
    SymbolName systemImage() const { return systemImage_; }

  private:
    QLabel* title_;
    QLabel* description_;
    SymbolName systemImage_;
};

// A permission with its state; while not granted it offers "Grant Access".
class PermissionRow final : public RoundedPanel {
  public:
    PermissionRow(const QString& title, const QString& description, SymbolName systemImage,
                  bool isGranted, std::function<void()> action, QWidget* parent = nullptr);
    void setGranted(bool granted);
    bool isGranted() const { return granted_; }
    QPushButton* grantButton() const { return grant_; }
    QLabel* checkMark() const { return check_; }
    QLabel* symbol() const { return symbol_; }

  private:
    SymbolName systemImage_;
    bool granted_;
    QLabel* symbol_;
    QLabel* check_;
    QPushButton* grant_;
};

}  // namespace dovren
