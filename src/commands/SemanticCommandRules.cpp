/*
 * Turns a whole utterance into a voice command by trying an ordered table of patterns, each of
 * which must match the entire text. The patterns are written with named fragments, which are
 * expanded and compiled once, on first use, and then shared by later calls. parseSemanticCommand
 * walks the compiled rules and hands a match to commandOf, which builds the argument from the
 * capture groups. It may also decline, and then the search goes on with the next rule. The order
 * of the rules and of the fragments is therefore part of the behaviour: moving a row can change
 * what an utterance means.
 */
#include "commands/SemanticCommandRules.h"

#include <algorithm>
#include <vector>

#include "commands/CommandTables.h"
#include "commands/CommandText.h"
#include "commands/SpokenLanguages.h"
#include "core/Regex.h"
#include "core/WordLists.h"

namespace dovren::commands {
namespace {

using enum VoiceCommandType;

// How a rule forms the command's argument from its capture groups.
enum class Argument {
    fixed,           // the rule's fixed argument, or none
    // A count that countValue rejects makes the rule not apply; the fixed argument stands in only
    // when no count was said at all.
    count,           // group 1 is a spoken count; without it the fixed argument
    removal,         // group 1 is a word to remove: "word|"
    replacement,     // group 1 "the word" (optional), group 2 the target, group 3 the replacement
    language,        // group 1 names a language, or qualifies one ("mexican spanish")
    spokenLanguage,  // group 1 the words of a language asked for by name, whatever they are
    text,            // group 1 as spoken
    // group 1 what a replacement would change (an aspect of the text's form, or all of it),
    // group 2 the form wanted: a request about form, never a word replacement
    formRequest,
    request,  // the whole utterance, as the instruction of an AI rewrite
};

// One row of the rule table. Group numbers count the capturing parentheses after expansion, and
// {word}, {count} and {language} each bring one of their own while the other fragments use (?:...)
// groups. Adding a capture to a shared fragment would shift the numbers that commandOf reads in
// every rule using it.
struct RuleSource {
    // The command the rule makes, except for formRequest rules, where formRequestOf picks the type
    // from the form that was asked for.
    VoiceCommandType type;
    // Written without anchors or closing courtesy words, which rules() adds. Alternatives may
    // stand at the top level because rules() wraps the whole pattern in a group.
    std::string_view pattern;  // whole-utterance pattern with {fragment} references
    Argument argument = Argument::fixed;
    // Serves as the argument itself for fixed and as the fallback for count, so "backspace"
    // without a number gives "1". Left out, the command carries no argument.
    std::optional<std::string_view> fixed = std::nullopt;
};

// Pieces of the rules, referenced as {name}; a fragment may reference those above it.
const std::pair<std::string_view, std::string_view> kFragments[] = {
    {"erase",
     "(?:erase|delete|remove|clear|scratch|strike|kill|cut|wipe|scrap|trash|drop|get rid of|"
     "take out|select and delete|clear out|wipe out)"},
    // One to three words a command names ("very", "hello world").
    {"word", "(\\S+(?: \\S+){0,2}?)"},
    {"det", "(?:the|this|that|my|our|these|those)"},
    {"mod",
     "(?:whole|entire|last|previous|above|selected|current|first|following|next|final|new|same|"
     "original|last few)"},
    {"noun",
     "(?:text|selection|selected text|sentences?|paragraphs?|message|email|e mail|mail|notes?|"
     "document|doc|draft|reply|response|passage|section|bit|part|thing|stuff|words?|content|"
     "writing|lines?|one|post|tweet|comment|letter|answer|wording|phrasing|language|tone|style|"
     "copy|description|summary|intro|introduction|conclusion|title|heading|header|name|phrase|"
     "list|items?|points?|story|essay|report|article|caption|bio|blurb)"},
    {"target",
     "(?:it|this|that|these|those|them|everything|all of (?:it|this|that)|"
     "(?:{det} )?(?:{mod} )?{noun}(?: (?:above|below|here|there))?|"
     "what i (?:just )?(?:wrote|said|typed|dictated))"},
    // What the words to erase are: the user's own ("the last five words i said").
    {"said", "(?: (?:that |which )?i (?:just )?(?:wrote|said|dictated|typed))?"},
    {"degree",
     "(?:(?:a lot|a bit|a little|a little bit|a touch|a tad|much|way|even|slightly|somewhat|far) "
     ")?"},
    // A spoken count: digits or any count word ("a couple of", "paanch", "a bunch of").
    {"count", "(\\d+|(?:a |the )?{countWord}(?: of)?)"},
    {"formalWord",
     "(?:formal|professional|businesslike|business like|polite|corporate|respectful|courteous|"
     "diplomatic|sophisticated)"},
    {"casualWord",
     "(?:casual|relaxed|friendly|friendlier|informal|laid back|chill|chilled|chilled out|"
     "conversational|lighter|lighthearted|light hearted|easygoing|easy going|chatty|playful|"
     "approachable|breezy|colloquial)"},
    {"stiffWord", "(?:formal|stiff|professional|serious|corporate|uptight|stuffy|rigid|robotic)"},
    {"formal",
     "{degree}(?:more )?(?:{formalWord}(?: (?:and )?{formalWord})*|"
     "less (?:casual|informal|relaxed|chatty))"},
    {"casual", "{degree}(?:more )?(?:{casualWord}(?: (?:and )?{casualWord})*|less {stiffWord})"},
    {"sounding", "(?:(?:sound|read|look|feel|seem|appear) )?"},
    {"rewrite",
     "(?:rewrite|write|rephrase|reword|redo|put|say|phrase|word|restate|recast|redraft|convert|"
     "turn)"},
    {"manner", "(?: (?:tone|way|style|register|manner|language|voice|english|fashion))?"},
    {"adopt", "(?:use|give it|give this|switch to|change to|adopt|go with|try|take) (?:a |an )?"},
    {"toneTo", "(?:change|switch|set|shift|make) (?:the )?tone (?:to|into) (?:something )?"},
    {"language", "(\\S+(?: \\S+){0,2}?)"},
    // What a formatting verb works on: a target, a preposition, or both ("turn this into",
    // "format as").
    {"object", "(?:{target} (?:(?:in ?to|as|in|to) )?|(?:in ?to|as|to) )"},
    {"bullets",
     "(?:bullet(?:ed)? (?:point )?list|bullet points?|bullets|list|numbered list|bullet form|"
     "list form|points)"},
    // What a request about form changes: an aspect of the text ("style", "tone", "font") or the
    // whole of it.
    {"formAspect",
     "(?:(?:writing |text |font |sentence )?(?:style|tone|font|typeface|tense|language|format|"
     "formatting|register|voice|wording|phrasing|case|layout|length|structure|mood|"
     "point of view|perspective|spelling|punctuation|capitali[sz]ation|font style|"
     "font weight)|(?:{formalWord}|{casualWord})(?: (?:tone|style|one|version|register))?)"},
    {"wholeText",
     "(?:everything|all|all of it|it all|it|this|that|"
     "(?:the |this |my )?(?:whole |entire )?(?:text|thing|message|email|document|draft|note))"},
    // Forms that no command makes: a request for one goes to the AI rewrite in the user's words.
    {"rewriteOnly",
     "(?:past|present|future)(?: tense)?|(?:first|second|third) person|"
     "(?:active|passive)(?: voice)?|(?:upper|lower|title|sentence) ?case|all caps|capitals|"
     "plain (?:english|language|text)|simpler? (?:english|language|words)|markdown|"
     "(?:table|poem|haiku|tweet|letter|email|story|script|question|questions|numbered steps)"},
    {"tail",
     "(?: (?:please|for me|now|here|again|then|too|instead|as well|quickly|a bit|a little|"
     "a little bit|slightly|real quick|right away))*"},
};

// In search order: the first rule that matches the whole text decides.
const RuleSource kRules[] = {
    // A request about the text's form in the words of a replacement ("change style to formal",
    // "swap casual for formal", "replace everything with a summary"), before the replacements.
    {improveGrammar,
     "(?:change|switch|set|turn|convert|make)(?: the| my| its| this| your)? "
     "({formAspect}|{wholeText}) (?:to|into|in ?to|as) (?:a |an |the |something )?(.+?)",
     Argument::formRequest},
    {improveGrammar,
     "(?:swap|switch|substitute|swap out|switch out)(?: the| my| its| this| your)? "
     "({formAspect}|{wholeText}) (?:for|with) (?:a |an |the |something )?(.+?)",
     Argument::formRequest},
    {improveGrammar,
     "replace(?: the| my| its| this| your)? ({formAspect}|{wholeText}) (?:with|by) "
     "(?:a |an |the |something )?(.+?)",
     Argument::formRequest},

    // Removing or replacing a named word, before the erase rules that share the verbs.
    {replaceWord,
     "(?:remove|delete|erase|scratch|cut|drop|kill|get rid of|take out) (?:the |that |this )?"
     "words? {word}(?: (?:from|in|out of) {target})?",
     Argument::removal},
    {replaceWord, "replace (the words? )?{word} (?:with|by) (?:the words? )?{word}",
     Argument::replacement},
    {replaceWord, "change (the words? )?{word} (?:to|into) (?:the words? )?{word}",
     Argument::replacement},
    {replaceWord,
     "(?:swap|substitute|swap out|switch out) (the words? )?{word} (?:for|with) "
     "(?:the words? )?{word}",
     Argument::replacement},

    {eraseAll,
     "{erase}(?: out)? (?:all|everything|it all|all of (?:it|this|that|the text|my text)|"
     "all (?:the |my |of the |this )?(?:text|words|writing|content|stuff)|"
     "(?:the |this |my )?(?:whole|entire) (?:thing|text|document|page|field|message|email|draft|"
     "note|lot)|(?:the )?(?:text|field|page|document|text box|box|input))"},
    {eraseAll,
     "start (?:over|again|fresh|from scratch|from the (?:top|beginning)|all over(?: again)?)|"
     "begin again|clean slate|wipe(?: (?:it|it all|it clean|everything|the slate clean|"
     "the whole thing|the page))?|scrap (?:it all|everything|all of it|the whole thing)"},
    {eraseLastSentence,
     "{erase}(?: (?:the|that|this|my))?(?: (?:last|previous|final|whole|entire|current))*"
     "(?: {count})? (?:sentences?|paragraphs?){said}"},
    {eraseLastWords,
     "{erase}(?: (?:the|my|that|this|those|these))?(?: (?:last|previous|final|past))?"
     "(?: {count})? words?{said}",
     Argument::count, "1"},
    {eraseLastWords, "{erase}(?: the)? (?:last|previous|final|past)(?: {count})?{said}",
     Argument::count, "1"},
    {eraseLastWords, "{erase} {count}", Argument::count},
    {eraseLastWords, "(?:press |hit )?back ?space(?: {count}(?: times)?)?", Argument::count, "1"},
    {eraseLastWords, "erase that", Argument::fixed, "5"},
    {eraseLastWords, "{erase} (?:that|this)(?: (?:last )?(?:bit|part|phrase|one))?",
     Argument::fixed, "3"},
    {eraseLastWords, "{erase}", Argument::fixed, "1"},

    {undo,
     "undo(?: (?:that|this|it|last|everything|(?:the|that|my) (?:last |latest |previous )?"
     "(?:one|change|edit|action|step|thing|command)(?: i (?:just )?(?:did|made))?|"
     "what i (?:just )?did|(?:that|the|my|this) (?:last|latest|previous) \\S+(?: \\S+)?))?|"
     "(?:revert|reverse|roll back)(?: (?:that|this|it|the last change|"
     "my last change|the change|that change|last change))?|go back(?: one step)?|"
     "(?:press |hit )?(?:control|ctrl|command|cmd) z"},
    {redo,
     "redo(?: (?:that|this|it|last|the last (?:one|change|edit|action|step|thing|command)|"
     "my last (?:change|edit)))?|go forward|(?:press |hit )?(?:control|ctrl) (?:y|shift z)|"
     "undo (?:the|that) undo"},

    {newParagraph,
     "(?:a |another )?(?:new|next) paragraph|new para|paragraph break|double enter|"
     "skip (?:a )?line|blank line|(?:press |hit )?(?:enter|return) twice|"
     "(?:go|move|skip|jump) to (?:a |the )?(?:new|next) paragraph|"
     "(?:start|add|insert|begin|make|create|put in|give me|open|type) (?:a |an |another )?"
     "(?:new paragraph|paragraph break|blank line|empty line|new para|paragraph)"},
    {newLine,
     "(?:a |another )?(?:new|next) line|newline|line break|"
     "(?:press |hit |type |tap )?(?:the )?(?:enter|return)(?: key)?|"
     "(?:go|move|skip|jump|drop|go down) to (?:a |the )?(?:new|next) line|"
     "(?:go|move|drop) down (?:a|one) line|"
     "(?:start|add|insert|begin|make|create|put in|give me|open|type|put) (?:a |an |another )?"
     "(?:new line|line break|newline|carriage return|break)|break"},

    {fixSpelling,
     "(?:fix|correct|check|clean up|sort out|find|catch|repair)(?: the| my| any| all(?: the)?|"
     "all of the| those| these)? (?:spelling|typos?|spelling mistakes|spelling errors|"
     "misspellings|misspelled words|misspelt words|spellings)(?: (?:in|of|on) {target})?"},
    {fixSpelling,
     "(?:(?:run|do) (?:a )?)?spell ?check(?: (?:on )?{target})?|"
     "check {target} for (?:spelling|typos|spelling mistakes|spelling errors)|spelling|spell"},

    {summarize,
     "(?:summarize|summarise|condense|shorten|abbreviate|compress|recap|tighten|trim|shrink|"
     "cut down|boil down|sum up|pare down|slim down|trim down)(?: {target})?(?: (?:down|up))?"
     "(?: (?:into|to|in) (?:a |one |two |three |a few )?(?:sentences?|lines?|paragraphs?|"
     "bullet points|words))?(?: (?:concisely|briefly|succinctly))?|"
     "{degree}(?:shorter|briefer|more concise|more succinct)|(?:way |much |far )?too long"},
    {summarize, "(?:sum|boil|cut|trim|pare|tighten|slim|chop) {target} (?:up|down)"},
    {summarize,
     "(?:make|get) {target} {degree}(?:shorter|briefer|brief|concise|more concise|"
     "more succinct|succinct|tighter|short|more compact|compact|snappier|punchier)"},
    {summarize,
     "(?:(?:give me|write|create|make|do|i need|i want|get me|provide) )?(?:a |an |the )?"
     "(?:quick |short |brief |one line |one sentence )?(?:summary|recap|tldr|tl dr|gist|"
     "short version|synopsis|abstract|overview|rundown)(?: (?:of|for) {target})?"},

    {expandText,
     "(?:expand|elaborate|lengthen|extend|develop|flesh out|build out|pad out|build on|expound)"
     "(?: and (?:expand|elaborate))?(?: (?:on|upon))?(?: {target})?"
     "(?: (?:out|further|more|(?:with|in) (?:more|greater|further) detail))?"},
    {expandText, "(?:flesh|build|fill|pad|beef|bulk|draw|stretch) {target} (?:out|up)"},
    {expandText,
     "{degree}(?:longer|more detailed|more thorough)|"
     "(?:way |much |far |a bit |a little )?too short|"
     "(?:some |a bit |a little )?more (?:details?|information|info|context|depth|examples)"},
    {expandText,
     "(?:make|get) {target} {degree}(?:longer|more detailed|more thorough|more elaborate|"
     "more comprehensive|more in depth|lengthier|bigger|fuller|richer|wordier|"
     "more descriptive)"},
    {expandText,
     "(?:add|give me|include|put in|write|provide|give it|give this|use)"
     "(?: a bit| a little| a lot| lots)? (?:more|some more|some|extra|further|additional) "
     "(?:detail|details|information|info|context|depth|content|examples|explanation|substance|"
     "colou?r)(?: (?:to|on|about|in|for) {target})?"},
    {expandText,
     "go into (?:more |further |greater )?detail(?: (?:on|about) {target})?|"
     "(?:say|write) more(?: about {target})?"},

    {makeCasual,
     "(?:make|turn|change|get|render) {target} {sounding}{casual}|"
     "{rewrite}(?: {target})? (?:in|with|using|into) (?:a |an )?{casual}{manner}|"
     "{rewrite}(?: {target})? {degree}(?:more )?(?:casually|informally|conversationally)|"
     "{adopt}{casual} (?:tone|style|voice|register|language|approach)|{toneTo}{casual}|"
     "(?:be|sound|get|go|read) {casual}|"
     "(?:more )?(?:casual|informal|relaxed|friendly|conversational)(?: (?:tone|style|version))?|"
     "less (?:formal|stiff)|{casualWord} (?:tone|style|version)|"
     "tone {target} down|tone down(?: {target})?|(?:dial|tone) (?:down|back) the formality"},
    {makeFormal,
     "(?:make|turn|change|get|render) {target} {sounding}{formal}|"
     "(?:formalize|formalise|professionalize|professionalise)(?: {target})?|"
     "{rewrite}(?: {target})? (?:in|with|using|into) (?:a |an )?{formal}{manner}|"
     "{rewrite}(?: {target})? {degree}(?:more )?(?:formally|professionally|politely)|"
     "{adopt}{formal} (?:tone|style|voice|register|language|approach)|{toneTo}{formal}|"
     "(?:be|sound|get|go|read) {formal}|"
     "(?:more )?(?:formal|professional)(?: (?:tone|style|version))?|less casual|"
     "{formalWord} (?:tone|style|version)|sound (?:more )?professional|"
     "(?:business|corporate|office) (?:tone|style)"},

    {improveGrammar,
     "(?:fix|correct|check|improve|clean up|tidy up|sort out|repair|polish|proofread|review|"
     "fix up|smooth out|smooth|tighten up)(?: the| my| any| all(?: the)?)? (?:grammar|punctuation|"
     "grammatical errors|grammatical mistakes|grammar errors|grammar mistakes|writing|wording|"
     "phrasing|sentence structure|flow|style)(?: (?:in|of|on) {target})?"
     "(?: and improve the (?:writing|writing quality|wording|flow)(?: (?:in|of) {target})?)?|"
     "grammar(?: check)?"},
    {improveGrammar,
     "(?:improve|polish|refine|proofread|proof read|enhance|rewrite|rephrase|reword|simplify)"
     "(?: {target})?|(?:proof|clean up|tidy up|tidy|fix up|edit|correct|fix|smooth out|copy edit|"
     "copyedit|touch up|punch up|spruce up|revise) {target}"},
    {improveGrammar, "(?:clean|tidy|fix|touch|spruce|punch|smarten|shape|polish) {target} up"},
    {improveGrammar,
     "(?:make|get) {target} {sounding}{degree}(?:better|clearer|more clear|cleaner|nicer|"
     "smoother|more polished|polished|more fluent|fluent|more readable|readable|more natural|"
     "natural|correct|grammatical|grammatically correct|more coherent|coherent|simpler|"
     "easier to read|easier to understand)|"
     "(?:make|get) {target} flow(?: better)?"},

    // Other rewrites of the whole text, in the user's words, for the AI rewrite.
    {improveGrammar,
     "(?:rewrite|rephrase|reword|recast|redraft|redo) {target} (?:as|in|into|like|with|using|for|"
     "so (?:that )?it) .+|"
     "(?:put|turn) {target} (?:in|into) (?:the |a |an )?(?:{rewriteOnly})|"
     "(?:make|get) {target} {sounding}{degree}(?:more|less) [a-z]+",
     Argument::request},

    {translateTo, "translate(?: {target})? (?:in ?to|to|into|in) {language}",
     Argument::spokenLanguage},
    {translateTo, "translate(?: {target})? {language}", Argument::language},
    {translateTo,
     "(?:say|write|put|render|convert|rewrite|turn|change|switch|do|give me)(?: {target})? "
     "(?:in|into|to) {language}",
     Argument::language},
    {translateTo, "translate(?: {target})?"},

    {selectAll,
     "(?:select|highlight|mark|grab) (?:all|everything|it all|all of (?:it|this|the text)|"
     "all (?:of )?(?:the |my )?text|(?:the )?(?:whole|entire) (?:thing|text|document|page|field)|"
     "the text)|(?:press |hit )?(?:control|ctrl|command|cmd) a"},
    {selectLastSentence,
     "(?:select|highlight|mark|grab)(?: (?:the|that|this|my))?(?: (?:last|previous|final|"
     "current))? sentence"},
    {selectLastParagraph,
     "(?:select|highlight|mark|grab)(?: (?:the|that|this|my))?(?: (?:last|previous|final|"
     "current))? paragraph"},

    {makeBold,
     "(?:bold|embolden|bolden)(?: {target})?|"
     "(?:make|turn|set|put|format|change|mark) {target} (?:in |into |to |as )?"
     "(?:bold|bolded|boldface|bold face|bold type|bold text)|(?:make|turn) bold|bold ?face"},
    {makeItalic,
     "(?:italicize|italicise|italic|italics)(?: {target})?|"
     "(?:make|turn|set|put|format|change|mark) {target} (?:in |into |to |as )?"
     "(?:italic|italics|italicized|italicised)|(?:make|turn) italic"},
    {makeHeading,
     "(?:make|turn|set|format|change|convert|mark) {object}(?:a |an )?"
     "(?:heading|header|title|headline|subheading|section heading)|"
     "(?:add|insert|make|create|put|start) (?:a |an )?(?:heading|header|title|headline|"
     "subheading)(?: here)?|heading|header|title"},
    {makeBulletList,
     "(?:make|turn|set|format|change|convert|put|organi[sz]e|break|split|lay out|reformat|"
     "rewrite|list) {object}(?:a |an )?{bullets}|"
     "(?:add|insert|use|make|create|put in|give me|start)(?: some)? (?:a |an )?(?:bullets?|"
     "bullet points?|bullet list|bulleted list|list)(?: here)?|"
     "bullet(?: (?:point|points|list|this|it|that|these|them))?|bullets"},

    {insertBefore, "(?:insert|add) before (.+)", Argument::text},
    {insertAfter, "(?:insert|add) after (.+)", Argument::text},
};

// Words that cannot open the word a replacement names: "change the date to Friday" and
// "swap shifts with me" are sentences about other things.
constexpr std::string_view kNotAWordToReplace[] = {
    "the",   "a",     "an",   "my",   "your",       "our",      "their",     "his",     "her",
    "its",   "it",    "me",   "you",  "him",        "us",       "them",      "this",    "that",
    "these", "those", "some", "all",  "every",      "each",     "of",        "in",      "on",
    "at",    "for",   "to",   "with", "by",         "from",     "about",     "up",      "down",
    "out",   "over",  "and",  "or",   "everything", "anything", "something", "nothing", "everyone"};
// A replacement that is one of these words and nothing more is taken for a sentence about someone
// or something else. A longer one passes: "replace was with it is" gives "was|it is".
constexpr std::string_view kPronouns[] = {"me", "you", "him", "her", "us", "them", "it"};
constexpr std::string_view kSkipWords[] = {"a", "the", "last"};

// Every word that gives a count, longest first; "a", "the" and "last" give one only as part of a
// longer phrase.
std::string countWordPattern() {
    auto words = numberWords();
    // Left in the pattern, a bare "a" would count as a number by itself, and "delete a" would
    // match the rule "{erase} {count}".
    std::erase_if(words, [](std::string_view word) { return core::isOneOf(word, kSkipWords); });
    // Sorting by length puts a longer phrase ahead of a shorter one that begins it. The stable
    // sort keeps words of equal length in the order the table gives them.
    std::stable_sort(words.begin(), words.end(),
                     [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
    std::string alternatives;
    // The words enter the pattern unescaped, so a count word holding a regex metacharacter would
    // change the meaning of every rule that uses {count}.
    for (const auto word : words) {
        alternatives += (alternatives.empty() ? "" : "|") + std::string(word);
    }
    // The group does not capture, so {count} adds exactly one group number to a rule however many
    // words are listed.
    return "(?:" + alternatives + ")";
}

// Replaces each "{name}" in place. Braces that belong to the regex, such as "{0,2}", are left
// alone because their content is no fragment name.
void replaceReferences(std::string& text, std::string_view name, std::string_view replacement) {
    const std::string reference = "{" + std::string(name) + "}";
    // The search resumes at the start of the inserted text, not after it, so a replacement
    // containing its own reference would keep this loop running forever.
    for (auto at = text.find(reference); at != std::string::npos; at = text.find(reference, at)) {
        text.replace(at, reference.size(), replacement);
    }
}

// Replaces the fragment references in a pattern by their text. For "{erase} {count}" the walk from
// the end first inserts the {count} group, which brings in {countWord}, then the list of erasing
// verbs, and the last step fills in the count words. A name that is neither in kFragments nor
// "countWord" stays in the pattern as written.
std::string expandFragments(std::string_view pattern) {
    static const std::string countWord = countWordPattern();
    std::string text(pattern);
    // Fragments reference only those above them, so going from the last one back expands all.
    for (auto fragment = std::rbegin(kFragments); fragment != std::rend(kFragments); ++fragment) {
        replaceReferences(text, fragment->first, fragment->second);
    }
    // This has to come after the loop: the count words are built at run time and are not in
    // kFragments, and references to them appear only once {count} has been expanded.
    replaceReferences(text, "countWord", countWord);
    return text;
}

// A compiled rule together with its row. The pointer refers to an element of kRules, which lives
// as long as the program, so it stays valid.
struct Rule {
    const RuleSource* source;
    core::Regex regex;
};

// Compiles the table on the first call and returns the same list afterwards, in the order of
// kRules. A pattern that does not compile stays in the list, where failedPatterns can find it.
const std::vector<Rule>& rules() {
    static const auto compiled = [] {
        std::vector<Rule> all;
        for (const auto& source : kRules) {
            // The group makes the anchors and the tail apply to every alternative; without it "^"
            // would bind to the first one only and "$" to the last. The tail lets "undo please"
            // match like "undo". Lazy captures such as "(.+?)" leave those closing words to it, so
            // "change it to formal please" captures "formal".
            const std::string pattern =
                "^(?:" + expandFragments(source.pattern) + ")" + expandFragments("{tail}") + "$";
            // The address is that of the table row, which requires the loop variable to be a
            // reference; with a copy, the pointer would dangle after each pass.
            all.push_back({&source, core::Regex(pattern)});
        }
        return all;
    }();
    return compiled;
}

// The forms a request about form can ask for, each as the command that makes it.
struct WantedForm {
    VoiceCommandType type;
    // Must match all of the wanted words. The rule has already taken off a leading article and the
    // closing words, so "change it to a heading please" arrives here as "heading".
    std::string_view pattern;
};
// Tried in order, and the first match gives the command. These patterns go through expandFragments
// too, so a word added to a fragment such as {formalWord} is understood here and in kRules alike.
const WantedForm kWantedForms[] = {
    {makeFormal,
     "{formal}(?: (?:tone|style|register|language|voice|version|one|english|writing|way))?|"
     "business ?like|business (?:tone|style)"},
    {makeCasual,
     "{casual}(?: (?:tone|style|register|language|voice|version|one|english|writing|way))?"},
    {makeBold, "bold(?: ?face| type| text| font)?|bolded"},
    {makeItalic, "italics?|italici[sz]ed|italic (?:type|text|font)"},
    {makeBulletList, "{bullets}"},
    {makeHeading, "heading|header|title|headline|subheading"},
    {summarize,
     "(?:(?:quick|short|brief|one line|one sentence) )?(?:summary|recap|tldr|tl dr|gist|synopsis)|"
     "(?:shorter|briefer|more concise|concise|brief|short)(?: version| one| text)?"},
    {expandText,
     "(?:longer|more detailed|fuller|detailed|long)(?: version| one| text)?|more details?"},
};

// The command a request about form makes, or nothing when the words are no such request (the
// rule then does not apply).
std::optional<ParsedVoiceCommand> formRequestOf(const std::string& text, const std::string& aspect,
                                                const std::string& wanted) {
    // Compiled once, on the first request about form, like the two patterns below.
    static const auto wantedForms = [] {
        std::vector<std::pair<VoiceCommandType, core::Regex>> compiled;
        for (const auto& form : kWantedForms) {
            compiled.emplace_back(form.type,
                                  core::Regex("^(?:" + expandFragments(form.pattern) + ")$"));
        }
        return compiled;
    }();
    static const core::Regex rewriteOnly("^(?:" + expandFragments("{rewriteOnly}") + ")$");
    static const core::Regex wholeText("^(?:" + expandFragments("{wholeText}") + ")$");
    // Forms with a command of their own come first. Otherwise "change tone to formal" would pass
    // the short-request test further down and become a general rewrite instead of makeFormal. The
    // command carries no argument, since its type already says what is wanted.
    for (const auto& [type, pattern] : wantedForms) {
        if (pattern.matches(wanted)) {
            return ParsedVoiceCommand{type, std::nullopt, text, CommandConfidence::high};
        }
    }
    // A view into the caller's string, so trimming copies nothing. The suffix includes its leading
    // space, so the single word "language" is not cut down to nothing.
    std::string_view language = wanted;
    if (language.ends_with(" language")) {
        language.remove_suffix(std::string_view(" language").size());
    }
    // Must come before the rewrite test: in "change language to spanish" the aspect is not the
    // whole text and one word is wanted, so that test would accept it and the translation would be
    // lost.
    if (const auto named = languageNamed(language)) {
        return ParsedVoiceCommand{translateTo, *named, text, CommandConfidence::high};
    }
    // "change it to Friday" asks for no form; "change tense to present" always does, in a few
    // words ("set the language to English in the app" is about something else).
    if (rewriteOnly.matches(wanted) ||
        (!wholeText.matches(aspect) && splitAtSpaces(wanted).size() <= 3)) {
        // The argument is the whole utterance, so the rewrite sees which aspect is to change as
        // well as the form wanted. "change punctuation to british" gets here by the second
        // condition, one word for an aspect; "set language to english in the app" has four wanted
        // words and does not.
        return ParsedVoiceCommand{improveGrammar, text, text, CommandConfidence::high};
    }
    // Leaves the utterance to the rules after this one. "change text to hello" names no form, so
    // the search goes on to the word replacements, which give "text|hello".
    return std::nullopt;
}

// The command the rule makes of its match; nothing when the groups do not make one (the rule
// then does not apply).
std::optional<ParsedVoiceCommand> commandOf(const RuleSource& rule, const core::RegexMatch& match,
                                            const std::string& text) {
    // Builds the result that most cases share: the rule's type, the given argument, the full text
    // and high confidence.
    auto command = [&](std::optional<std::string> argument) {
        return std::optional(
            ParsedVoiceCommand{rule.type, std::move(argument), text, CommandConfidence::high});
    };
    // Copied into a string because the rule holds a view while the command holds its argument as a
    // string.
    const auto fixed = rule.fixed ? std::optional<std::string>(*rule.fixed) : std::nullopt;
    switch (rule.argument) {
        case Argument::fixed:
            return command(fixed);
        case Argument::count: {
            // The count is optional in several patterns: "delete 3 words" has group 1 and gives
            // "3", while "delete last word" lacks it and gives the fixed "1".
            if (!match.hasGroup(1)) {
                return command(fixed);
            }
            const auto count = SemanticCommandRules::countValue(match.group(1));
            // An unusable count is not clamped. "delete 5000 words" makes no command from this
            // rule, so an excessive number does not erase a smaller amount than was asked for.
            return count ? command(std::to_string(*count)) : std::nullopt;
        }
        case Argument::removal:
            // The same form as a replacement, with nothing after the bar. "remove the word very
            // from the text" gives "very|", because the pattern matches "from the text" outside
            // the capture.
            return command(match.group(1) + "|");
        case Argument::replacement: {
            // Neither list is empty, so calling front() below is valid: groups 2 and 3 are
            // mandatory in the replacement rules, and {word} needs at least one character that is
            // not a space.
            const auto target = splitAtSpaces(match.group(2));
            const auto replacement = splitAtSpaces(match.group(3));
            // Saying "the word" shows that a word is meant, so the check on the target is dropped:
            // "replace the word the with a" gives "the|a". The check on the replacement applies
            // either way.
            const bool namedAsWord = match.hasGroup(1);
            if ((!namedAsWord && core::isOneOf(target.front(), kNotAWordToReplace)) ||
                (replacement.size() == 1 && core::isOneOf(replacement.front(), kPronouns))) {
                // Not an error: the caller carries on with the later rules, one of which may read
                // the sentence differently.
                return std::nullopt;
            }
            return command(match.group(2) + "|" + match.group(3));
        }
        case Argument::language:
        case Argument::spokenLanguage: {
            // The flag is true for "translate to ...", where the verb already announces a language
            // and whatever follows is taken as its name. After verbs such as "write" or "put" the
            // words may be about something else, so there they have to name a language.
            const auto language =
                languageAsSaid(match.group(1), rule.argument == Argument::spokenLanguage);
            return language ? command(*language) : std::nullopt;
        }
        case Argument::text:
            // The patterns for this case capture greedily, so closing words belong to the text:
            // "insert after hello please" yields "hello please".
            return command(match.group(1));
        case Argument::request:
            // The argument is what sets this apart from a plain improveGrammar: "polish it"
            // carries none, while "rewrite it as a letter" passes on its full wording.
            return command(text);
        case Argument::formRequest:
            // Does not go through the command helper, because the result may have a different type
            // from the rule, such as translateTo from a row marked improveGrammar.
            return formRequestOf(text, match.group(1), match.group(2));
    }
    // Each case above returns, so this only closes the function for a value outside the
    // enumeration.
    return std::nullopt;
}

}  // namespace

// Reads a count as captured by {count}, in digits or in words, and gives nothing when it is
// unusable. For "a couple of" the article and the "of" are removed, and "couple" is looked up
// among the number words.
std::optional<int> SemanticCommandRules::countValue(std::string_view spoken) {
    if (const auto integer = parseWholeInteger(spoken)) {
        // Digits are accepted from 1 to 1000, both included. Zero or 1001 gives nothing at once
        // and is not looked up as a word. This also makes the narrowing to int lossless.
        return *integer >= 1 && *integer <= 1000 ? std::optional(static_cast<int>(*integer))
                                                 : std::nullopt;
    }
    // The trailing space in each article matters: a bare "a" is not stripped to an empty string
    // but goes to the lookup as it is.
    for (std::string_view article : {"a ", "the "}) {
        if (spoken.starts_with(article)) {
            spoken.remove_prefix(article.size());
        }
    }
    if (spoken.ends_with(" of")) {
        spoken.remove_suffix(3);
    }
    return numberWordValue(spoken);
}

// Finds the language in words such as "it into german": an optional target, then a preposition,
// then everything up to the end, here "german". Without the preposition there is no match and
// nothing is returned. The language is read as in the "translate to ..." rule, by the same flag.
std::optional<std::string> SemanticCommandRules::translationLanguage(std::string_view words) {
    static const core::Regex language("^(?:" + expandFragments("{target}") +
                                      " )?(?:in ?to|to|into|in) (.+)$");
    const auto match = language.find(std::string(words));
    return match ? languageAsSaid(match->group(1), true) : std::nullopt;
}

// Tells whether the words could be what a command acts on: nothing at all, a {target}, closing
// words from {tail}, or a target followed by them. "the report" and "it please" qualify, while
// "the dog" does not, because "dog" is not among the nouns of {noun}.
bool SemanticCommandRules::isCommandObject(std::string_view words) {
    static const core::Regex object("^(?: " + expandFragments("{target}") + ")?" +
                                    expandFragments("{tail}") + "$");
    // The tail words each begin with a space, and the pattern gives the target one too, so a space
    // is put in front of the input. Empty input is answered first, because a lone space would not
    // match.
    return words.empty() || object.matches(" " + std::string(words));
}

// Lists the rule patterns that did not compile; an empty result means that all of kRules did. It
// compiles the rules if nothing has yet. The patterns kept inside formRequestOf,
// translationLanguage and isCommandObject are not covered.
std::vector<std::string> SemanticCommandRules::failedPatterns() {
    std::vector<std::string> failed;
    for (const auto& rule : rules()) {
        if (!rule.regex.isValid()) {
            failed.push_back(rule.regex.source());
        }
    }
    return failed;
}

// Returns the command of the first rule that both matches the text and can make a command of its
// groups, or nothing when none does. Order separates close phrases: "erase that" meets its own row
// and gives "5", "delete that" falls to the next row and gives "3", and a bare "delete" gives "1".
std::optional<ParsedVoiceCommand> SemanticCommandRules::parseSemanticCommand(
    const std::string& text) const {
    for (const auto& rule : rules()) {
        const auto match = rule.regex.find(text);
        if (!match) {
            continue;
        }
        auto command = commandOf(*rule.source, *match, text);
        // A match alone does not settle the search. Wide patterns such as the word replacements
        // also fit ordinary sentences, and declining here lets a later rule have its turn.
        if (!command) {
            continue;
        }
        // Written only when a command is found, and with the command's own type, which for a
        // request about form can differ from the type in the rule.
        log_.write(
            LogMessage("VoiceCommandParser: Matched -> ", displayName(command->type), " [HIGH]"));
        return command;
    }
    return std::nullopt;
}

}  // namespace dovren::commands
