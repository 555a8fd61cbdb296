/*
 * Shows a summary of settings, permissions, model state and update status, and keeps it current.
 * The constructor builds the tiles with empty values, subscribes to each source and then calls
 * refresh, which reads all the sources again and fills in the texts and symbols. The widgets hold
 * no state of their own that feeds back into the program; the update button only asks the update
 * manager for a check, whose outcome arrives through its status message.
 */
#include "windows/OverviewPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/UpdateManager.h"
#include "platform/Accessibility.h"
#include "windows/DictationLogic.h"
#include "windows/NoticesSection.h"
#include "windows/PageTexts.h"
#include "windows/SettingsBlocks.h"
#include "windows/SpeechModelControl.h"
#include "windows/SymbolIcons.h"

namespace dovren {

OverviewPage::OverviewPage(SettingsContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    const auto frame = makePageFrame(this);
    frame.layout->addWidget(
        pageHeader(QStringLiteral("Overview"),
                   QStringLiteral("Model readiness and update status at a glance.")));
    frame.layout->addWidget(new NoticesSection(context_.appState));

    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // The three metric tiles start with an empty value, which refresh fills in; the icon and title
    // stay fixed.
    modeTile_ = new MetricTile(QStringLiteral("Mode"), QString(), "text.badge.checkmark");
    modeTile_->setObjectName(QStringLiteral("modeTile"));
    languageTile_ = new MetricTile(QStringLiteral("Language"), QString(), "character.textbox");
    languageTile_->setObjectName(QStringLiteral("languageTile"));
    modelTile_ = new MetricTile(QStringLiteral("Model"), QString(), "cpu");
    modelTile_->setObjectName(QStringLiteral("modelTile"));
    tiles->addWidget(modeTile_, 1);
    tiles->addWidget(languageTile_, 1);
    tiles->addWidget(modelTile_, 1);
    frame.layout->addLayout(tiles);

    auto* status = new SettingsSection(QStringLiteral("System Status"),
                                       QStringLiteral("Permissions and model readiness"));
    auto* statusRow = new StackingRow(12);
    // The last argument is the stem of the object names: "microphone" gives "microphoneTile" for
    // the panel and "microphoneDetail" for its text.
    microphone_ = addStatusTile(statusRow, QStringLiteral("Microphone"), "mic.fill", "microphone");
    accessibility_ =
        addStatusTile(statusRow, QStringLiteral("Accessibility"), "accessibility", "accessibility");
    model_ = addStatusTile(statusRow, QStringLiteral("AI Model"), "waveform", "model");
    status->contentLayout()->addWidget(statusRow);
    frame.layout->addWidget(status);

    updatesSection_ = new SettingsSection(QStringLiteral("Updates"), std::nullopt);
    // Read once, as version and build do not change while the page exists. Without a version the
    // section keeps no subtitle.
    if (const auto version = overviewVersionLine(context_.updates.currentVersion(),
                                                 context_.updates.currentBuild())) {
        updatesSection_->setSubtitle(QString::fromStdString(*version));
    }
    auto* updateRow = new QHBoxLayout;
    // Takes the stretch of the row, so a long status message wraps beside the button.
    statusMessage_ = makeWrappingLabel(QString(), TextStyle::body, TextTone::secondary);
    statusMessage_->setObjectName(QStringLiteral("updateStatus"));
    updateRow->addWidget(statusMessage_, 1);
    auto* check = new QPushButton(QStringLiteral("Check for Updates"));
    check->setObjectName(QStringLiteral("checkForUpdates"));
    connect(check, &QPushButton::clicked, this, [this] { context_.updates.checkForUpdates(); });
    // A build without a feed offers no check: it could only fail.
    check->setVisible(context_.updates.hasUpdateFeed());
    updateRow->addWidget(check);
    updatesSection_->contentLayout()->addLayout(updateRow);
    frame.layout->addWidget(updatesSection_);
    frame.layout->addStretch(1);

    // The sources publish values of different types, so the handler is generic and ignores its
    // argument. It relies on refresh reading the sources itself, which means that a new source
    // needs both a subscription here and a line in refresh.
    const auto redraw = [this](const auto&) { refresh(); };
    subscriptions_.push_back(context_.appState.settings.onChange(redraw));
    subscriptions_.push_back(context_.appState.hasMicrophonePermission.onChange(redraw));
    subscriptions_.push_back(context_.appState.hasAccessibilityPermission.onChange(redraw));
    // The model reports a change without a value, so it needs a handler that takes no argument.
    subscriptions_.push_back(context_.model.onModelChange([this] { refresh(); }));
    subscriptions_.push_back(context_.updates.statusMessage.onChange(redraw));
    // Fills the tiles for the first time; the widgets they were given so far are blank.
    refresh();
}

// Builds one tile and returns the parts that change later. The symbol has no picture until
// setStatus runs, so each tile made here must also be handled in refresh. The panel and labels
// belong to their Qt parents; the returned struct only points to them.
OverviewPage::StatusTile OverviewPage::addStatusTile(StackingRow* row, const QString& title,
                                                     SymbolName icon, const char* name) {
    auto* tile = new RoundedPanel;
    tile->setObjectName(QString::fromLatin1(name) + QStringLiteral("Tile"));
    tile->setFill(
        [](const QPalette& palette) { return withAlpha(palette.color(QPalette::Window), 0.55); });
    // Equal shares of the row, whatever the length of the detail text.
    tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto* symbol = new QLabel;
    // A fixed size holds the symbol's place while it is still empty, so the heading does not move.
    symbol->setFixedSize(20, 20);
    layout->addWidget(symbol);
    auto* heading = makeLabel(title, TextStyle::subheadline);
    QFont font = heading->font();
    font.setWeight(QFont::DemiBold);
    heading->setFont(font);
    layout->addWidget(heading);
    auto* detail = makeWrappingLabel(QString(), TextStyle::caption, TextTone::secondary);
    detail->setObjectName(QString::fromLatin1(name) + QStringLiteral("Detail"));
    layout->addWidget(detail);
    row->addWidget(tile);
    // Both tints are drawn once here, green for good and orange for attention, so a status change
    // only swaps pixmaps.
    return {symbol, detail, tintedSymbol(icon, 20, systemColor(SystemColor::green)),
            tintedSymbol(icon, 20, systemColor(SystemColor::orange))};
}

void OverviewPage::setStatus(StatusTile& tile, bool isOK, const QString& detail) {
    tile.detail->setText(detail);
    tile.symbol->setPixmap(isOK ? tile.ok : tile.attention);
    // Records the state on the label as a dynamic property, so it can be read by name without
    // comparing pixmaps.
    tile.symbol->setProperty("isOK", isOK);
}

// Redraws everything whichever source changed. That makes the order of the notifications
// irrelevant, because each call starts from the current values.
void OverviewPage::refresh() {
    const auto& settings = context_.appState.settings.get();
    modeTile_->setValue(qs(modeTitle(settings.transcriptionMode)));
    languageTile_->setValue(QString::fromStdString(languageSummary(settings)));
    modelTile_->setValue(QString::fromStdString(settings.whisperModel));

    const QString required = QStringLiteral("Permission required");
    const bool microphone = context_.appState.hasMicrophonePermission.get();
    setStatus(microphone_, microphone, microphone ? QStringLiteral("Active") : required);
    const bool accessibility = context_.appState.hasAccessibilityPermission.get();
    // Without the accessibility bus the hotkeys still work and text is pasted instead.
    setStatus(accessibility_, accessibility,
              accessibility ? QStringLiteral("Active") : qs(platform::kNoAccessibilityBusMessage));
    // Loading and ready are two separate flags; modelStatus turns them into one text and one
    // readiness value for the tile.
    const auto status = modelStatus(context_.model.isModelLoading(), context_.model.isModelReady());
    setStatus(model_, status.isReady, qs(status.text));

    statusMessage_->setText(QString::fromStdString(context_.updates.statusMessage.get()));
}

}  // namespace dovren
