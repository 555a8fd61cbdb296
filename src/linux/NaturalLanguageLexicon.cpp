/*
 * Holds the word tables behind the language analysis and hands them out by reference or through
 * yes-or-no lookups. Each table is a function-local static, built on the first call and unchanged
 * afterwards. Most of the data is space-separated text in string literals, cut into views without
 * copying, so the tables depend on those literals and, for names of several words, on a separate
 * store of strings. Entries are in lower case with plain apostrophes, and a caller must bring its
 * words into that form before looking them up.
 */
#include "linux/NaturalLanguageLexicon.h"

#include <algorithm>
#include <deque>
#include <string>
#include <unordered_set>

namespace dovren::desktop::lexicon {

using platform::LexicalClass;
using platform::NameType;

namespace {

// Returns views into the list itself, so the text behind it must outlive the result. The callers
// in this namespace pass string literals, which last as long as the program.
std::vector<std::string_view> wordsOf(std::string_view list) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < list.size()) {
        // The last word has no space after it, so its end is the end of the list. The start then
        // lands one past the size and the loop stops.
        auto end = list.find(' ', start);
        if (end == std::string_view::npos) {
            end = list.size();
        }
        // Leading, trailing or repeated spaces give an empty piece, which is dropped. An empty
        // entry would otherwise land in the tables as a word.
        if (end > start) {
            words.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

// Names are listed with "_" joining the words of a name of several words; the spelled-out
// phrases live in `phrases`, whose elements never move.
void addNames(std::unordered_map<std::string_view, NameEntry>& table,
              std::deque<std::string>& phrases, NameType type, bool ambiguous,
              std::string_view list) {
    // Each entry of the list gets the same type and the same ambiguity flag, so names that differ
    // in either need a call of their own.
    for (auto word : wordsOf(list)) {
        if (word.find('_') != std::string_view::npos) {
            std::string phrase(word);
            // "new_york" becomes "new york", the form nameTypes builds by joining normalised words
            // with one space.
            std::replace(phrase.begin(), phrase.end(), '_', ' ');
            // The view now points to the stored string instead of the list. A vector could not
            // replace the deque here: when it grows it moves its strings, and a short string keeps
            // its characters inside the object, so earlier views would dangle.
            word = phrases.emplace_back(std::move(phrase));
        }
        // emplace keeps an entry that is already there, so the first listing of a name decides its
        // type and its flag.
        table.emplace(word, NameEntry{type, ambiguous});
    }
}

}  // namespace

// The word lists that latinLanguage scores against. The order matters beyond looks: on equal
// scores the earlier language wins, so moving an entry changes the answer for short texts.
const std::vector<CommonWords>& latinCommonWords() {
    // A word may stand in several lists and then gives each of those languages a point: "de"
    // counts for French, Spanish, Portuguese, Dutch and Turkish. Repeating a word within one list
    // changes nothing, since the search stops at the first match. In these literals the space at
    // the end of a line matters, because adjacent pieces are joined as they are and two words
    // would become one.
    static const std::vector<CommonWords> languages = {
        {"en", wordsOf("the be to of and a in that have i it for not on with he as you do at this "
                       "but his by from they we say her she or an will my one all would there "
                       "their what so up out if about who get which go me is are was were been "
                       "has had can could should it's i'm don't just your how when our them than "
                       "then because please thanks hello yes very some into")},
        {"fr", wordsOf("le la les de des du un une et est en que qui dans pour pas sur au aux avec "
                       "ce cette il elle ils elles nous vous je tu mais ou sont être avoir fait "
                       "plus très bien tout comme mon ma mes son sa ses leur c'est j'ai bonjour "
                       "merci oui non")},
        {"de", wordsOf("der die das und ist nicht ein eine einen zu den von mit sich des auf für "
                       "im dem es ich du er sie wir ihr sind war haben hat wird werden auch nach "
                       "bei aus wie noch oder aber wenn nur kann mein dein danke ja nein hallo "
                       "bitte sehr")},
        {"es", wordsOf("el la los las de del que y en un una es por con no para se lo como más "
                       "pero su sus al le ya muy también fue ha está están yo tú él ella nosotros "
                       "ellos hola gracias sí porque cuando donde este esta")},
        {"it", wordsOf("il lo la gli le di che e è un una per non con sono del della dei delle "
                       "nel nella al alla ma anche come più questo questa io tu lui lei noi voi "
                       "loro ciao grazie sì molto perché quando dove")},
        {"pt", wordsOf("o os a as de do da dos das que e é em um uma para com não por se mais "
                       "mas como ao na no nas nos foi são está eu você ele ela nós eles obrigado "
                       "obrigada sim olá muito porque quando onde")},
        {"nl", wordsOf("de het een en van in is dat op te zijn met voor niet aan er ook als bij "
                       "maar om dan nog wel naar uit ik je jij hij zij wij ze heeft hebben was "
                       "dank hallo ja nee goed")},
        {"sv", wordsOf("och att det som en ett är på av för med till den inte har de jag du han "
                       "hon vi ni om så men var från eller när kan skulle tack hej ja nej mycket")},
        {"pl", wordsOf("i w na z do nie się że to jest jak o co ale po tak od za przez czy już "
                       "jestem jesteś był była być ja ty on ona my wy oni dziękuję cześć tak nie")},
        {"tr", wordsOf("ve bir bu da de için ile çok ne ben sen o biz siz onlar var yok değil mi "
                       "gibi daha ama en olarak kadar sonra merhaba teşekkürler evet hayır")},
        {"id", wordsOf("yang dan di ke dari ini itu dengan untuk tidak ada saya kamu dia kami "
                       "mereka akan sudah juga bisa atau tetapi karena terima kasih apa")},
        // Hindi written in Latin letters, as spoken Hindi and Hinglish are often transcribed.
        {"hi", wordsOf("hai hain kya nahi nahin mera meri mere tum aap hum ki ka ke ko mein aur "
                       "bhi yeh woh tha thi raha rahi rahe kar karo karna hoon ek kuch bahut accha "
                       "acha theek kyun kaise abhi toh lekin wala wali jab kab kahan kaun apna "
                       "uska iska mujhe tujhe yaar haan matlab chalo")},
    };
    return languages;
}

// Letters that point to one language or a few. The codes must be spelled as in latinCommonWords,
// because latinLanguage compares them with the codes there and a code without a partner adds no
// points.
const std::unordered_map<char32_t, std::vector<std::string_view>>& distinctiveLetters() {
    // Keys are lower case only, as the caller lowers each letter first. A shared letter gives a
    // point to each language named, so "ç" alone leaves French, Portuguese and Turkish level and
    // the words have to decide. Letters without an entry, such as "é", add nothing.
    static const std::unordered_map<char32_t, std::vector<std::string_view>> letters = {
        {U'ß', {"de"}},       {U'ñ', {"es"}},
        {U'ã', {"pt"}},       {U'õ', {"pt"}},
        {U'å', {"sv"}},       {U'ł', {"pl"}},
        {U'ą', {"pl"}},       {U'ę', {"pl"}},
        {U'ś', {"pl"}},       {U'ż', {"pl"}},
        {U'ź', {"pl"}},       {U'ć', {"pl"}},
        {U'ń', {"pl"}},       {U'ğ', {"tr"}},
        {U'ı', {"tr"}},       {U'ş', {"tr"}},
        {U'œ', {"fr"}},       {U'ê', {"fr", "pt"}},
        {U'è', {"fr", "it"}}, {U'ç', {"fr", "pt", "tr"}},
        {U'ä', {"de", "sv"}}, {U'ö', {"de", "sv", "tr"}},
        {U'ü', {"de", "tr"}},
    };
    return letters;
}

// Gives each listed word one class, whatever its context. classOfWord asks this table before any
// other rule, so an entry here overrides the verb list and the suffix rules. nameTypes uses it
// too: a word listed here is not taken for a surname after a personal name.
const std::unordered_map<std::string_view, LexicalClass>& englishWordClasses() {
    // The lambda runs once, on the first call, and lets the finished table be const.
    static const auto table = [] {
        std::unordered_map<std::string_view, LexicalClass> words;
        auto add = [&](LexicalClass lexicalClass, std::string_view list) {
            for (auto word : wordsOf(list)) {
                // A word given to two classes would keep the first one, so the order of the calls
                // below is a priority.
                words.emplace(word, lexicalClass);
            }
        };
        // Possessives such as "my" and "their" count as pronouns here, and so do contractions that
        // begin with a pronoun: "i'm" is one word token with one class.
        add(LexicalClass::pronoun,
            "i me my mine myself you your yours yourself yourselves he him his himself she her "
            "hers herself it its itself we us our ours ourselves they them their theirs "
            "themselves who whom whose something anything nothing everything someone anyone "
            "everyone nobody somebody anybody everybody i'm i've i'll i'd you're you've you'll "
            "you'd he's she's it's we're we've we'll they're they've they'll");
        // "that", "what" and "which" are determiners in each use, because the lookup sees the word
        // alone.
        add(LexicalClass::determiner,
            "the a an this that these those each every some any no all both either neither "
            "another such what which");
        // "to" is left out on purpose of the lookup: it enters as a particle below, and
        // lexicalClasses turns it into a preposition when no verb follows.
        add(LexicalClass::preposition,
            "of in on at by for with about against between into through during before after "
            "above below from up down over under around among across behind beyond near off "
            "onto toward towards upon within without via per despite except");
        add(LexicalClass::conjunction,
            "and or but nor yet because although though while unless whereas whether than if");
        // The only source of the particle class. The second pass in lexicalClasses relies on that
        // and treats each particle as "to"; another word added here would also become a
        // preposition unless a verb follows it.
        add(LexicalClass::particle, "to");
        // The question words "how", "when", "where" and "why" are classed as adverbs, while "who"
        // is a pronoun and "what" a determiner.
        add(LexicalClass::adverb,
            "not very really just also never always often sometimes here there now then today "
            "tomorrow yesterday soon already still too quite almost again ever even only perhaps "
            "maybe later once twice rather instead so how when where why well");
        add(LexicalClass::interjection,
            "oh ah um uh er hmm hey hi hello wow ouch oops yes yeah yep nope okay ok alas bye "
            "goodbye thanks please");
        // Auxiliaries, irregular forms and negated contractions. Stripping an ending can't lead
        // from "went" to "go" or from "took" to "take", so such forms must be listed, while
        // regular ones such as "walked" are derived from the verb list.
        add(LexicalClass::verb,
            "is am are was were be been being have has had having do does did done doing will "
            "would shall should can could may might must went gone saw seen said made took taken "
            "came got gotten gave given found thought told became showed shown left felt brought "
            "began begun kept held ran sent built spoke spoken spent grew grown stood lost paid "
            "met sat bought wrote written knew known ate eaten drank drove driven flew forgot "
            "heard meant understood won isn't aren't wasn't weren't don't doesn't didn't haven't "
            "hasn't hadn't won't wouldn't can't couldn't shouldn't");
        // "open" and "close" are also in the verb list, but this table is asked first, so they
        // come out as adjectives.
        add(LexicalClass::adjective,
            "good new first last long great little own other old right big high different small "
            "large next early young important few public bad same able happy sad easy hard nice "
            "best better worse worst sure free full whole real true false late certain clear "
            "possible simple strong short low open close ready fine hot cold dark light "
            "beautiful quick slow busy wrong main local major");
        // Covers numbers written as words. Digits such as "42" never get this far, because
        // isNumeral settles them first, and "first" is listed among the adjectives.
        add(LexicalClass::number,
            "zero one two three four five six seven eight nine ten eleven twelve thirteen "
            "fourteen fifteen sixteen seventeen eighteen nineteen twenty thirty forty fifty "
            "sixty seventy eighty ninety hundred thousand million billion trillion dozen");
        return words;
    }();
    return table;
}

// Knows base forms only. isInflectedVerb takes off the ending and asks again here, so one entry
// also covers the regular forms: "type" brings in "types", "typed" and "typing". An irregular past
// form belongs in the class table instead.
bool isEnglishVerbBase(std::string_view word) {
    static const std::unordered_set<std::string_view> verbs = [] {
        auto list = wordsOf(
            "type write read make go get see say know take come give find think tell become "
            "show leave feel put bring begin keep hold let seem help talk turn start try ask "
            "need want work use call move live play look run set open close send build learn "
            "change watch follow stop create speak add spend grow stand lose pay meet include "
            "continue sit offer consider appear buy wait serve expect reach remain suggest raise "
            "pass sell require report decide pull eat drink drive fly forget hear mean "
            "understand win like love hate listen walk happen believe remember check delete "
            "save copy paste select undo redo fix clean print share post reply join finish "
            "allow explain agree plan visit miss carry travel order enjoy");
        // The temporary vector goes away, but the views copied into the set still point to the
        // literal.
        return std::unordered_set<std::string_view>(list.begin(), list.end());
    }();
    return verbs.contains(word);
}

// Maps a normalised name or phrase to its type and to a flag saying whether it is also an ordinary
// word. nameTypes looks up phrases of one to four words here.
const std::unordered_map<std::string_view, NameEntry>& names() {
    // Must be static and declared before the table: the table's keys point into these strings, and
    // statics are destroyed in reverse order, so the strings outlive the keys.
    static std::deque<std::string> phrases;
    static const auto table = [] {
        std::unordered_map<std::string_view, NameEntry> entries;
        // With the flag false, a name counts in any spelling and position, so "james" in lower
        // case is still a person. A name that is also a common word belongs in the call with true,
        // or ordinary sentences would be tagged.
        addNames(entries, phrases, NameType::personalName, false,
                 "james john robert michael david william richard joseph thomas charles "
                 "christopher daniel matthew anthony donald steven paul andrew joshua kenneth "
                 "kevin brian george timothy ronald edward jason jeffrey ryan jacob gary nicholas "
                 "eric jonathan stephen larry justin scott brandon benjamin samuel gregory "
                 "alexander patrick dennis jerry tyler aaron henry douglas peter adam "
                 "nathan zachary kyle noah ethan jeremy keith roger terry sean "
                 "arthur lawrence jesse dylan bryan joe jordan billy bruce albert willie gabriel "
                 "logan alan juan wayne elijah randy roy vincent ralph eugene russell bobby "
                 "philip louis mary patricia jennifer linda elizabeth barbara susan jessica sarah "
                 "karen lisa nancy betty margaret sandra ashley kimberly emily donna michelle "
                 "carol amanda dorothy melissa deborah stephanie rebecca sharon laura cynthia "
                 "kathleen amy angela shirley anna brenda pamela emma nicole helen samantha "
                 "katherine christine debra rachel carolyn janet catherine maria heather diane "
                 "julie joyce victoria kelly christina lauren joan evelyn olivia judith megan "
                 "cheryl martha andrea frances hannah jacqueline gloria teresa kathryn sara "
                 "janice jean alice madison doris abigail julia judy sophia isabella charlotte "
                 "amelia mia harper chloe zoe natalie "
                 "rahul priya amit anjali rohit neha vikram pooja arjun sneha ravi sunita rajesh "
                 "deepak anil sanjay suresh ramesh vijay ajay arun kavita meera aditya ananya "
                 "karan ishaan aarav vivaan rohan nikhil akshay divya shreya swati manish "
                 "mohammed ahmed ali fatima hassan omar yusuf aisha wei li chen mei hiroshi yuki");
        // Ordinary words too, so nameTypes asks for a capital and a place other than the start of
        // a sentence: "they hope" has no name, "they met Hope" has one.
        addNames(entries, phrases, NameType::personalName, true,
                 "will bill mark grace hope joy rose dawn faith art sue pat ray rob guy drew gene "
                 "frank chase miles max rich penny ruby amber jade crystal hunter carter don dean "
                 "sunny lily iris olive holly ivy daisy summer autumn harley page rusty sandy "
                 "destiny jack mason christian aria");
        // The parts of a joined name are not added by themselves: "new_york" adds only the phrase,
        // and "york" counts alone because it is listed separately. Names listed twice here, such
        // as "singapore", are stored once.
        addNames(entries, phrases, NameType::placeName, false,
                 "afghanistan albania algeria argentina armenia australia austria azerbaijan "
                 "bangladesh belarus belgium bhutan bolivia bosnia brazil bulgaria cambodia "
                 "cameroon canada colombia croatia cuba cyprus czechia denmark ecuador egypt "
                 "england estonia ethiopia finland france germany ghana greece hungary iceland "
                 "india indonesia iran iraq ireland israel italy jamaica japan kazakhstan kenya "
                 "korea kuwait laos latvia lebanon libya lithuania luxembourg madagascar malaysia "
                 "maldives mexico mongolia morocco myanmar nepal netherlands nigeria norway oman "
                 "pakistan panama paraguay peru philippines poland portugal qatar romania russia "
                 "rwanda scotland serbia singapore slovakia slovenia somalia spain sudan sweden "
                 "switzerland syria taiwan tanzania thailand tunisia uganda ukraine uruguay "
                 "uzbekistan venezuela vietnam wales yemen zambia zimbabwe america britain europe "
                 "asia africa antarctica "
                 "london paris berlin madrid rome tokyo beijing shanghai moscow dubai mumbai "
                 "delhi bangalore bengaluru chennai kolkata hyderabad pune ahmedabad jaipur "
                 "lucknow chandigarh karachi lahore dhaka kathmandu colombo bangkok jakarta "
                 "manila seoul osaka kyoto singapore sydney melbourne brisbane perth auckland "
                 "toronto vancouver montreal ottawa chicago boston seattle houston dallas austin "
                 "denver atlanta miami philadelphia detroit manchester liverpool birmingham "
                 "york edinburgh glasgow dublin amsterdam brussels vienna prague budapest warsaw "
                 "stockholm oslo copenhagen helsinki lisbon barcelona milan venice munich "
                 "frankfurt hamburg zurich geneva istanbul athens cairo nairobi lagos "
                 "johannesburg istanbul tehran baghdad riyadh doha jerusalem "
                 "california texas florida ohio michigan illinois pennsylvania arizona nevada "
                 "oregon colorado utah alabama alaska arkansas connecticut delaware hawaii idaho "
                 "indiana iowa kansas kentucky louisiana maine maryland massachusetts minnesota "
                 "mississippi missouri montana nebraska oklahoma tennessee vermont virginia "
                 "wisconsin wyoming "
                 "new_york los_angeles san_francisco san_diego san_jose las_vegas new_delhi "
                 "hong_kong united_states united_kingdom new_zealand south_africa saudi_arabia "
                 "sri_lanka north_korea south_korea costa_rica puerto_rico rio_de_janeiro "
                 "buenos_aires mexico_city cape_town abu_dhabi kuala_lumpur tel_aviv "
                 "silicon_valley washington_dc new_jersey north_carolina south_carolina "
                 "west_virginia rhode_island new_mexico new_hampshire");
        // "jordan" and "victoria" were stored as personal names by the first call, so they keep
        // that type and its false flag. Moving this call ahead of that one would make them places
        // that need a capital.
        addNames(entries, phrases, NameType::placeName, true,
                 "china turkey chile jordan georgia nice reading mobile phoenix buffalo split bath "
                 "cork victoria florence orlando washington jersey guinea chad niger java "
                 "mali");
        // An apostrophe inside a name must be the plain one, since normalizedWord has replaced the
        // typographic one by the time of the lookup.
        addNames(entries, phrases, NameType::organizationName, false,
                 "google microsoft facebook twitter netflix tesla ibm nvidia samsung sony "
                 "toyota honda boeing airbus spotify airbnb youtube linkedin instagram "
                 "whatsapp github gitlab openai anthropic nasa fbi cia nato unesco unicef mozilla "
                 "reddit paypal ebay walmart starbucks mcdonald's pepsi nike adidas ikea siemens "
                 "bosch infosys wipro tcs flipkart zomato swiggy paytm alibaba tencent huawei "
                 "xiaomi lenovo hp cisco salesforce qualcomm amd volkswagen bmw mercedes "
                 "hyundai nintendo disney pixar dropbox atlassian shopify "
                 "general_motors goldman_sachs morgan_stanley bank_of_america united_nations "
                 "european_union world_bank red_cross world_health_organization "
                 "tata_consultancy_services coca_cola jp_morgan");
        // Lower-case "gap", "square" or "target" stay plain words; with a capital inside a
        // sentence they count as organisations.
        addNames(entries, phrases, NameType::organizationName, true,
                 "apple amazon meta oracle adobe ford shell target visa gap sun square twitch "
                 "signal reliance tata slack zoom stripe intel dell uber");
        return entries;
    }();
    return table;
}

// Tests a normalised word that stands before a possible name. nameTypes goes on to require that
// only spaces lie between the two and that the second is a Latin word which classOfWord calls a
// noun.
bool isPersonalTitle(std::string_view word) {
    static const std::unordered_set<std::string_view> titles = {
        "mr",    "mrs",    "ms",     "miss",  "dr",   "prof", "professor", "sir",
        "madam", "mister", "doctor", "uncle", "aunt", "shri", "smt"};
    return titles.contains(word);
}

// The titles after which a name needs no capital: "dr smith" is enough, but "doctor smith" is not.
// "miss" and "doctor" are absent because they also occur as plain words, so the capital has to
// decide there.
bool isAbbreviatedTitle(std::string_view word) {
    // Each entry must also be in the set of isPersonalTitle, because nameTypes asks that function
    // first and a title known only here would have no effect.
    static const std::unordered_set<std::string_view> titles = {"mr",   "mrs",  "ms", "dr",
                                                                "prof", "shri", "smt"};
    return titles.contains(word);
}

}  // namespace dovren::desktop::lexicon
