/*
 * Drives the vocabulary page as a user would, by typing, clicking and pressing keys, and then
 * reads the settings and the visible rows. The page works on the app state of a
 * WindowsTestContext, and widgets are found by object name. Snippets pass through a separate
 * editor window, which the page opens for adding and for editing. Rows and editors can be replaced
 * after an edit, so the tests process events and look them up again.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "WindowsTestContext.h"
#include "windows/VocabularyPage.h"

using namespace dovren;
using namespace dovren::testing_support;

namespace {

// Reads the labels inside the row widgets, from top to bottom, so it reports what the list
// displays and not what is stored. Without a list the result is empty.
QStringList listedWords(QWidget* page) {
    QStringList words;
    auto* list = page->findChild<QListWidget*>(QStringLiteral("dictionaryList"));
    for (int i = 0; list && i < list->count(); ++i) {
        words << list->itemWidget(list->item(i))
                     ->findChild<QLabel*>(QStringLiteral("dictionaryWord"))
                     ->text();
    }
    return words;
}

// Sends the key with Control held, once the window is active, because shortcuts act only in an
// active window. A failed ASSERT leaves this helper alone, not the calling test.
void pressKeys(QWidget* window, Qt::Key key) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, key, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

SnippetEditorView* openEditor(QWidget* root) {
    return child<SnippetEditorView>(root, "snippetEditor");
}

}  // namespace

TEST(VocabularyPageTest, OpensOnTheDictionaryWithItsEmptyState) {
    WindowsTestContext test;
    VocabularyPage page(*test.appState);
    page.show();
    EXPECT_EQ(page.viewMode(), 0);
    EXPECT_TRUE(child<QPushButton>(&page, "customDictionaryTab")->isChecked());
    auto* empty = child<EmptyStateView>(&page, "emptyState");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->title(), "No custom words");
}

TEST(VocabularyPageTest, AddsWordsAsTypedAndRefusesBlanksAndDuplicates) {
    WindowsTestContext test;
    VocabularyPage page(*test.appState);
    page.show();
    auto* field = child<QLineEdit>(&page, "newWord");
    auto* add = child<QPushButton>(&page, "addWord");
    EXPECT_FALSE(add->isEnabled());

    // Blanks count as no word, so the button stays disabled; the blanks around " Kubernetes "
    // below are kept in the stored word.
    field->setText(QStringLiteral("   "));
    EXPECT_FALSE(add->isEnabled());
    field->setText(QStringLiteral(" Kubernetes "));
    click(add);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(test.stored().customDictionary, std::vector<std::string>{" Kubernetes "});

    field->setText(QStringLiteral(" Kubernetes "));
    click(add);
    EXPECT_EQ(field->text(), " Kubernetes ");  // a duplicate stays in the field
    EXPECT_EQ(test.settings().customDictionary.size(), 1u);
    field->setText(QStringLiteral("<b>kubectl</b>"));
    click(add);
    EXPECT_EQ(listedWords(&page), (QStringList{" Kubernetes ", "<b>kubectl</b>"}));
    // QLabel's default format guesses whether a text is markup and would show the last word in
    // bold, without what was typed around it, so each label must be set to plain text.
    for (auto* label : page.findChildren<QLabel*>(QStringLiteral("dictionaryWord"))) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
}

TEST(VocabularyPageTest, RemovingAWordRemovesEveryCopy) {
    DovrenaSettings settings;
    settings.customDictionary = {"twice", "other", "twice"};
    WindowsTestContext test(settings);
    VocabularyPage page(*test.appState);
    page.show();
    // One button for each entry, repeats included. The buttons are fetched before the click and
    // only buttons[0] is clicked, since the rows are looked up anew after the change.
    auto buttons = page.findChildren<QToolButton*>(QStringLiteral("removeWord"));
    ASSERT_EQ(buttons.size(), 3);
    ASSERT_EQ(buttons[0]->property("word").toString(), "twice");
    buttons[0]->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(test.stored().customDictionary, std::vector<std::string>{"other"});
    EXPECT_EQ(listedWords(&page), QStringList{"other"});
    auto* list = child<QListWidget>(&page, "dictionaryList");
    // The remaining row is reached through the list again, and removing its word brings the empty
    // state back.
    list->itemWidget(list->item(0))->findChild<QToolButton*>()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(test.stored().customDictionary.empty());
    EXPECT_TRUE(child<EmptyStateView>(&page, "emptyState")->isVisible());
}

TEST(VocabularyPageTest, SnippetsAreAddedEditedAndDeleted) {
    WindowsTestContext test;
    VocabularyPage page(*test.appState);
    page.show();
    click(child(&page, "voiceSnippetsTab"));
    EXPECT_EQ(page.viewMode(), 1);

    click(child(&page, "addSnippet"));
    auto* editor = openEditor(&page);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "New Snippet");
    auto* save = child<QPushButton>(editor, "saveSnippet");
    EXPECT_FALSE(save->isEnabled());
    // Trigger and content both have to be acceptable: content "x" alone does not enable saving
    // while the trigger is two blanks.
    child<QLineEdit>(editor, "snippetTriggerField")->setText(QStringLiteral("  "));
    child<QPlainTextEdit>(editor, "snippetContentField")->setPlainText(QStringLiteral("x"));
    EXPECT_FALSE(save->isEnabled());  // a blank trigger is refused
    child<QLineEdit>(editor, "snippetTriggerField")->setText(QStringLiteral("my sig"));
    child<QPlainTextEdit>(editor, "snippetContentField")->setPlainText(QStringLiteral("Best,\nA"));
    EXPECT_TRUE(save->isEnabled());
    click(save);
    QCoreApplication::processEvents();
    ASSERT_EQ(test.stored().snippets.size(), 1u);
    // Kept as a copy, so that the id can be compared after the edit.
    const Snippet first = test.stored().snippets[0];
    EXPECT_EQ(first.trigger, "my sig");
    EXPECT_EQ(first.content, "Best,\nA");
    EXPECT_EQ(first.description, "");

    click(child(&page, "addSnippet"));
    editor = openEditor(&page);
    child<QLineEdit>(editor, "snippetTriggerField")->setText(QStringLiteral("my sig"));
    child<QPlainTextEdit>(editor, "snippetContentField")->setPlainText(QStringLiteral("Cheers"));
    pressKeys(editor, Qt::Key_Return);
    ASSERT_EQ(test.stored().snippets.size(), 2u);  // the same trigger twice is allowed

    // The first button belongs to the older "my sig"; the edit has to keep its place and id and
    // change only what was typed, here the description.
    page.findChildren<QToolButton*>(QStringLiteral("editSnippet")).first()->click();
    editor = openEditor(&page);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Edit Snippet");
    EXPECT_EQ(child<QLineEdit>(editor, "snippetTriggerField")->text(), "my sig");
    child<QLineEdit>(editor, "snippetDescriptionField")->setText(QStringLiteral("mail"));
    click(child(editor, "saveSnippet"));
    QCoreApplication::processEvents();
    ASSERT_EQ(test.stored().snippets.size(), 2u);
    EXPECT_EQ(test.stored().snippets[0].id, first.id);
    EXPECT_EQ(test.stored().snippets[0].description, "mail");

    // The edited snippet goes and "Cheers" remains, which shows that the row clicked is the one
    // deleted, though both triggers are equal.
    page.findChildren<QToolButton*>(QStringLiteral("deleteSnippet")).first()->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(test.stored().snippets.size(), 1u);
    EXPECT_EQ(test.stored().snippets[0].content, "Cheers");
}

// Filled fields still say what they hold: each has a label of its own, tied to it.
TEST(VocabularyPageTest, EverySnippetFieldIsLabelled) {
    WindowsTestContext test;
    VocabularyPage page(*test.appState);
    page.show();
    click(child(&page, "voiceSnippetsTab"));
    click(child(&page, "addSnippet"));
    auto* editor = openEditor(&page);
    ASSERT_NE(editor, nullptr);
    child<QLineEdit>(editor, "snippetTriggerField")->setText(QStringLiteral("my sig"));
    child<QPlainTextEdit>(editor, "snippetContentField")->setPlainText(QStringLiteral("Best"));
    child<QLineEdit>(editor, "snippetDescriptionField")->setText(QStringLiteral("mail"));
    const std::pair<const char*, const char*> fields[] = {
        {"snippetTriggerField", "Trigger phrase (what you say)"},
        {"snippetContentField", "Content (what gets inserted)"},
        {"snippetDescriptionField", "Description (optional)"},
    };
    for (const auto& [name, label] : fields) {
        QWidget* field = child(editor, name);
        const auto labels = editor->findChildren<QLabel*>();
        // The label is found through its buddy, the field it is tied to, so a label merely placed
        // beside the field does not count.
        const auto tied = std::find_if(labels.begin(), labels.end(), [&](QLabel* candidate) {
            return candidate->buddy() == field;
        });
        ASSERT_NE(tied, labels.end()) << name;
        EXPECT_EQ((*tied)->text(), label);
        EXPECT_TRUE((*tied)->isVisible()) << name;
    }
    editor->reject();
}

TEST(VocabularyPageTest, CancelSavesNothing) {
    WindowsTestContext test;
    VocabularyPage page(*test.appState);
    page.show();
    click(child(&page, "voiceSnippetsTab"));
    click(child(&page, "addSnippet"));
    auto* editor = openEditor(&page);
    child<QLineEdit>(editor, "snippetTriggerField")->setText(QStringLiteral("t"));
    child<QPlainTextEdit>(editor, "snippetContentField")->setPlainText(QStringLiteral("c"));
    // Both fields are filled, so the snippet could be saved, and still nothing may reach the
    // settings.
    pressKeys(editor, Qt::Key_Escape);
    EXPECT_TRUE(test.settings().snippets.empty());
}
