/*
 * Pins down the rules by which dictionary words and snippets are edited, on plain vectors and
 * without any window. The edit functions change the vector passed in and return whether they did,
 * so a refused edit can be told by the result alone. Snippets are built first with
 * makeEditedSnippet, then added or replaced, and an id ties an edit to its original.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/VocabularyLogic.h"

using namespace dovren;

TEST(DictionaryEditTest, AddKeepsTextAsTypedAndRefusesBlanksAndDuplicates) {
    std::vector<std::string> dictionary = {"Kubernetes"};
    struct Case {
        std::string word;
        bool added;
    };
    const std::vector<Case> cases = {
        {"kubernetes", true},   // differs in case only
        {"Kubernetes", false},  // exact duplicate
        {"  Dovren ", true},    // blanks kept
        {"", false},            // empty
        {"   ", false},         // blanks only
        {"\t\n", false},        // white space only
        {"\u00a0", false},      // no-break space only
    };
    // The cases run in order on the same dictionary, so "kubernetes" is added beside "Kubernetes"
    // before the exact repeat is refused; of seven words two are added, giving three entries.
    for (const auto& c : cases) {
        EXPECT_EQ(addDictionaryWord(dictionary, c.word), c.added) << "'" << c.word << "'";
    }
    EXPECT_EQ(dictionary, (std::vector<std::string>{"Kubernetes", "kubernetes", "  Dovren "}));
}

TEST(DictionaryEditTest, RemoveTakesEveryEqualEntry) {
    std::vector<std::string> dictionary = {"a", "b", "a", "c"};
    EXPECT_TRUE(removeDictionaryWord(dictionary, "a"));
    EXPECT_EQ(dictionary, (std::vector<std::string>{"b", "c"}));
    EXPECT_FALSE(removeDictionaryWord(dictionary, "A"));
}

TEST(SnippetEditTest, SaveNeedsVisibleTriggerAndAnyContent) {
    EXPECT_FALSE(canSaveSnippet("", "x"));
    EXPECT_FALSE(canSaveSnippet("x", ""));
    EXPECT_FALSE(canSaveSnippet("  ", "x"));
    // The two fields have different rules: content may be blanks only, a trigger may not.
    EXPECT_TRUE(canSaveSnippet("sig", " "));
    EXPECT_TRUE(canSaveSnippet(" sig ", "Best, A."));
}

TEST(SnippetEditTest, AddReplaceDelete) {
    std::vector<Snippet> snippets;
    const auto first = makeEditedSnippet(std::nullopt, "sig", "Best regards", "");
    const auto second = makeEditedSnippet(std::nullopt, "sig", "Cheers", "short");
    EXPECT_NE(first.id, second.id);
    EXPECT_TRUE(addSnippet(snippets, first));
    EXPECT_TRUE(addSnippet(snippets, second));  // a repeated trigger is allowed
    EXPECT_FALSE(addSnippet(snippets, makeEditedSnippet(std::nullopt, " ", "x", "")));
    ASSERT_EQ(snippets.size(), 2u);

    // Passing the old snippet carries its id over, and replaceSnippet finds the entry by that id,
    // since trigger and description have both changed.
    const auto edited = makeEditedSnippet(first, "addr", "1 Main St", "home");
    EXPECT_EQ(edited.id, first.id);
    EXPECT_TRUE(replaceSnippet(snippets, edited));
    EXPECT_EQ(snippets[0], edited);  // same place
    EXPECT_EQ(snippets[1], second);
    EXPECT_FALSE(replaceSnippet(snippets, makeEditedSnippet(first, "  ", "x", "")));
    EXPECT_EQ(snippets[0], edited);

    EXPECT_TRUE(deleteSnippet(snippets, first.id));
    EXPECT_EQ(snippets, std::vector<Snippet>{second});
    // An edit of a snippet deleted meanwhile changes nothing.
    EXPECT_FALSE(replaceSnippet(snippets, edited));
    EXPECT_FALSE(deleteSnippet(snippets, first.id));
}
