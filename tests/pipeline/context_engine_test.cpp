/*
 * Checks how ContextEngine turns the spoken text, the earlier segments and the current application
 * into one context record, and how it formats text by application category. A getContext call also
 * feeds the session state: history, entities and keyword counts per domain pile up from call to
 * call, and the counts weigh on later domain choices. Several tests therefore depend on the order
 * of their calls. startSession clears that state, and so does endSession when it names the current
 * session. Entities come from a fake language service handed to the engine.
 */
#include <gtest/gtest.h>

#include "fakes/FakeNaturalLanguage.h"
#include "pipeline/ContextEngine.h"

namespace dovren {
namespace {

using Domain = DomainContext::Domain;
using DocumentType = DocumentContext::DocumentType;

std::vector<TranscriptionSegment> segments(std::initializer_list<const char*> texts) {
    std::vector<TranscriptionSegment> list;
    for (const char* text : texts) {
        list.emplace_back(text, true);
    }
    return list;
}

class ContextEngineTest : public testing::Test {
  protected:
    // History comes before the application here, while getContext takes the application first.
    // Both are moved on, as the helper owns its copies.
    EnhancementContext context(const std::string& text,
                               std::vector<TranscriptionSegment> history = {},
                               std::optional<AppContext> app = std::nullopt) {
        return engine.getContext(text, std::move(app), std::move(history)).result();
    }
    std::string formatted(const std::string& text, AppCategory category,
                          std::string bundleId = "org.example.app") {
        return engine.formatForContext(text, AppContext{std::move(bundleId), "Example", category})
            .result();
    }

    // The engine is built from this object, so it must be declared first: members are constructed
    // in declaration order and destroyed in reverse, which keeps the fake alive as long as the
    // engine.
    fakes::FakeNaturalLanguage language;
    ContextEngine engine{language};
};

TEST_F(ContextEngineTest, FreshEngineHasNoSessionState) {
    const auto state = engine.sessionState();
    EXPECT_FALSE(state.currentSessionId);
    EXPECT_TRUE(state.sessionHistory.empty());
    EXPECT_TRUE(state.detectedEntities.empty());
    EXPECT_TRUE(state.domainKeywordCounts.empty());
}

TEST(ContextEngineKeywordsTest, EveryDomainButGeneralHasItsKeywordSet) {
    const auto& keywords = ContextEngine::domainKeywords();
    // general has no keywords of its own, because it is the answer when no single domain leads.
    // keywords.at(Domain::general) would throw.
    EXPECT_FALSE(keywords.contains(Domain::general));
    // The sizes pin the tables, so a keyword added to or removed from a domain must be matched
    // here.
    const std::map<Domain, std::size_t> sizes = {
        {Domain::technology, 15}, {Domain::programming, 25}, {Domain::medical, 15},
        {Domain::legal, 17},      {Domain::scientific, 15},  {Domain::business, 17},
        {Domain::creative, 15},   {Domain::casual, 19}};
    for (const auto& [domain, size] : sizes) {
        EXPECT_EQ(keywords.at(domain).size(), size) << toString(domain);
    }
    const auto& technology = keywords.at(Domain::technology);
    EXPECT_NE(std::find(technology.begin(), technology.end(), "API"), technology.end());
}

TEST(ContextEngineRecordsTest, RawValuesRoundTrip) {
    for (Domain domain : DomainContext::allDomains) {
        EXPECT_EQ(domainFromString(toString(domain)), domain);
    }
    // Raw values are matched with their letter case: "Legal" is not "legal", and an unknown value
    // gives nullopt instead of a default.
    EXPECT_EQ(domainFromString("Legal"), std::nullopt);
    EXPECT_EQ(documentTypeFromString("chat"), DocumentType::chat);
    EXPECT_EQ(documentTypeFromString("spreadsheet"), std::nullopt);
}

TEST_F(ContextEngineTest, OnlyTheCurrentSessionsEndClearsTheState) {
    const auto session = core::Uuid::random();
    engine.startSession(session).result();
    // The text gives two technology hits, "API" and "server". The history segment supplies the
    // entity and the session history; the text itself is not added to that history.
    context("the API server", segments({"Alice spoke"}));
    EXPECT_EQ(engine.sessionState().currentSessionId, session);

    // A random id stands for a session other than the current one, and the four checks below show
    // that ending it leaves every part of the state alone.
    engine.endSession(core::Uuid::random()).result();
    auto state = engine.sessionState();
    EXPECT_EQ(state.currentSessionId, session);
    EXPECT_EQ(state.sessionHistory, std::vector<std::string>{"Alice spoke"});
    EXPECT_EQ(state.detectedEntities, std::set<std::string>{"Alice"});
    EXPECT_EQ(state.domainKeywordCounts.at(Domain::technology), 2);

    engine.endSession(session).result();
    state = engine.sessionState();
    EXPECT_FALSE(state.currentSessionId);
    EXPECT_TRUE(state.sessionHistory.empty());
    EXPECT_TRUE(state.detectedEntities.empty());
    EXPECT_TRUE(state.domainKeywordCounts.empty());
}

TEST_F(ContextEngineTest, StartSessionResetsWhateverCameBefore) {
    // State builds up even when no session was started, so startSession has to clear it, or the
    // first session would begin with foreign entities and counts.
    context("the API server", segments({"Alice spoke"}));
    engine.startSession(core::Uuid::random()).result();
    const auto state = engine.sessionState();
    EXPECT_TRUE(state.detectedEntities.empty());
    EXPECT_TRUE(state.domainKeywordCounts.empty());
}

TEST_F(ContextEngineTest, ConversationOfTheLastTenSegmentsButHistoryOfAll) {
    const auto history =
        segments({"merge one", "merge two", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"});
    const auto result = context("nothing here", history);
    const auto& recent = result.conversationContext.recentSegments;
    // 12 segments less the last 10 leaves the first two out, so the recent list opens with "c",
    // while the session history keeps all 12.
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), "c");
    EXPECT_EQ(recent.back(), "l");
    EXPECT_EQ(engine.sessionState().sessionHistory.size(), 12u);
    // The first two segments are outside the recent ten but still feed the domain.
    EXPECT_EQ(result.domainContext.primaryDomain, Domain::programming);
}

TEST_F(ContextEngineTest, ConversationCountsWordsAndGathersEntities) {
    const auto result = context("", segments({"Alice met Bob", "we saw Paris today"}));
    const auto& conversation = result.conversationContext;
    EXPECT_EQ(conversation.totalWords, 7);
    // The average is a whole number: 3 + 4 = 7 words over 2 segments gives 3, with the rest cut
    // off.
    EXPECT_EQ(conversation.averageSegmentLength, 3);
    EXPECT_EQ(conversation.mentionedEntities, (std::vector<std::string>{"Alice", "Bob", "Paris"}));
    // "alice", "paris" and "today" occur once each, and the tie goes to the first of them. The
    // topic comes back in lower case although the entity keeps its capital.
    EXPECT_EQ(conversation.dominantTopic, "alice");

    // With no segments there is nothing to divide by, so the average must be 0 and the topic
    // absent. Entities are left unchecked here, since the engine still holds those of the call
    // above.
    const auto empty = context("", {});
    EXPECT_EQ(empty.conversationContext.totalWords, 0);
    EXPECT_EQ(empty.conversationContext.averageSegmentLength, 0);
    EXPECT_FALSE(empty.conversationContext.dominantTopic);
    EXPECT_TRUE(empty.conversationContext.recentSegments.empty());
}

TEST_F(ContextEngineTest, EntitiesStopAtTwoHundredAndAtMostTwentyAreMentioned) {
    std::vector<TranscriptionSegment> many;
    for (int i = 0; i < 205; ++i) {
        many.emplace_back("Name" + std::to_string(1000 + i), true);
    }
    // The segments arrive ten at a time, as the last ten of a growing list.
    for (std::size_t end = 10; end <= many.size(); end += 10) {
        // end runs from 10 to 200, so these 20 calls bring in exactly 200 names, Name1000 to
        // Name1199, and fill the set to its limit.
        context("", std::vector<TranscriptionSegment>(many.begin(), many.begin() + end));
    }
    // The last ten segments are now Name1195 to Name1204. Five are known and five are new, and the
    // new ones must be turned away.
    context("", std::vector<TranscriptionSegment>(many.begin(), many.end()));
    EXPECT_EQ(engine.sessionState().detectedEntities.size(), 200u);
    const auto result = context("", segments({"Zebra"}));
    EXPECT_EQ(engine.sessionState().detectedEntities.size(), 200u);
    EXPECT_FALSE(engine.sessionState().detectedEntities.contains("Zebra"));
    // The only segment of this call names Zebra, yet 20 entities are mentioned: they come from the
    // session's set, not from this call alone.
    EXPECT_EQ(result.conversationContext.mentionedEntities.size(), 20u);
}

TEST(ContextEngineTopicTest, MostFrequentContentWord) {
    // Punctuation is stripped and case ignored, so the three spellings count as one word.
    EXPECT_EQ(ContextEngine::detectTopic("Servers, servers and more servers!"), "servers");
    EXPECT_EQ(ContextEngine::detectTopic("the and it is"), std::nullopt);
    EXPECT_EQ(ContextEngine::detectTopic("code"), "code");
    // Word length decides: "code" with four letters can be a topic, "api" with three cannot.
    EXPECT_EQ(ContextEngine::detectTopic("api"), std::nullopt);
    // Both words occur twice, and the one that appears first wins.
    EXPECT_EQ(ContextEngine::detectTopic("alpha beta beta alpha"), "alpha");
}

TEST_F(ContextEngineTest, DomainWeighsThisCallAndHalfOfTheSessionsEarlierHits) {
    auto first = context("the API server uses a database");
    EXPECT_EQ(first.domainContext.primaryDomain, Domain::technology);
    EXPECT_FLOAT_EQ(first.domainContext.confidence, 1.0f);

    auto second = context("merge the branch");
    EXPECT_EQ(second.domainContext.primaryDomain, Domain::programming);
    // Programming has 2 hits in this call plus half of its session count, which already includes
    // them: 2 + 1 = 3. Technology has no hit now and brings half of its earlier 3, so 1.5. The
    // confidence is the winner's share, 3 / (3 + 1.5).
    EXPECT_NEAR(second.domainContext.confidence, 3.0f / 4.5f, 1e-5);
    EXPECT_EQ(engine.sessionState().domainKeywordCounts.at(Domain::technology), 3);
    EXPECT_EQ(engine.sessionState().domainKeywordCounts.at(Domain::programming), 2);
}

TEST_F(ContextEngineTest, NoHitsOrATieForTheTopGiveGeneral) {
    // This call leaves no keyword counts behind, which the tie below relies on: an earlier hit in
    // either domain would tip it.
    auto none = context("lovely walk in the park");
    EXPECT_EQ(none.domainContext.primaryDomain, Domain::general);
    EXPECT_FLOAT_EQ(none.domainContext.confidence, 1.0f);
    EXPECT_TRUE(none.domainContext.suggestedVocabulary.empty());

    auto tie = context("server and function");
    EXPECT_EQ(tie.domainContext.primaryDomain, Domain::general);
    // One hit each gives both domains the same weight, so the leading share is one half. general
    // is reported with that share, not with the 1.0 of a text without hits.
    EXPECT_FLOAT_EQ(tie.domainContext.confidence, 0.5f);
}

TEST_F(ContextEngineTest, PunctuationStaysOnDomainWords) {
    const auto result = context("server, database,");
    EXPECT_EQ(result.domainContext.primaryDomain, Domain::general);
    // Words are split at blanks and keep their punctuation, so "server," does not match the
    // keyword "server". The keyword list still carries such words, as it is filled from the text
    // and not from the hits.
    EXPECT_EQ(result.domainContext.keywords, (std::vector<std::string>{"server,", "database,"}));
}

TEST_F(ContextEngineTest, KeywordsAndSuggestedVocabularyAreCapped) {
    const auto result = context(
        "function variable class method array object loop return import export async await "
        "promise callback module");
    EXPECT_EQ(result.domainContext.primaryDomain, Domain::programming);
    // The text has 15 words that could be listed and the first 10 are kept, in text order. The
    // domain has 25 keywords, more than the 20 that may be suggested.
    EXPECT_EQ(result.domainContext.keywords.size(), 10u);
    EXPECT_EQ(result.domainContext.keywords.front(), "function");
    EXPECT_EQ(result.domainContext.suggestedVocabulary.size(), 20u);
}

TEST(ContextEngineDocumentTest, DocumentTypeFollowsTheApplication) {
    EXPECT_FALSE(ContextEngine::buildDocumentContext(std::nullopt));
    // The category decides the type, except that a text editor is split further by its bundle id:
    // the ids with "sublimetext" and "vscode" give code, while the Xcode id gives document. Notes
    // have no type of their own and come out as unknown.
    const struct {
        const char* bundleId;
        AppCategory category;
        DocumentType type;
    } cases[] = {
        {"com.sublimetext.4", AppCategory::textEditor, DocumentType::code},
        {"com.microsoft.vscode", AppCategory::textEditor, DocumentType::code},
        {"com.apple.Xcode", AppCategory::textEditor, DocumentType::document},
        {"org.gnome.Terminal", AppCategory::terminal, DocumentType::terminal},
        {"org.mozilla.thunderbird", AppCategory::email, DocumentType::email},
        {"org.telegram.desktop", AppCategory::messaging, DocumentType::chat},
        {"org.gnome.Notes", AppCategory::notes, DocumentType::unknown},
        {"org.example.app", AppCategory::unknown, DocumentType::unknown},
    };
    for (const auto& c : cases) {
        const auto document =
            ContextEngine::buildDocumentContext(AppContext{c.bundleId, "App", c.category});
        ASSERT_TRUE(document) << c.bundleId;
        EXPECT_EQ(document->documentType, c.type) << c.bundleId;
        // The application record holds neither text nor cursor, so these fields stay at their
        // empty values.
        EXPECT_TRUE(document->recentText.empty());
        EXPECT_EQ(document->cursorPosition, DocumentContext::CursorPosition::unknown);
        EXPECT_FALSE(document->selectedText);
    }
}

TEST_F(ContextEngineTest, ContextCarriesTheApplicationAndItsDocument) {
    const auto result =
        context("hello", {}, AppContext{"org.gnome.Terminal", "Terminal", AppCategory::terminal});
    ASSERT_TRUE(result.appContext);
    EXPECT_EQ(result.appContext->appCategory, AppCategory::terminal);
    ASSERT_TRUE(result.documentContext);
    EXPECT_EQ(result.documentContext->documentType, DocumentType::terminal);
    EXPECT_FALSE(context("hello").documentContext);
}

TEST_F(ContextEngineTest, FormatForContextByCategory) {
    // Editor text loses "comment" or "add comment" for "//". Browser text after "go to" is joined
    // without blanks and gets ".com" if it has no dot: "example dot com" becomes
    // "exampledotcom.com", while "news.site" stays. Terminal text is lowered, loses its end mark
    // and has its first word mapped to a command. Email gets a capital and a full stop unless it
    // ends in a mark such as ";" or ":", so empty text becomes ".". Messaging drops a final full
    // stop when it is the only one.
    const struct {
        AppCategory category;
        const char* input;
        const char* expected;
    } cases[] = {
        {AppCategory::textEditor, "add comment fix this", "// fix this"},
        {AppCategory::textEditor, "comment out the loop", "// out the loop"},
        {AppCategory::textEditor, "leave this", "leave this"},
        {AppCategory::browser, "go to example dot com", "exampledotcom.com"},
        {AppCategory::browser, "Go to news.site", "news.site"},
        {AppCategory::browser, "search cats", "search cats"},
        {AppCategory::terminal, "List the files.", "ls the files"},
        {AppCategory::terminal, "Delete temp", "rm temp"},
        {AppCategory::terminal, "Hello There!", "hello there"},
        {AppCategory::email, "see you soon", "See you soon."},
        {AppCategory::email, "", "."},
        {AppCategory::email, "meet me at noon;", "Meet me at noon;"},
        {AppCategory::email, "the agenda:", "The agenda:"},
        {AppCategory::messaging, "on my way.", "on my way"},
        {AppCategory::messaging, "Done. On my way.", "Done. On my way."},
        {AppCategory::notes, "élan vital", "Élan vital"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatted(c.input, c.category), c.expected) << c.input;
    }
}

TEST(ContextEngineSuggestionsTest, VocabularyThenEntities) {
    DomainContext domain;
    domain.suggestedVocabulary = {"patient", "doctor"};
    ConversationContext conversation;
    conversation.mentionedEntities = {"Alice"};
    const EnhancementContext context(std::nullopt, std::nullopt, conversation, domain);
    // The order matters: the domain's words come first and the mentioned entities follow, each
    // group in its own order.
    EXPECT_EQ(ContextEngine::getVocabularySuggestions(context),
              (std::vector<std::string>{"patient", "doctor", "Alice"}));
}

}  // namespace
}  // namespace dovren
