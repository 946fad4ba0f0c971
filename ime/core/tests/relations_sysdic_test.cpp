// The word relations of the built system dictionary at work on real conversions: each sentence
// converts right with the passes (the pair pass, the re-analysis and the review) even when the
// user dictionary puts the rival word first, and converts to the rival without them, so the
// passes, not the order of the words, chose it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/dictionary/dic_engine_api.h"
#include "ime/core/commit_driver.h"
#include "ime/core/conv_driver.h"
#include "ime/core/dic_library_link.h"
#include "ime/core/henkan_context.h"
#include "ime/core/henkan_engine.h"
#include "ime/core/tests/core_fixture.h"
#include "ime/core/tests/test_text.h"
#include "platform/file.h"
#include "platform/tests/temp_dir.h"
#include "platform/utf.h"

namespace ovra::core::testing {
namespace {

dic::CDicEngineLibrary& Lib() {
  static dic::CDicEngineLibrary* lib = [] {
    auto* l = new dic::CDicEngineLibrary();
    l->bLoad();
    return l;
  }();
  return *lib;
}

// One converter over the system dictionary and a fresh copy of the built empty user dictionary.
struct Converter {
  platform_test::TempDir dir;
  CHenkanOwnerBase owner;
  std::unique_ptr<CDicLibraryLink> dic;
  std::unique_ptr<CHenkanContext> ctx;
  std::unique_ptr<CHenkanEngine> engine;
  bool ok = false;

  Converter() {
    dic = std::make_unique<CDicLibraryLink>(Lib());
    int error = 0;
    const std::u16string user = dir.File("user.dic");
    ok = platform::Ok(platform::CopyFile(platform::Utf8ToUtf16(OVRA_USERDIC), user, false)) &&
         dic->bOpen(platform::Utf8ToUtf16(OVRA_SYSDIC), user, &error);
    testing::MakeEngineObjects(&owner, dic.get(), &ctx, &engine);
  }

  // Registers a noun in the user dictionary: it then comes first among its reading's words.
  void Register(const std::string& yomiUtf8, const std::u16string& hyoki) {
    const std::string y = Yomi(yomiUtf8);
    dic::DICWORDKEY key{reinterpret_cast<const uint8_t*>(y.c_str()), hyoki.c_str(), 1, 1};
    dic::DICPARAM p{};
    p.pBuf = &key;
    dic->bDicCommand(dic::DICCMD_REGISTERWORD, &p);
  }

  std::u16string Convert(const std::string& yomiUtf8, bool passes) {
    const std::string y = Yomi(yomiUtf8);
    ctx->ClearComposition();
    ctx->SetYomi(reinterpret_cast<const uint8_t*>(y.data()), int(y.size()));
    ctx->optPairPass = passes ? 1 : 0;
    const ConvertHooks hooks = RefineHooks(*ctx, *engine);
    ConvertAll(*ctx, *engine, passes ? &hooks : nullptr);
    return LiveText(*ctx, false);
  }
};

struct Case {
  const char* yomi;
  const char16_t* expected;
  const char* rivalYomi;
  const char16_t* rival;  // the noun that would win by word order
};

const Case kCases[] = {
    {"ﾊｼｦﾜﾀﾙ", u"橋を渡る", "ﾊｼ", u"箸"},
    {"ﾊｼﾃﾞﾀﾍﾞﾙ", u"箸で食べる", "ﾊｼ", u"橋"},
    {"ｶﾐｦｷﾙ", u"髪を切る", "ｶﾐ", u"紙"},
    {"ｶﾐｦｵﾙ", u"紙を折る", "ｶﾐ", u"髪"},
    {"ｱﾒｶﾞﾌﾙ", u"雨が降る", "ｱﾒ", u"飴"},
    {"ｱﾒｦﾅﾒﾙ", u"飴を舐める", "ｱﾒ", u"雨"},
    {"ｿｺｶﾞｽﾘﾍﾙ", u"底がすり減る", "ｿｺ", u"そこ"},
    {"ｿｺｶﾞﾇｹﾙ", u"底が抜ける", "ｿｺ", u"そこ"},
    // Everyday nouns whose software-text rival is counted far more often, and that rival in
    // its own company.
    {"ﾐﾁｶﾞｺﾑ", u"道が混む", "ﾐﾁ", u"未知"},
    {"ｼﾞｺｶﾞｵｷﾙ", u"事故が起きる", "ｼﾞｺ", u"自己"},
    {"ｶﾜﾃﾞｵﾖｸﾞ", u"川で泳ぐ", "ｶﾜ", u"皮"},
    {"ｷﾆﾉﾎﾞﾙ", u"木に登る", "ｷ", u"気"},
    {"ﾍﾝｼﾝｦﾏﾂ", u"返信を待つ", "ﾍﾝｼﾝ", u"変身"},
    {"ｼﾞｼﾝｶﾞｵｷﾙ", u"地震が起きる", "ｼﾞｼﾝ", u"自身"},
    {"ｼﾞﾝｺｳｶﾞﾍﾙ", u"人口が減る", "ｼﾞﾝｺｳ", u"人工"},
    {"ｷﾉｳｦﾂｶｳ", u"機能を使う", "ｷﾉｳ", u"昨日"},
    // A part of the body with the feeling it has.
    {"ﾊｶﾞｲﾀｲ", u"歯が痛い", "ﾊ", u"葉"},
    {"ｲﾁｦﾄｸﾃｲｽﾙ", u"位置を特定する", "ｲﾁ", u"一"},
    // The fire of the kitchen and of a candle against the day; an animal eaten as food against
    // the 以下 of documentation.
    {"ﾋｦﾄﾒﾙ", u"火を止める", "ﾋ", u"日"},
    {"ﾛｳｿｸﾉﾋｶﾞﾕﾚﾙ", u"ろうそくの火が揺れる", "ﾋ", u"日"},
    {"ｲｶｦﾀﾍﾞﾙ", u"イカを食べる", "ｲｶ", u"以下"},
    // Pride is held, where the dust of the reading's first word gathers.
    {"ﾎｺﾘｦﾓﾂ", u"誇りを持つ", "ﾎｺﾘ", u"ほこり"},
    // A noun and the noun it qualifies with の.
    {"ﾏﾁﾉﾖｳｽ", u"町の様子", "ﾏﾁ", u"待ち"},
    {"ｶﾜﾉｽｲｲ", u"川の水位", "ｶﾜ", u"皮"},
    {"ｶﾀﾉﾁｶﾗｦﾇｸ", u"肩の力を抜く", "ｶﾀ", u"型"},
    {"ｷﾉｳﾉﾖﾙ", u"昨日の夜", "ｷﾉｳ", u"機能"},
    {"ｺｳｼﾞｮｳﾉｹﾝｾﾂ", u"工場の建設", "ｺｳｼﾞｮｳ", u"向上"},
    {"ｶﾝｾﾝﾉｶｸﾀﾞｲ", u"感染の拡大", "ｶﾝｾﾝ", u"艦船"},
    {"ﾆﾜﾉｷﾆﾄﾏﾙ", u"庭の木に止まる", "ｷ", u"気"},
    {"ｶﾞｿﾞｳﾉｲﾁ", u"画像の位置", "ｲﾁ", u"一"},
    // The field a sentence names (the police, the prime minister) brings its noun forward.
    {"ｹｲｻﾂﾊｼﾞｺﾉｹﾞﾝｲﾝｦｼﾗﾍﾞﾙ", u"警察は事故の原因を調べる", "ｼﾞｺ", u"自己"},
    {"ｼｭｼｮｳﾊｾｲｻｸｦﾊｯﾋﾟｮｳｼﾀ", u"首相は政策を発表した", "ｾｲｻｸ", u"製作"},
};

TEST(RelationsSysdicTest, PairsOfHomophonesTakeTheWordsThatGoTogether) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.yomi);
    Converter plain;
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(U8(plain.Convert(c.yomi, true)), U8(c.expected));
    // With the rival put first by the user dictionary the passes still choose the pair...
    Converter rival;
    ASSERT_TRUE(rival.ok);
    rival.Register(c.rivalYomi, c.rival);
    EXPECT_EQ(U8(rival.Convert(c.yomi, true)), U8(c.expected));
    // ...which without them the rival takes.
    EXPECT_NE(U8(rival.Convert(c.yomi, false)), U8(c.expected));
  }
}

// A reading and what it converts to with the refinement passes, each in a converter of its own.
struct Expected {
  const char* yomi;
  const char16_t* expected;
};

template <size_t N>
void ExpectConversions(const Expected (&rows)[N]) {
  for (const Expected& r : rows) {
    Converter conv;
    EXPECT_EQ(U8(conv.Convert(r.yomi, true)), U8(r.expected)) << r.yomi;
  }
}

// A reading, what it converts to with the refinement passes and what without them.
struct WithAndWithout {
  const char* yomi;
  const char16_t* withPasses;
  const char16_t* without;
};

template <size_t N>
void ExpectWithAndWithoutPasses(const WithAndWithout (&rows)[N]) {
  for (const WithAndWithout& r : rows) {
    SCOPED_TRACE(r.yomi);
    Converter conv;
    ASSERT_TRUE(conv.ok);
    EXPECT_EQ(U8(conv.Convert(r.yomi, true)), U8(r.withPasses));
    EXPECT_EQ(U8(conv.Convert(r.yomi, false)), U8(r.without));
  }
}

// Predicates of one reading told apart by the noun they go with, where the order puts the rival
// first: 言 + った reads as 行く's one-row stem 行っ + た, and the things said (意見, 冗談, お礼)
// take 言った while a place keeps 行った; あつい is the weather's 暑い unless a thing with
// thickness (厚いコート) or a hot drink (熱いお茶) goes with it; gifts are 贈った.
TEST(RelationsSysdicTest, PredicatesOfOneReadingTakeTheNounTheyGoWith) {
  const WithAndWithout rows[] = {
      {"ｲｹﾝｦｲｯﾀ", u"意見を言った", u"意見を行った"},
      {"ｼﾞｮｳﾀﾞﾝｦｲｯﾃ", u"冗談を言って", u"冗談を行って"},
      {"ｵﾚｲｦｲｯﾀ", u"お礼を言った", u"お礼を行った"},
      {"ﾋﾞｮｳｲﾝﾆｲｯﾀ", u"病院に行った", u"病院に行った"},
      {"ｱﾂｲｺｰﾄ", u"厚いコート", u"暑いコート"},
      {"ｱﾂｲｵﾁｬ", u"熱いお茶", u"暑いお茶"},
      {"ｱﾂｲﾋｶﾞﾂﾂﾞｸ", u"暑い日が続く", u"暑い日が続く"},
      // あたたかい is the air's 暖かい unless food, a drink or a feeling goes with it
      {"ｱﾀﾀｶｲｽｰﾌﾟ", u"温かいスープ", u"暖かいスープ"},
      {"ｱﾀﾀｶｲｵﾁｬ", u"温かいお茶", u"暖かいお茶"},
      {"ｱﾀﾀｶｲｺﾄﾊﾞ", u"温かい言葉", u"暖かい言葉"},
      {"ﾊﾙﾊｱﾀﾀｶｲ", u"春は暖かい", u"春は暖かい"},
      {"ｱﾀﾀｶｲﾍﾔ", u"暖かい部屋", u"暖かい部屋"},
      // 贈る of gifts, 送る of what is sent
      {"ﾌﾟﾚｾﾞﾝﾄｦｵｸｯﾀ", u"プレゼントを贈った", u"プレゼントを送った"},
      {"ﾆﾓﾂｦｵｸｯﾀ", u"荷物を送った", u"荷物を送った"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// An adverb between a noun with its case particle and the predicate (たくさん, すぐ, もう一度,
// きちんと, 短く) leaves the two to go together as they do side by side; the other nouns keep the
// first spelling.
TEST(RelationsSysdicTest, AnAdverbBetweenLeavesTheWordsThatGoTogether) {
  const WithAndWithout rows[] = {
      {"ｼｬｼﾝｦﾀｸｻﾝﾄｯﾀ", u"写真をたくさん撮った", u"写真をたくさん取った"},
      {"ｼｬｼﾝｦｽｸﾞﾄｯﾀ", u"写真をすぐ撮った", u"写真をすぐ取った"},
      {"ｼｬｼﾝｦﾓｳｲﾁﾄﾞﾄｯﾀ", u"写真をもう一度撮った", u"写真をもう一度取った"},
      {"ｹﾂｱﾂｦｷﾁﾝﾄﾊｶｯﾀ", u"血圧をきちんと測った", u"血圧をきちんと図った"},
      {"ﾆﾓﾂｦｽｸﾞﾄｯﾀ", u"荷物をすぐ取った", u"荷物をすぐ取った"},
      {"ｼｵｦｽｺｼﾄｯﾀ", u"塩を少し取った", u"塩を少し取った"},
      {"ﾊｼｦﾕｯｸﾘﾜﾀｯﾀ", u"橋をゆっくり渡った", u"橋をゆっくり渡った"},
      // an adjective's continuative in く qualifies the predicate as an adverb does
      {"ｶﾐｦﾐｼﾞｶｸｷｯﾀ", u"髪を短く切った", u"紙を短く切った"},
      {"ｹﾂｱﾂｦﾀﾀﾞｼｸﾊｶｯﾀ", u"血圧を正しく測った", u"血圧を正しく図った"},
      {"ｼｵｦｽｺｼｵｵｸﾄｯﾀ", u"塩を少し多く取った", u"塩を少し多く取った"},
      // so does a degree in ほど
      {"ﾐｽﾞﾊｵﾄﾞﾛｸﾎﾄﾞｽﾝﾃﾞｲﾀ", u"水は驚くほど澄んでいた", u"水は驚くほど住んでいた"},
      {"ｼｬｼﾝｦｱｷﾚﾙﾎﾄﾞﾄｯﾀ", u"写真をあきれるほど撮った", u"写真をあきれるほど取った"},
      // and a question word with its case particle, which has no class of its own
      {"ﾀﾝｼﾞｮｳﾋﾞﾆﾅﾆｦｵｸﾛｳｶ", u"誕生日に何を贈ろうか", u"誕生日に何を送ろうか"},
      {"ｶﾐﾆﾅﾆｦｶｲﾀ", u"紙に何を書いた", u"紙に何を書いた"},
      // and an extent in だけ; hair is worn short or long, paper stays folded
      {"ｶﾐｦｽｺｼﾀﾞｹｷｯﾃﾓﾗｯﾀ", u"髪を少しだけ切ってもらった", u"紙を少しだけ切ってもらった"},
      {"ｼｬｼﾝｦｲﾁﾄﾞﾀﾞｹﾄｯﾀ", u"写真を一度だけ撮った", u"写真を一度だけ取った"},
      {"ｶﾐｦｽｺｼﾀﾞｹｵｯﾀ", u"紙を少しだけ折った", u"紙を少しだけおった"},
      {"ｶﾐｦﾐｼﾞｶｸｼﾀ", u"髪を短くした", u"紙を短くした"},
      {"ｶﾐｦﾅｶﾞｸｼﾀ", u"髪を長くした", u"紙を長くした"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// A te-form with a subsidiary verb after it (もらう, いる) meets the noun before it as the verb
// alone does, though the look ahead cuts it as とっても; the other nouns keep the first spelling.
TEST(RelationsSysdicTest, ASubsidiaryVerbAfterTheTeFormLeavesTheWordsThatGoTogether) {
  const WithAndWithout rows[] = {
      {"ｼｬｼﾝｦﾄｯﾃﾓﾗｯﾀ", u"写真を撮ってもらった", u"写真を取ってもらった"},
      {"ｹﾂｱﾂｦﾊｶｯﾃﾓﾗｯﾀ", u"血圧を測ってもらった", u"血圧を図ってもらった"},
      {"ｶﾐｦｷｯﾃﾓﾗｯﾀ", u"髪を切ってもらった", u"紙を切ってもらった"},
      {"ｱﾌﾞﾗｦｳｯﾃｲﾅｲﾃﾞ", u"油を売っていないで", u"油を打っていないで"},
      {"ﾆﾓﾂｦﾄｯﾃﾓﾗｯﾀ", u"荷物を取ってもらった", u"荷物を取ってもらった"},
      {"ｼｵｦﾄｯﾃﾓﾗｯﾀ", u"塩を取ってもらった", u"塩を取ってもらった"},
      // a companion with と meets the te-form as the other case particles do
      {"ﾄﾓﾀﾞﾁﾄｱｯﾃﾊﾅｼﾀ", u"友達と会って話した", u"友達とあって話した"},
      {"ｶﾚﾄｱｯﾃﾊﾅｼﾀ", u"彼と会って話した", u"彼とあって話した"},
      {"ﾓﾝﾀﾞｲｶﾞｱｯﾃｺﾏｯﾀ", u"問題があって困った", u"問題があって困った"},
      // a noun after a te-form is no partner of it: it goes with the predicate after it
      {"ﾊﾅｼｦｷｲﾃﾐﾐｦｳﾀｶﾞｯﾀ", u"話を聞いて耳を疑った", u"話を聞いて耳を疑った"},
      {"ｷﾉｷｲﾀﾍﾝｼﾞ", u"気の利いた返事", u"気の聞いた返事"},
      {"ﾐﾐｶﾞｷｸ", u"耳が利く", u"耳が聞く"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// A five-row verb's continuative that a pair chooses stands in for the one-row stem of the same
// kana (置|きました against 起き|ました), and a continuative before the に of a purpose stands in
// for any noun of its kana: the clause ends where it ended, only its head moves; without a
// partner word the one-row verb or the noun stays.
TEST(RelationsSysdicTest, AContinuativeTakesThePairOverAOneRowStem) {
  const WithAndWithout rows[] = {
      {"ﾄﾞﾗｲﾌﾞﾆｵｷﾏｼﾀ", u"ドライブに置きました", u"ドライブに起きました"},
      {"ﾄﾞﾗｲﾌﾞﾆｵｷﾏｽ", u"ドライブに置きます", u"ドライブに起きます"},
      {"ﾊｼｦｵｷﾏｼﾀ", u"箸を置きました", u"橋を起きました"},
      {"ｼﾁｼﾞﾆｵｷﾏｼﾀ", u"七時に起きました", u"七時に起きました"},
      {"ｼﾞｼﾝｶﾞｵｷﾏｼﾀ", u"地震が起きました", u"自身が起きました"},
      {"ｱｻﾊﾔｸｵｷﾏｼﾀ", u"朝早く起きました", u"朝早く起きました"},
      // the continuative and に of a purpose take the pair over a noun of their kana, whatever
      // its spelling; a noun no partner word speaks against stays
      {"ｼｬｼﾝｦﾄﾘﾆﾄｵｸﾏﾃﾞﾃﾞｶｹﾀ", u"写真を撮りに遠くまで出かけた", u"写真を鳥に遠くまで出かけた"},
      {"ﾎﾝｦｶｲﾆ", u"本を買いに", u"本を下位に"},
      {"ﾃｶﾞﾐｦﾊﾊﾆ", u"手紙を母に", u"手紙を母に"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// A five-row verb's potential behind another verb of its kana (買える behind 変える, 登れる
// behind 上れる) meets the verb's partner words; a conditional in と modifies no noun, so the
// noun after it takes no pair with it (猫を飼う never reads 帰ると as 飼えると).
TEST(RelationsSysdicTest, APotentialMeetsItsVerbsPartnerWords) {
  const WithAndWithout rows[] = {
      {"ｵｶﾈﾃﾞｶｴﾅｲ", u"お金で買えない", u"お金で変えない"},
      {"ﾔﾏﾆﾉﾎﾞﾚﾙ", u"山に登れる", u"山に上れる"},
      {"ｲｴﾆｶｴﾙﾄﾈｺｶﾞﾈﾃｲﾀ", u"家に帰ると猫が寝ていた", u"家に帰ると猫が寝ていた"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// The compounds of a verb that are not their reading's first spelling (撮りに行く beside
// 取りに行く, 測り始める beside 図り始める) meet the verb's partner words; the other nouns keep
// the first spelling.
TEST(RelationsSysdicTest, CompoundVerbsMeetTheirFirstVerbsPartnerWords) {
  const WithAndWithout rows[] = {
      {"ｼｬｼﾝｦﾄﾘﾆｲｯﾀ", u"写真を撮りに行った", u"写真を取りに行った"},
      {"ｼｬｼﾝｦﾄﾘﾆｷﾀ", u"写真を撮りに来た", u"写真を取りに来た"},
      {"ｼｬｼﾝｦﾄﾘﾜｽﾚﾀ", u"写真を撮り忘れた", u"写真を取り忘れた"},
      {"ｹﾂｱﾂｦﾊｶﾘﾊｼﾞﾒﾀ", u"血圧を測り始めた", u"血圧を図り始めた"},
      {"ﾀｲｵﾝｦﾊｶﾘﾆｷﾀ", u"体温を測りに来た", u"体温を図りに来た"},
      {"ﾆﾓﾂｦﾄﾘﾆｲｯﾀ", u"荷物を取りに行った", u"荷物を取りに行った"},
      {"ｼｮﾙｲｦﾄﾘﾆｷﾀ", u"書類を取りに来た", u"書類を取りに来た"},
      // 出かける goes as 行く does; the kana of a place before に is the place
      {"ｼｬｼﾝｦﾄﾘﾆﾃﾞｶｹﾀ", u"写真を撮りに出かけた", u"写真を取りに出かけた"},
      {"ﾆﾓﾂｦﾄﾘﾆﾃﾞｶｹﾀ", u"荷物を取りに出かけた", u"荷物を取りに出かけた"},
      {"ｴｲｶﾞｦﾐﾆﾃﾞｶｹﾀ", u"映画を見に出かけた", u"映画を見に出かけた"},
      {"ｳﾐﾆｲｯﾀ", u"海に行った", u"海に行った"},
      {"ﾐｾﾆｷﾀ", u"店に来た", u"店に来た"},
      // so do the compounds of a beginning in 出す that the dictionary holds (降り出す)
      {"ｱﾒｶﾞﾌﾘﾀﾞｼﾀ", u"雨が降り出した", u"雨が振りだした"},
      {"ｲﾏﾆﾓｱﾒｶﾞﾌﾘﾀﾞｼｿｳﾀﾞ", u"今にも雨が降り出しそうだ", u"今にも雨が振りだしそうだ"},
      {"ｻｲﾌｦﾌﾘﾀﾞｼﾀ", u"財布を振り出した", u"財布を振りだした"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// いっ after と behind a predicate or an ending, after an object with を, after 何と or なんて,
// after an adverb of saying (はっきり, そう) or って behind a plain form, and いったとおり are the
// verb of saying, which the review puts in place of the commoner 行っ (and of 一手 before も);
// a noun with と alone, a way with を, a te-form, or another particle keeps the verb of going.
TEST(RelationsSysdicTest, TheQuotingToTakesTheVerbOfSaying) {
  const WithAndWithout rows[] = {
      {"ﾃﾞｷﾅｲﾄｲｯﾃｲﾙ", u"できないと言っている", u"できないと行っている"},
      {"ｶﾚﾊｲｶﾅｲﾄｲｯﾀ", u"彼は行かないと言った", u"彼は行かないと行った"},
      {"ﾏﾆｱﾜﾅｲﾄｲｯﾀ", u"間に合わないと言った", u"間に合わないと行った"},
      {"ﾅﾆｦｲｯﾃｲﾙﾉ", u"何を言っているの", u"何を行っているの"},
      {"ｵﾅｼﾞｺﾄｦｲｯﾀ", u"同じことを言った", u"同じことを行った"},
      {"ｼﾞﾀﾞｲﾉｻｷｦｲｯﾃｲﾀ", u"時代の先を行っていた", u"時代の先を行っていた"},
      {"ﾅﾝﾄｲｯﾀ", u"何と言った", u"何と行った"},
      {"ﾅﾝﾃｲｯﾀﾉ", u"なんて言ったの", u"なんて行ったの"},
      {"ﾄﾓﾀﾞﾁﾄｲｯﾀ", u"友達といった", u"友達といった"},
      {"ｶﾞｯｺｳﾆｲｯﾀ", u"学校に行った", u"学校に行った"},
      {"ﾄｳｷｮｳﾏﾃﾞｲｯﾃｷﾀ", u"東京まで行ってきた", u"東京まで行ってきた"},
      // an adverb of the manner of saying, って after a plain form, and とおり take 言う too
      {"ﾊｯｷﾘｲｯﾃﾎｼｲ", u"はっきり言ってほしい", u"はっきり行ってほしい"},
      {"ｿｳｲｯﾃﾀ", u"そう言ってた", u"そう行ってた"},
      {"ﾅﾝﾀﾞｶﾝﾀﾞｲｯﾃﾀﾉｼｶｯﾀ", u"なんだかんだ言って楽しかった", u"なんだかんだ行って楽しかった"},
      {"ｲﾏｻﾗｲｯﾃﾓｼｶﾀｶﾞﾅｲ", u"今更言っても仕方がない", u"今更一手も仕方がない"},
      {"ｱｼﾀｲｸｯﾃｲｯﾃﾀ", u"明日行くって言ってた", u"明日行くっていってた"},
      {"ﾎﾗ､ｲｯﾀﾄｵﾘﾃﾞｼｮｳ", u"ほら、言ったとおりでしょう", u"ほら、行ったとおりでしょう"},
      {"ｲｯﾀﾄｵﾘﾆｼﾀ", u"言ったとおりにした", u"行ったとおりにした"},
      {"ﾓｯﾃｲｯﾀ", u"持っていった", u"持っていった"},
      {"ﾐﾆｲｯﾀ", u"見に行った", u"見に行った"},
      {"ｶｲﾆｲｯﾃ", u"買いに行って", u"買いに行って"},
      {"ﾄｳｷｮｳﾍｲｯﾀ", u"東京へ行った", u"東京へ行った"},
      {"ﾖｸｲｯﾃﾙ", u"よく行ってる", u"よく行ってる"},
      {"ｺｳｲｯﾀﾓﾝﾀﾞｲ", u"こういった問題", u"こういった問題"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// よんで and よんだ with no counter are 読む's te-form and past, which the review puts in place
// of the numeral 四 and the copula; a copula's polite or past form and a counter keep the number,
// and a pair's 呼ぶ stays.
TEST(RelationsSysdicTest, YondeIsTheVerbNotTheNumeralFour) {
  const WithAndWithout rows[] = {
      {"ﾖﾝﾃﾞｸﾀﾞｻｲ", u"読んでください", u"四でください"},
      {"ｺﾀｴﾊﾖﾝﾃﾞｽ", u"答えは四です", u"答えは四です"},
      {"ｺﾀｴﾊﾖﾝﾀﾞｯﾀ", u"答えは四だった", u"答えは四だった"},
      {"ﾖﾝﾆﾝﾃﾞｷﾀ", u"四人できた", u"四人できた"},
      {"ﾅﾏｴｦﾖﾝﾃﾞ", u"名前を呼んで", u"名前を読んで"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// A verb's negative before に is the verb, not a rare noun of the same kana (きらず, the bean
// curd lees): 切らずに, 走らずに.
TEST(RelationsSysdicTest, ANegativeBeforeNiIsTheVerb) {
  const WithAndWithout rows[] = {
      {"ﾃﾞﾝｹﾞﾝｦｷﾗｽﾞﾆｵﾏﾁｸﾀﾞｻｲ", u"電源を切らずにお待ちください", u"電源を切らずにお待ちください"},
      {"ｶﾐｦｷﾗｽﾞﾆﾉﾊﾞｼﾀｲ", u"髪を切らずに伸ばしたい", u"紙を切らずに伸ばしたい"},
      {"ﾊｼﾗｽﾞﾆｱﾙｲﾃ", u"走らずに歩いて", u"走らずに歩いて"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// After a te-form the auxiliaries go in kana (持っていった, 買ってきた); another verb of an
// auxiliary's reading keeps its kanji there (言いたい of いる's い, 聞いた of くる's き).
TEST(RelationsSysdicTest, OnlyTheAuxiliariesGoInKanaAfterTheTeForm) {
  const WithAndWithout rows[] = {
      {"ｷﾝﾁｮｳｼﾃｲｲﾀｲｺﾄｶﾞｱﾙ", u"緊張して言いたいことがある", u"緊張して言いたいことがある"},
      {"ｶﾚｶﾞｸﾙｯﾃｷｲﾀ", u"彼が来るって聞いた", u"彼が来るって聞いた"},
      {"ﾓｯﾃｲｯﾀ", u"持っていった", u"持っていった"},
      {"ｶｯﾃｷﾀ", u"買ってきた", u"買ってきた"},
      {"ﾃｶﾞﾐｦｶｲﾃｵｲﾀ", u"手紙を書いておいた", u"手紙を書いておいた"},
      {"ﾀﾍﾞﾃﾐﾀ", u"食べてみた", u"食べてみた"},
      // ので gives a reason, no te-form (読んで, 泳いで voice て after ん or い alone)
      {"ｼｬｼﾝｦｵｸﾙﾉﾃﾞﾐﾃｸﾀﾞｻｲ", u"写真を送るので見てください", u"写真を送るので見てください"},
      {"ﾎﾝｦﾖﾝﾃﾞﾐﾀ", u"本を読んでみた", u"本を読んでみた"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// はじめ after a verb's bare continuative, or a noun made of one, is 始める (a common verb's
// compound with 始める is one word of the list, with the passes or without); after another
// noun it stays the adverb 初めて, and はじめての is always the adverb's.
TEST(RelationsSysdicTest, AContinuativeBeginsWithHajimeru) {
  const WithAndWithout rows[] = {
      {"ﾀﾍﾞﾊｼﾞﾒﾃ", u"食べ始めて", u"食べ始めて"},
      {"ﾊﾀﾗｷﾊｼﾞﾒﾃ", u"働き始めて", u"働き始めて"},
      {"ｷﾞﾀｰｦﾅﾗｲﾊｼﾞﾒﾃ", u"ギターを習い始めて", u"ギターを習い始めて"},
      {"ｺﾄｼﾊｼﾞﾒﾃﾕｷｶﾞﾌｯﾀ", u"今年初めて雪が降った", u"今年初めて雪が降った"},
      {"ﾊｼﾞﾒﾃﾉｹｲｹﾝ", u"初めての経験", u"始めての経験"},
      {"ｳﾏﾚﾃﾊｼﾞﾒﾃﾉﾘｮｺｳ", u"生まれて初めての旅行", u"生まれて始めての旅行"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// 方 after a common verb's continuative is the way of doing it, one noun of the list (渡し方, not
// 私|方), where the list holds no word of the reading already.
TEST(RelationsSysdicTest, AContinuativeWithKataIsTheWayOfDoingIt) {
  const WithAndWithout rows[] = {
      {"ﾒｲｼﾉﾜﾀｼｶﾀ", u"名刺の渡し方", u"名刺の渡し方"},
      {"ｵﾎﾞｴｶﾀｦｵｼｴﾃ", u"覚え方を教えて", u"覚え方を教えて"},
      {"ｷｯﾌﾟﾉｶｲｶﾀ", u"切符の買い方", u"切符の買い方"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// 挙げる of what is named or listed, 代わる of one standing in for another, 測る of what is
// measured, and the rarer spellings with what they are said of; what is raised or changes keeps
// 上げる and 変わる, what is written 書く, a car 止める.
TEST(RelationsSysdicTest, PredicatesOfOneReadingTakeWhatTheyAreSaidOf) {
  const WithAndWithout rows[] = {
      {"ﾘﾕｳｦｱｹﾞﾙ", u"理由を挙げる", u"理由を上げる"},
      {"ｹﾞﾝｲﾝｦｱｹﾞﾀ", u"原因を挙げた", u"原因を上げた"},
      {"ｺｴｦｱｹﾞﾙ", u"声を上げる", u"声を上げる"},
      {"ｺﾚﾆｶﾜﾙﾎｳﾎｳ", u"これに代わる方法", u"これに変わる方法"},
      {"ｲﾛｶﾞｶﾜﾙ", u"色が変わる", u"色が変わる"},
      {"ﾐｬｸｦﾊｶﾙ", u"脈を測る", u"脈を図る"},
      // 欠く what is lacking, 泊める a guest, 充てる money to a use, 著す a book, 現す oneself
      {"ﾊｲﾘｮｦｶｲﾃｲﾙ", u"配慮を欠いている", u"配慮を書いている"},
      {"ﾃｶﾞﾐｦｶｲﾃｲﾙ", u"手紙を書いている", u"手紙を書いている"},
      {"ｷｬｸｦﾄﾒﾙ", u"客を泊める", u"客を止める"},
      {"ｸﾙﾏｦﾄﾒﾙ", u"車を止める", u"車を止める"},
      {"ﾋﾖｳﾆｱﾃﾙ", u"費用に充てる", u"費用に当てる"},
      {"ﾎﾝｦｱﾗﾜｼﾀ", u"本を著した", u"本を表した"},
      {"ｽｶﾞﾀｦｱﾗﾜｼﾀ", u"姿を現した", u"姿を表した"},
      // 遭う what befalls one, 裂く what is torn, 載せる what is printed
      {"ｱﾒﾆｱｯﾀ", u"雨に遭った", u"雨にあった"},
      {"ｶﾐｦｻｸ", u"紙を裂く", u"紙を咲く"},
      {"ｻﾞｯｼﾆﾉｾﾙ", u"雑誌に載せる", u"雑誌に乗せる"},
      // 延ばす what is put off, 勧める what one is urged to do; a story goes on (進める)
      {"ｼｭｯﾊﾟﾂｦﾉﾊﾞｽ", u"出発を延ばす", u"出発を伸ばす"},
      {"ﾆｭｳｶｲｦｽｽﾒﾙ", u"入会を勧める", u"入会を進める"},
      {"ﾊﾅｼｦｽｽﾒﾙ", u"話を進める", u"話を進める"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// The object or the place settles the verb: goods and a house are sold (売る) where a home run
// is hit (打つ), content is put up (載せる) where a load rides (乗せる), stores are laid in
// against a disaster (備える) where flowers are offered (供える), a mountain is climbed, a ride
// ridden, a temple built, leaves dance in the wind, one drops in at a shop, and the hands are
// too busy to leave what they do; gear is put on (着ける), a storm befalls one (遭う); without
// the passes the reading's first spelling stays.
TEST(RelationsSysdicTest, TheObjectOrThePlaceSettlesTheVerb) {
  const WithAndWithout rows[] = {
      {"ﾌｸｦｳｯﾀ", u"服を売った", u"服を打った"},
      {"ﾁﾁｶﾞｲｴｦｳｯﾀ", u"父が家を売った", u"父が家を打った"},
      {"ｾﾝｼｭｶﾞﾎｰﾑﾗﾝｦｳｯﾀ", u"選手がホームランを打った", u"選手がホームランを打った"},
      {"ｼｬｼﾝｦﾉｾﾀ", u"写真を載せた", u"写真を乗せた"},
      {"ﾆﾓﾂｦﾉｾﾀ", u"荷物を乗せた", u"荷物を乗せた"},
      {"ｼﾞｼﾝﾆｿﾅｴﾙ", u"地震に備える", u"自身に備える"},
      {"ﾊﾅｦｿﾅｴﾙ", u"花を供える", u"花を備える"},
      {"ﾌｼﾞｻﾝﾆﾉﾎﾞｯﾀ", u"富士山に登った", u"富士山に上った"},
      {"ｶﾝﾗﾝｼｬﾆﾉｯﾀ", u"観覧車に乗った", u"観覧者に載った"},
      {"ｷｯｸﾎﾞｰﾄﾞﾆﾉｯﾀ", u"キックボードに乗った", u"キックボードに載った"},
      {"ﾃﾞﾝﾄﾞｳｷｯｸﾎﾞｰﾄﾞﾆﾉｯﾀ", u"電動キックボードに乗った", u"電動キックボードに載った"},
      {"ﾎｳﾘｭｳｼﾞｦﾀﾃﾀ", u"法隆寺を建てた", u"法隆寺を立てた"},
      {"ｶﾚﾊｶﾞｶｾﾞﾆﾏｯﾃｲﾀ", u"枯れ葉が風に舞っていた", u"枯れ葉が風に待っていた"},
      {"ﾎﾝﾔﾆﾖｯﾀ", u"本屋に寄った", u"本屋によった"},
      {"ﾃｶﾞﾊﾅｾﾅｲ", u"手が離せない", u"手が話せない"},
      {"ﾄﾓﾀﾞﾁﾄﾊﾅｽ", u"友達と話す", u"友達と話す"},
      // gear is put on where a name is attached, a storm befalls one, a classmate is met, a
      // cable car ridden, a farm dropped in at, an alarm rings
      {"ﾗｲﾌｼﾞｬｹｯﾄｦﾂｹﾖｳ", u"ライフジャケットを着けよう", u"ライフジャケットを付けよう"},
      {"ﾅﾏｴｦﾂｹﾙ", u"名前を付ける", u"名前を付ける"},
      {"ｺﾞｳｳﾆｱｯﾀ", u"豪雨に遭った", u"豪雨にあった"},
      {"ﾄﾞｳｷｭｳｾｲﾆｱｯﾀ", u"同級生に会った", u"同級生にあった"},
      {"ﾛｰﾌﾟｳｴｰﾆﾉｯﾀ", u"ロープウエーに乗った", u"ロープウエーに載った"},
      {"ﾎﾞｸｼﾞｮｳﾆﾖｯﾀ", u"牧場に寄った", u"牧場によった"},
      // a shop named by its trade with 屋 is dropped in at as a bookshop is
      {"ｸﾘｰﾆﾝｸﾞﾔﾆﾖｯﾀ", u"クリーニング屋に寄った", u"クリーニング屋によった"},
      {"ｼｬｼﾝﾔﾆﾖｯﾀ", u"写真屋に寄った", u"写真屋によった"},
      {"ｶｻｲﾎｳﾁｷｶﾞﾅｯﾀ", u"火災報知器が鳴った", u"火災報知器がなった"},
      // a town is looked out over and gone round (町, not 待ち)
      {"ﾏﾁｦﾅｶﾞﾒﾀ", u"町を眺めた", u"町を眺めた"},
      {"ﾏﾁｦﾏﾜｯﾀ", u"町を回った", u"町を回った"},
      {"ｳﾐｦﾅｶﾞﾒﾀ", u"海を眺めた", u"海を眺めた"},
      {"ﾏﾁｱﾜｾｦｼﾀ", u"待ち合わせをした", u"待ち合わせをした"},
      // one arrives at a known place by its name as at a common noun's (松山に着く); a name
      // is no place that there is (空き, not 安芸)
      {"ﾏﾂﾔﾏﾆﾂｲﾀ", u"松山に着いた", u"松山に付いた"},
      {"ｶﾏｸﾗﾆﾂｸｺﾛ", u"鎌倉に着くころ", u"鎌倉に付くころ"},
      {"ｱｷｶﾞｱﾘﾏｾﾝ", u"空きがありません", u"空きがありません"},
      // luggage is left in someone's keeping (預ける, which IPADIC spells あづける), a floor is
      // swept (掃く) where shoes are put on (履く)
      {"ﾆﾓﾂｦｱｽﾞｹﾀ", u"荷物を預けた", u"荷物を預けた"},
      {"ﾕｶｦﾊｲﾀ", u"床を掃いた", u"床を吐いた"},
      {"ｸﾂｦﾊｲﾀ", u"靴を履いた", u"靴を吐いた"},
      {"ﾂﾂﾞｸ", u"続く", u"続く"},
      // an answer or a sum comes out right (合う), a friend is met (会う); a problem still is
      // (ある) and an accident befalls one (遭う)
      {"ｺﾀｴｶﾞｱｯﾃﾙ", u"答えが合ってる", u"答えがあってる"},
      {"ｹｲｻﾝｶﾞｱｯﾀ", u"計算が合った", u"計算があった"},
      {"ﾕｳｼﾞﾝﾄｱｯﾀ", u"友人と会った", u"友人とあった"},
      {"ﾓﾝﾀﾞｲｶﾞｱﾙ", u"問題がある", u"問題がある"},
      {"ｼﾞｺﾆｱｯﾀ", u"事故に遭った", u"自己にあった"},
      // a subject with が takes no partner verb of an object or a goal (事故に遭う)
      {"ｼﾞｺｶﾞｱｯﾀ", u"事故があった", u"自己があった"},
      {"ｵｵｷﾅｼﾞｺｶﾞｱｯﾀ", u"大きな事故があった", u"大きな自己があった"},
      {"ｷｶﾞﾂｸ", u"気が付く", u"気が付く"},
      {"ｱﾒｶﾞﾌﾙ", u"雨が降る", u"雨が降る"},
      // nor a goal with に a partner verb of a subject alone (甲斐がある)
      {"ﾂﾘｰﾉｶｲﾆｱﾘﾏｽ", u"ツリーの下位にあります", u"ツリーの下位にあります"},
      {"ｶｲｶﾞｱﾙ", u"甲斐が有る", u"下位がある"},
      // music is listened to (聴く), a story heard (聞く), a medicine works (効く)
      {"ｵﾝｶﾞｸｦｷｲﾀ", u"音楽を聴いた", u"音楽を聞いた"},
      {"ｵﾝｶﾞｸｦｷｷﾅｶﾞﾗ", u"音楽を聴きながら", u"音楽を聞きながら"},
      {"ﾊﾅｼｦｷｲﾀ", u"話を聞いた", u"話を聞いた"},
      {"ｸｽﾘｶﾞｷｸ", u"薬が効く", u"薬が聞く"},
      // food goes cold (冷める) where one wakes from sleep, a dream or drowsiness (覚める)
      {"ｻﾒﾅｲｳﾁﾆﾀﾍﾞﾃ", u"冷めないうちに食べて", u"冷めないうちに食べて"},
      {"ﾘｮｳﾘｶﾞｻﾒﾀ", u"料理が冷めた", u"料理が冷めた"},
      {"ﾒｶﾞｻﾒﾙ", u"目が覚める", u"目が冷める"},
      {"ﾕﾒｶﾗｻﾒﾀ", u"夢から覚めた", u"夢から冷めた"},
      {"ﾈﾑｹｶﾞｻﾒﾀ", u"眠気が覚めた", u"眠気が冷めた"},
      // a thing wears or spoils (傷む) where the body aches (痛む); a plant is let wither (枯らす)
      {"ｺｰﾄﾞｶﾞｲﾀﾝﾃﾞｲﾙ", u"コードが傷んでいる", u"コードが痛んでいる"},
      {"ｸﾀﾞﾓﾉｶﾞｲﾀﾝﾃﾞｲﾀ", u"果物が傷んでいた", u"果物が痛んでいた"},
      {"ｷｽﾞｶﾞｲﾀﾑ", u"傷が痛む", u"傷が痛む"},
      {"ｱｼｶﾞｲﾀﾝﾃﾞ", u"足が痛んで", u"足が痛んで"},
      {"ｼｮｸﾌﾞﾂｦｶﾗｼﾃｼﾏｯﾀ", u"植物を枯らしてしまった", u"植物を枯らしてしまった"},
      // water is clear (澄む), the room warms up (暖まる) where the body does (温まる), a post
      // is changed within a firm (異動) where one moves to a station, a village is visited, the
      // sun rises, a play is watched where a film is seen, a doctor sees a patient
      {"ﾐｽﾞｶﾞｽﾝﾃﾞｲﾀ", u"水が澄んでいた", u"水が住んでいた"},
      {"ﾍﾔｶﾞｱﾀﾀﾏｯﾀ", u"部屋が暖まった", u"部屋が温まった"},
      {"ｶﾗﾀﾞｶﾞｱﾀﾀﾏｯﾀ", u"体が温まった", u"体が温まった"},
      {"ｴｲｷﾞｮｳﾌﾞﾆｲﾄﾞｳｽﾙ", u"営業部に異動する", u"営業部に移動する"},
      {"ｴｷﾆｲﾄﾞｳｽﾙ", u"駅に移動する", u"駅に移動する"},
      {"ｼｭｳﾗｸｦﾀｽﾞﾈﾀ", u"集落を訪ねた", u"集落を尋ねた"},
      {"ｱｻﾋｶﾞﾉﾎﾞﾙ", u"朝日が昇る", u"朝日が上る"},
      {"ｶﾌﾞｷｦﾐﾀ", u"歌舞伎を観た", u"歌舞伎を見た"},
      {"ｴｲｶﾞｦﾐﾀ", u"映画を見た", u"映画を見た"},
      {"ｲｼｬﾆﾐﾃﾓﾗｯﾀ", u"医者に診てもらった", u"医者に見てもらった"},
      // a wish is met in the humble form where a question is answered; footage is taken, the
      // verb before the noun it is said of
      {"ﾖｳﾎﾞｳﾆｵｺﾀｴｼﾀｲ", u"要望にお応えしたい", u"要望にお答えしたい"},
      {"ｼﾂﾓﾝﾆｺﾀｴﾀ", u"質問に答えた", u"質問に答えた"},
      {"ｿﾗｶﾗﾄｯﾀｴｲｿﾞｳ", u"空から撮った映像", u"空から取った映像"},
      // one arrives soon, at last or safely (着く) where a fire catches and a thing is noticed
      {"ﾓｳｽｸﾞﾂｸｶﾗﾏｯﾃﾃ", u"もうすぐ着くから待ってて", u"もうすぐ付くから待ってて"},
      {"ﾓｳｽｺｼﾃﾞﾂｸｶﾗ", u"もう少しで着くから", u"もう少しで付くから"},
      {"ﾔｯﾄﾂｲﾀ", u"やっと着いた", u"やっと付いた"},
      {"ﾌﾞｼﾞﾆﾂｲﾀ", u"無事に着いた", u"無事に付いた"},
      {"ｿﾛｿﾛﾋｶﾞﾂｸ", u"そろそろ火がつく", u"そろそろ日が付く"},
      {"ﾓｳｽｸﾞｷｶﾞﾂｸ", u"もうすぐ気が付く", u"もうすぐ気が付く"},
      {"ｲﾂﾓﾉｼﾞｶﾝﾃﾞﾂｸ", u"いつもの時間で着く", u"いつもの時間で付く"},
      // air is breathed in, a spring wells up where water boils, a risk is run where a crime
      // is committed, milk is drawn where a towel is wrung
      {"ｿﾄﾉｸｳｷｦｽｯﾀ", u"外の空気を吸った", u"外の空気をすった"},
      {"ｵﾝｾﾝｶﾞﾜｸ", u"温泉が湧く", u"温泉が沸く"},
      {"ｵﾕｶﾞﾜｲﾀ", u"お湯が沸いた", u"お湯が沸いた"},
      {"ｷｹﾝｦｵｶｽ", u"危険を冒す", u"危険を犯す"},
      {"ﾂﾐｦｵｶｼﾀ", u"罪を犯した", u"罪を犯した"},
      {"ｷﾞｭｳﾆｭｳｦｼﾎﾞﾙ", u"牛乳を搾る", u"牛乳を絞る"},
      {"ﾀｵﾙｦｼﾎﾞﾙ", u"タオルを絞る", u"タオルを絞る"},
      // sights are gone to see (見に, not the noun 身), a person or a car is called where a
      // paper is read
      {"ｼﾞｭﾋｮｳｦﾐﾆ", u"樹氷を見に", u"樹氷を身に"},
      {"ﾀｸｼｰｦﾖﾝﾀﾞ", u"タクシーを呼んだ", u"タクシーを読んだ"},
      {"ﾅﾏｴｦﾖﾝﾃﾞ", u"名前を呼んで", u"名前を読んで"},
      {"ｼﾝﾌﾞﾝｦﾖﾝﾀﾞ", u"新聞を読んだ", u"新聞を読んだ"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// お + a verb's continuative before ください, or with いただく/いたす attached, is the polite
// compound the review puts in place of the bare continuative of a verb read お... (劣り,
// 起こし); without the passes the verb stays, and without the polite verb the review leaves it.
TEST(RelationsSysdicTest, HonorificCompoundsBeforePoliteVerbs) {
  const WithAndWithout rows[] = {
      {"ﾊﾞﾝｺﾞｳｻﾂｦｵﾄﾘｸﾀﾞｻｲ", u"番号札をお取りください", u"番号札を劣りください"},
      {"ｵｷｶﾞﾙﾆｵｺｼｸﾀﾞｻｲ", u"お気軽にお越しください", u"お気軽に起こしください"},
      // EDICT's お越し is a word: with いただき it is one clause, passes or not
      {"ﾎﾝｼﾞﾂﾊｵｺｼｲﾀﾀﾞｷ", u"本日はお越しいただき", u"本日はお越しいただき"},
      {"ﾀﾆﾝﾆｵﾄﾘ", u"他人に劣り", u"他人に劣り"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// What one carries about is forgotten, dropped, lost or picked up, and a device is charged:
// the frames of those verbs take 携帯 over the commoner 形態 of the same reading (and a lost
// thing is なくした in kana, not the 亡くした of a death); belongings that have no rival keep their one
// spelling, and 形態 stays where no such verb follows.
TEST(RelationsSysdicTest, BelongingsAreForgottenDroppedAndCharged) {
  const WithAndWithout rows[] = {
      {"ｹｲﾀｲｦﾜｽﾚﾀ", u"携帯を忘れた", u"形態を忘れた"},
      {"ｹｲﾀｲｦｵﾄｼﾀ", u"携帯を落とした", u"形態を落とした"},
      {"ｹｲﾀｲｦｼﾞｭｳﾃﾞﾝｽﾙ", u"携帯を充電する", u"形態を充電する"},
      {"ｹｲﾀｲｦﾅｸｼﾀ", u"携帯をなくした", u"形態をなくした"},
      {"ｻｲﾌｦﾜｽﾚﾀ", u"財布を忘れた", u"財布を忘れた"},
      {"ｶｻｦﾜｽﾚﾀ", u"傘を忘れた", u"傘を忘れた"},
      {"ｽﾏﾎｦｵﾄｼﾀ", u"スマホを落とした", u"スマホを落とした"},
      {"ｼｮｳﾋﾝﾉｹｲﾀｲ", u"商品の形態", u"商品の形態"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// A verb whose kanji belongs to one sense goes in kana where its object calls for another: a
// habit is given up (やめる) where a job is quit (辞める), a meal or a copy is had (とる) where a
// thing is taken (手に取る), a pan is greased (ひく) where a line is drawn and a cold caught, a
// plant is watered (やる), the lights and the television are put on (つける) where a name or a
// button is given (付ける), a thing goes missing (なくす) where a person dies (亡くす); without
// the passes the reading's first spelling stays (やめる and なくす in kana, a plan given up or a
// thing lost with no object to tell).
TEST(RelationsSysdicTest, TheObjectSettlesTheKanaOrKanjiOfTheVerb) {
  const WithAndWithout rows[] = {
      {"ﾀﾊﾞｺｦﾔﾒﾀ", u"たばこをやめた", u"たばこをやめた"},
      {"ｻｹｦﾔﾒﾀ", u"酒をやめた", u"サケをやめた"},
      {"ｶｲｼｬｦﾔﾒﾀ", u"会社を辞めた", u"会社をやめた"},
      {"ｼｺﾞﾄｦﾔﾒﾀ", u"仕事を辞めた", u"仕事をやめた"},
      {"ﾁｮｳｼｮｸｦﾄｯﾀ", u"朝食をとった", u"朝食を取った"},
      {"ｺﾋﾟｰｦﾄｯﾀ", u"コピーをとった", u"コピーを取った"},
      {"ﾃﾆﾄﾙ", u"手に取る", u"手に取る"},
      {"ｱﾌﾞﾗｦﾋｲﾃ", u"油をひいて", u"油を引いて"},
      {"ｾﾝｦﾋｸ", u"線を引く", u"線を引く"},
      {"ｶｾﾞｦﾋｲﾀ", u"風邪をひいた", u"風邪をひいた"},
      {"ﾃﾞﾝｷｦﾂｹﾀ", u"電気をつけた", u"電気を付けた"},
      {"ﾃﾚﾋﾞｦﾂｹﾀ", u"テレビをつけた", u"テレビを付けた"},
      {"ﾅﾏｴｦﾂｹﾀ", u"名前を付けた", u"名前を付けた"},
      {"ﾎﾞﾀﾝｦﾂｹﾙ", u"ボタンを付ける", u"ボタンを付ける"},
      {"ｷﾄﾞｸｶﾞﾂｲﾀ", u"既読がついた", u"既読が付いた"},
      // a diary is kept and a matter is settled in kana as well
      {"ﾆｯｷｦﾂｹﾃｲﾙ", u"日記をつけている", u"日記を付けている"},
      {"ﾁｮｳｾｲｶﾞﾂｲﾀ", u"調整がついた", u"調整が付いた"},
      {"ｼﾙｼｦﾂｹﾀ", u"印をつけた", u"印を付けた"},
      // a like of a post is a noun of today, and shows as a read receipt does
      {"ｲｲﾈｶﾞﾂｲﾀ", u"いいねがついた", u"いいねが付いた"},
      {"ｿﾚｲｲﾈ", u"それいいね", u"それいいね"},
      {"ﾐｽﾞﾔﾘｦｽﾙ", u"水やりをする", u"水やりをする"},
      {"ﾃﾁｮｳｦﾅｸｼﾀ", u"手帳をなくした", u"手帳をなくした"},
      {"ｲﾔﾎﾝｦﾅｸｼﾀ", u"イヤホンをなくした", u"イヤホンをなくした"},
      {"ﾁﾁｦﾅｸｼﾀ", u"父を亡くした", u"父をなくした"},
      {"ｿﾎﾞｦﾅｸｼﾀ", u"祖母を亡くした", u"祖母をなくした"},
      {"ﾓｳﾔﾒﾖｳ", u"もうやめよう", u"もうやめよう"},
      // what is taken away for a fresh one is changed (替える), where a colour is altered
      {"ｶｰﾃﾝｦｶｴﾀ", u"カーテンを替えた", u"カーテンを変えた"},
      {"ﾃﾞﾝﾁｦｶｴﾀ", u"電池を替えた", u"電池を変えた"},
      {"ｶｰﾃﾝﾉｲﾛｦｶｴﾀ", u"カーテンの色を変えた", u"カーテンの色を変えた"},
      // hunger in kana, where 空く is what a room does
      {"ｵﾅｶｶﾞｽｲﾀ", u"お腹がすいた", u"お腹が空いた"},
      {"ｵﾅｶｶﾞｽｲﾃﾈﾑﾚﾅｲ", u"お腹がすいて眠れない", u"お腹が空いて眠れない"},
      {"ﾍﾔｶﾞｱｲﾃｲﾙ", u"部屋が空いている", u"部屋が空いている"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// Everyday nouns whose homophone is a word of software text, chosen by the frame of the
// predicate they go with (a song is sung, a road driven on, confidence had, a container emptied)
// or by the field the sentence speaks of (a party leader in politics, a consultation in health);
// the software words keep their own company.
TEST(RelationsSysdicTest, EverydayNounsOverTheirSoftwareHomophones) {
  const WithAndWithout rows[] = {
      {"ｿﾂｷﾞｮｳｼｷﾃﾞｺｳｶｦｳﾀｯﾀ", u"卒業式で校歌を歌った", u"卒業式で効果を歌った"},
      {"ﾖｳｷｶﾗﾀﾞｽ", u"容器から出す", u"陽気から出す"},
      {"ﾖｳｷﾆｲﾚﾙ", u"容器に入れる", u"陽気に入れる"},
      {"ｺｳﾄﾞｳｦﾊｼﾙ", u"公道を走る", u"行動を走る"},
      // a compound of the verb and a productive second verb takes the verb's frames
      {"ｺｳﾄﾞｳｦﾊｼﾘﾊｼﾞﾒﾀ", u"公道を走り始めた", u"行動を走り始めた"},
      {"ｲｼﾞｮｳｦｶﾝｼﾞﾙ", u"異常を感じる", u"以上を感じる"},
      {"ｲｺｳｦｼﾒｼﾀ", u"意向を示した", u"以降を示した"},
      {"ｷｮｳｺﾞｳｦﾔﾌﾞｯﾀ", u"強豪を破った", u"競合を破った"},
      {"ﾄﾞｳﾛｶﾞｶﾝｽｲｼﾀ", u"道路が冠水した", u"道路が完遂した"},
      {"ｼﾞｼﾝｦﾓﾂ", u"自信を持つ", u"自身を持つ"},
      {"ﾛｾﾝｶﾞｶｲｷﾞｮｳｽﾙ", u"路線が開業する", u"路線が改行する"},
      {"ｸｽﾘｦﾎｶﾝｽﾙ", u"薬を保管する", u"薬を補完する"},
      {"ﾃﾝｷﾝﾉｼﾞﾚｲｶﾞﾃﾞﾀ", u"転勤の辞令が出た", u"転勤の事例が出た"},
      {"ﾖﾔﾄｳﾉﾄｳｼｭ", u"与野党の党首", u"与野党の投手"},
      {"ｹﾝｺｳｼﾝﾀﾞﾝﾉｼﾞｭｼﾝ", u"健康診断の受診", u"健康診断の受信"},
      {"ﾔﾏｶｼﾞﾉｴﾝｼｮｳ", u"山火事の延焼", u"山火事の炎症"},
      {"ｲｼﾞｮｳﾃﾞｽ", u"以上です", u"以上です"},
      {"ｺｳﾄﾞｳｦｵｺｽ", u"行動を起こす", u"行動を起こす"},
      {"ｺｳｶｶﾞｱﾙ", u"効果がある", u"効果がある"},
      {"ﾒｰﾙｦｼﾞｭｼﾝｽﾙ", u"メールを受信する", u"メールを受信する"},
      {"ﾃｷｽﾄｦﾎｶﾝｽﾙ", u"テキストを補完する", u"テキストを補完する"},
      {"ｶｲｷﾞｮｳｽﾙ", u"改行する", u"改行する"},
      // an event takes place, and so does a place: ある keeps the commoner of two that both fit
      {"ｵｵｷﾅｼﾞｼﾝｶﾞｱｯﾀ", u"大きな地震があった", u"大きな自身があった"},
      {"ﾁｶｸﾆｺｳｴﾝｶﾞｱﾙ", u"近くに公園がある", u"近くに公園がある"},
      {"ｺｳｴﾝｶﾞｱﾘﾏｽ", u"公園があります", u"公園があります"},
      // a cloth wipes and the police follow; the wind still blows and a duty is still borne
      {"ﾇﾉﾃﾞﾌｸ", u"布で拭く", u"布で吹く"},
      {"ｿﾞｳｷﾝﾃﾞﾌｲﾀ", u"雑巾で拭いた", u"雑巾で吹いた"},
      {"ﾃｰﾌﾞﾙｦﾌｸ", u"テーブルを拭く", u"テーブルを吹く"},
      {"ｶｾﾞｶﾞﾌｸ", u"風が吹く", u"風が吹く"},
      {"ﾕｸｴｦｵｳ", u"行方を追う", u"行方を負う"},
      {"ﾊﾝﾆﾝｦｵｳ", u"犯人を追う", u"犯人を負う"},
      {"ｾｷﾆﾝｦｵｳ", u"責任を負う", u"責任を負う"},
      // a word that names its field brings that field's homophone forward
      {"ｼｭｯﾁｮｳﾉｾｲｻﾝ", u"出張の精算", u"出張の生産"},
      {"ﾊﾝﾄﾞｳﾀｲﾉｾｲｻﾝ", u"半導体の生産", u"半導体の生産"},
      {"ﾊﾝﾄﾞｳﾀｲﾉｺｳｼﾞｮｳ", u"半導体の工場", u"半導体の向上"},
      {"ｷﾞｼﾞｭﾂﾉｺｳｼﾞｮｳ", u"技術の向上", u"技術の向上"},
      {"ｼｮｳﾐｷｹﾞﾝﾊﾖｳｷ", u"賞味期限は容器", u"賞味期限は陽気"},
      {"ｼﾝｶﾝｾﾝﾉｶｲｷﾞｮｳ", u"新幹線の開業", u"新幹線の改行"},
      {"ｷﾞｮｳﾉｶｲｷﾞｮｳ", u"行の改行", u"行の改行"},
      // where a word of daily life speaks (a person, the body, a place) and none of computing, the noun
      // general text uses more stands before the documentation's first one; a loan word, a word
      // of computing or a verb's clause keeps the documentation's noun
      {"ﾖﾙﾆﾅﾙﾄﾑｼﾉｺｴｶﾞｷｺｴﾙ", u"夜になると虫の声が聞こえる", u"夜になると無視の声が聞こえる"},
      {"ｷﾉｳﾊｱﾀﾏｶﾞｲﾀｶｯﾀ", u"昨日は頭が痛かった", u"機能は頭が痛かった"},
      {"ｺﾄﾞﾓﾉﾃﾉﾄﾄﾞｶﾅｲﾄｺﾛﾆﾎｶﾝｽﾙ", u"子どもの手の届かないところに保管する",
       u"子どもの手の届かないところに補完する"},
      {"ｺｳｴﾝﾏﾃﾞﾉﾐﾁｦｵｼｴﾃｸﾀﾞｻｲ", u"公園までの道を教えてください", u"公園までの未知を教えてください"},
      {"ﾐﾁﾉｱﾀｲｦｶｴｽ", u"未知の値を返す", u"未知の値を返す"},
      {"ｺﾄﾞﾓｶﾞﾑｼｻﾚﾀ", u"子どもが無視された", u"子どもが無視された"},
      {"ﾍﾝｽｳﾉｷﾉｳﾊﾑｼｽﾙ", u"変数の機能は無視する", u"変数の機能は無視する"},
      {"ｾｯﾃｲﾉﾎｶﾝ", u"設定の補完", u"設定の補完"},
      {"ｷﾉｳｶﾞｱﾘﾏｾﾝ", u"機能がありません", u"機能がありません"},
      {"ｺﾄﾞﾓﾉﾃﾉﾄﾄﾞｶﾅｲﾄｺﾛﾆﾘｽﾄｦﾎｶﾝｽﾙ", u"子どもの手の届かないところにリストを補完する",
       u"子どもの手の届かないところにリストを補完する"},
      // an everyday noun by the word it goes with: a seat behind or in front, the smell and the
      // tide of the sea, a way one goes or knows, shoulders rubbed
      {"ｳｼﾛﾉｾｷﾆｽﾜｯﾀ", u"後ろの席に座った", u"後ろの積に座った"},
      {"ｼｵﾉｶｵﾘｶﾞｽﾙ", u"潮の香りがする", u"塩の香りがする"},
      {"ｼｵｶﾞﾐﾁﾃｷﾀ", u"潮が満ちてきた", u"塩が満ちてきた"},
      {"ｺﾉﾐﾁｦｲｸﾄｴｷﾆﾃﾞﾙ", u"この道を行くと駅に出る", u"この未知を行くと駅に出る"},
      {"ﾐﾁｶﾞﾜｶﾗﾅｸﾅｯﾀ", u"道が分からなくなった", u"未知が分からなくなった"},
      {"ｶﾀｦﾓﾑ", u"肩を揉む", u"方を揉む"},
      {"ﾏﾄﾞｶﾞﾜﾉｾｷｦﾖﾔｸｼﾀ", u"窓側の席を予約した", u"窓側の積を予約した"},
      {"ﾏﾁﾉｻｲｶｲﾊﾂｶﾞｽｽﾑ", u"町の再開発が進む", u"町の再開発が進む"},
      // the endings of casual talk speak for daily life as an everyday word does; a sentence of
      // polite or written style keeps the documentation's noun
      {"ｷﾉｳﾊﾀﾉｼｶｯﾀﾈ", u"昨日は楽しかったね", u"機能は楽しかったね"},
      {"ｺﾉﾏﾁｶﾞｽｷﾀﾞﾖ", u"この町が好きだよ", u"この町が好きだよ"},
      // the plain copula's past is casual talk too, and in casual talk the loan words of daily
      // life (スーパー, バイト) leave the everyday noun its place; a polite sentence with a loan
      // word keeps the documentation's noun
      {"ｷﾉｳﾊｼｽﾞｶﾀﾞｯﾀ", u"昨日は静かだった", u"機能は静かだった"},
      {"ｷﾉｳﾊｽｰﾊﾟｰｶﾞｺﾝﾃﾞﾀｲﾍﾝﾀﾞｯﾀ", u"昨日はスーパーが混んで大変だった",
       u"機能はスーパーが混んで大変だった"},
      {"ｷﾉｳﾊﾊﾞｲﾄﾃﾞｸﾀｸﾀﾀﾞｯﾀ", u"昨日はバイトでくたくただった", u"機能はバイトでくたくただった"},
      {"ｷﾉｳﾊﾏｽｸﾃﾞｾｯﾃｲｼﾏｽ", u"機能はマスクで設定します", u"機能はマスクで設定します"},
      // the town comes first of its reading; waiting keeps its compounds
      {"ｺﾉﾏﾁﾆﾊｴｷｶﾞﾌﾀﾂｱﾙ", u"この町には駅が二つある", u"この町には駅が二つある"},
      {"ﾆｭｳﾘｮｸﾏﾁﾉｼﾞｮｳﾀｲ", u"入力待ちの状態", u"入力待ちの状態"},
      // so do the fisherman, the paid service, the subject line and the region of their
      // readings; the adjectival nouns keep な
      {"ﾘｮｳｼｶﾞﾌﾈﾃﾞﾃﾞﾙ", u"漁師が船で出る", u"漁師が船で出る"},
      {"ﾁｭｳｼｬｼﾞｮｳﾊﾕｳﾘｮｳﾃﾞｽ", u"駐車場は有料です", u"駐車場は有料です"},
      {"ﾒｰﾙﾉｹﾝﾒｲｦｶｸﾆﾝｽﾙ", u"メールの件名を確認する", u"メールの件名を確認する"},
      {"ｹﾝﾒｲﾅﾊﾝﾀﾞﾝ", u"賢明な判断", u"賢明な判断"},
      {"ｶﾝｻｲﾆｽﾝﾃﾞｲﾙ", u"関西に住んでいる", u"関西に住んでいる"},
      // the polite noun of shop notices before the one its verbal homophone makes
      {"ｺﾞﾌﾖｳﾉｻｲﾊｵｼﾗｾｸﾀﾞｻｲ", u"ご不要の際はお知らせください", u"ご不要の際はお知らせください"},
      {"ﾎｺﾘｶﾞﾀﾏﾙ", u"ほこりがたまる", u"ほこりがたまる"},
      {"ｺﾉｷﾉｳﾊﾍﾞﾝﾘﾃﾞｽ", u"この機能は便利です", u"この機能は便利です"},
      // a first noun that is an everyday word itself (風 of the weather) has no homophone put
      // before it: the wind stays with a plant, a cold with a person
      {"ﾂﾖｲｶｾﾞｶﾞﾊﾅｦﾕﾗｽ", u"強い風が花を揺らす", u"強い風が花を揺らす"},
      {"ｶｾﾞﾃﾞｸｻｶﾞﾕﾚﾙ", u"風で草が揺れる", u"風で草が揺れる"},
      {"ﾊﾊｶﾞｶｾﾞｦﾋｲﾀ", u"母が風邪をひいた", u"母が風邪をひいた"},
      // an hour after a time word (a kana number before 時 is the hour, passes or not)
      {"ｼｭｳｺﾞｳｼﾞｶﾝ､ｼﾞｭｳｼﾞ", u"集合時間、十時", u"集合時間、十時"},
      {"ｼﾁｼﾞﾆｵｷﾀ", u"七時に起きた", u"七時に起きた"},
      // words of today's kitchen and shop that the word list lacked
      {"ｵｰﾌﾞﾝｦﾖﾈﾂｽﾙ", u"オーブンを予熱する", u"オーブンを予熱する"},
      {"ﾚｼﾞﾌﾞｸﾛ", u"レジ袋", u"レジ袋"},
      {"ﾅﾏﾓﾉﾃﾞｽﾉﾃﾞ", u"生ものですので", u"生ものですので"},
      {"ｾｲﾌﾞﾂ", u"生物", u"生物"},
      {"ﾆｭｳﾃﾝｽﾙ", u"入店する", u"入店する"},
      {"ｷﾝﾀｲｶﾝﾘ", u"勤怠管理", u"勤怠管理"},
      {"ﾀﾞｺｸｽﾙ", u"打刻する", u"打刻する"},
      {"ｲﾛﾁｶﾞｲ", u"色違い", u"色違い"},
      {"ﾌﾙｻﾄﾉｳｾﾞｲﾉﾍﾝﾚｲﾋﾝ", u"ふるさと納税の返礼品", u"ふるさと納税の返礼品"},
      // a compound EDICT writes with okurigana where the list had it shorter, and a verb stem
      // that が ends; a spelling fixed by usage stays (売掛金)
      {"ﾆｭｳｶﾞｸｲﾜｲｦﾓﾗｯﾀ", u"入学祝いをもらった", u"入学祝いをもらった"},
      {"ﾅﾝﾆﾁﾃﾞｼｱｶﾞﾘﾏｽｶ", u"何日で仕上がりますか", u"何日で仕上がりますか"},
      {"ｳﾘｶｹｷﾝ", u"売掛金", u"売掛金"},
      // the everyday compounds before the rare ones of their sound; the parts keep their own
      {"ｺｳｼﾞﾉｷｶﾝﾁｭｳﾊ", u"工事の期間中は", u"工事の期間中は"},
      {"ｳﾁｭｳｶﾗｷｶﾝｼﾀ", u"宇宙から帰還した", u"宇宙から帰還した"},
      {"ｾﾞﾝﾒﾝｷﾝｴﾝ", u"全面禁煙", u"全面禁煙"},
      {"ｾﾞﾝﾒﾝﾆｵｼﾀﾞｽ", u"前面に押し出す", u"前面に押し出す"},
      // a noun with the place suffix 所 read しょ as well as じょ, not a noun with 書
      {"ﾁｶｸﾉﾋﾅﾝｼｮﾆｲｸ", u"近くの避難所に行く", u"近くの避難所に行く"},
      {"ﾃｲﾘｭｳｼｮ", u"停留所", u"停留所"},
      // everyday collocations and a field word after its noun: 見頃を迎える, 秋の夜長, 霧が濃い,
      // 後を絶たない, 少額の投資; the rivals stay where nothing speaks for the pair
      {"ｺｳﾖｳｶﾞﾐｺﾞﾛｦﾑｶｴﾀ", u"紅葉が見頃を迎えた", u"紅葉が身頃を迎えた"},
      {"ﾌｸﾉﾐｺﾞﾛ", u"服の身頃", u"服の身頃"},
      {"ｱｷﾉﾖﾅｶﾞｦｽｺﾞｽ", u"秋の夜長を過ごす", u"空きの夜長を過ごす"},
      {"ｱｷﾉｼﾞｶﾝ", u"空きの時間", u"空きの時間"},
      {"ｷﾘｶﾞｺｲﾋ", u"霧が濃い日", u"切りが濃い日"},
      {"ｷﾘｶﾞﾅｲ", u"切りがない", u"切りがない"},
      {"ｲﾊﾝｶﾞｱﾄｦﾀﾀﾅｲ", u"違反が後を絶たない", u"違反があとを立たない"},
      {"ｼｮｳｶﾞｸﾉﾄｳｼｦﾊｼﾞﾒﾀ", u"少額の投資を始めた", u"小学の投資を始めた"},
      {"ｼｮｳｶﾞｸｾｲ", u"小学生", u"小学生"},
      {"ｱﾏﾘｼﾞｼﾝｶﾞﾅｲ", u"あまり自信がない", u"あまり自身がない"},
      {"ﾋﾅﾝｼﾀ", u"非難した", u"非難した"},
      {"ｱﾝﾅｲｼｮｦﾖﾑ", u"案内書を読む", u"案内書を読む"},
      // everyday nouns with the words a dictionary of collocations gives them (送料が無料,
      // 出欠を取る, 茶道の教室); their rivals keep the sentences that do not name those words
      {"ｿｳﾘｮｳｶﾞﾑﾘｮｳ", u"送料が無料", u"総量が無料"},
      {"ｼｭｯｹﾂｦﾄﾙ", u"出欠を取る", u"出血を取る"},
      {"ｴﾝﾁｮｳｾﾝﾉｽｴ", u"延長戦の末", u"延長線の末"},
      {"ｼﾝﾆﾝﾉｶﾁｮｳ", u"新任の課長", u"信任の課長"},
      {"ｷﾝｼﾞｮﾉｾﾝﾄｳ", u"近所の銭湯", u"近所の先頭"},
      {"ｻﾄﾞｳﾉｷｮｳｼﾂ", u"茶道の教室", u"作動の教室"},
      {"ﾄｳｻﾝｶﾞｱｲﾂｸﾞ", u"倒産が相次ぐ", u"父さんが相次ぐ"},
      {"ﾑｼﾞﾝﾉﾃﾝﾎﾟ", u"無人の店舗", u"無人の店舗"},
      {"ｲﾉﾁﾆﾍﾞﾂｼﾞｮｳﾊﾅｲ", u"命に別条はない", u"命に別状はない"},
      {"ｼｵﾉｶｵﾘ", u"潮の香り", u"塩の香り"},
      {"ｾﾝﾄｳﾆﾀﾂ", u"先頭に立つ", u"先頭に立つ"},
      {"ｼｭｯｹﾂｶﾞﾄﾏﾗﾅｲ", u"出血が止まらない", u"出血が止まらない"},
      {"ｷｮｸﾉﾃﾝﾎﾟ", u"曲のテンポ", u"曲の店舗"},
      {"ﾃﾝﾎﾟｶﾞﾊﾔｲ", u"テンポが速い", u"店舗が早い"},
      {"ｹｲﾀｲﾉﾘｮｳｷﾝ", u"携帯の料金", u"形態の料金"},
      {"ｶﾞｯｷﾉｵﾜﾘ", u"学期の終わり", u"楽器の終わり"},
      {"ﾛｳｶﾉｵｸ", u"廊下の奥", u"老化の奥"},
      {"ｾｷﾆｽﾜﾙ", u"席に座る", u"積に座る"},
      {"ｹｲﾀｲﾉﾍﾝｶ", u"形態の変化", u"形態の変化"},
      {"ｶﾞｯｷｦｴﾝｿｳｽﾙ", u"楽器を演奏する", u"楽器を演奏する"},
      {"ﾐﾁｦﾄｵﾙ", u"道を通る", u"未知を通る"},
      {"ﾐﾁﾉﾘｮｳｲｷ", u"未知の領域", u"未知の領域"},
      // crowding kept away from and the nectar of flowers; a bamboo split, a shop's master, a
      // balloon ridden, a plan put forward and the attendance told in the humble form
      {"ﾐﾂｦｻｹﾃ", u"密を避けて", u"密を避けて"},
      {"ﾊﾅﾉﾐﾂ", u"花の蜜", u"花の密"},
      {"ﾐﾂｶﾞｱﾏｲ", u"蜜が甘い", u"密が甘い"},
      {"ﾀｹｦﾜｯﾀ", u"竹を割った", u"丈を割った"},
      {"ﾐｾﾉﾀｲｼｮｳ", u"店の大将", u"店の対象"},
      {"ｷｷｭｳﾆﾉｯﾀ", u"気球に乗った", u"帰休に載った"},
      {"ｱﾝｦﾀﾞｼﾀ", u"案を出した", u"案を出した"},
      {"ｼｭｯｹﾂｦｵｼﾗｾｼﾏｽ", u"出欠をお知らせします", u"出血をお知らせします"},
      // the weather of the seasons is everyday life, which puts the town before the waiting
      {"ﾏﾁﾆﾌﾌﾞｷｶﾞﾌｲﾃｲﾀ", u"町に吹雪が吹いていた", u"町に吹雪が吹いていた"},
      // a compound of the partner noun keeps the pair (館内で撮影する: 館内で記念撮影); a
      // police district stays where nothing speaks for a hall
      {"ｶﾝﾅｲﾃﾞｷﾈﾝｻﾂｴｲ", u"館内で記念撮影", u"管内で記念撮影"},
      {"ｹｲｻﾂｼｮﾉｶﾝﾅｲﾃﾞ", u"警察署の管内で", u"警察署の管内で"},
      // the body's pain and a joint hurt
      {"ｺｼｶﾞｲﾀｲ", u"腰が痛い", u"枯死が痛い"},
      {"ﾋｻﾞｦｲﾀﾒﾀ", u"膝を痛めた", u"膝を炒めた"},
      // the attendance of a gathering and the deer of Nara; a dentist stays where nothing
      // speaks for the animal
      {"ｿｳﾍﾞﾂｶｲﾉｼｭｯｹﾂ", u"送別会の出欠", u"送別会の出血"},
      {"ｶｲｷﾞﾉｼｭｯｹﾂｦﾄﾙ", u"会議の出欠を取る", u"会議の出血を取る"},
      {"ﾅﾗﾉｼｶ", u"奈良の鹿", u"奈良の歯科"},
      {"ｼｶﾉﾂﾉ", u"鹿の角", u"歯科の角"},
      {"ｼｶﾉﾖﾔｸ", u"歯科の予約", u"歯科の予約"},
      // food given to an animal or a person is given in kana; a price is raised
      {"ﾈｺﾆｴｻｦｱｹﾞﾀ", u"猫に餌をあげた", u"猫に餌を上げた"},
      {"ﾄﾓﾀﾞﾁﾆｵｶｼｦｱｹﾞﾀ", u"友達にお菓子をあげた", u"友達におかしを上げた"},
      {"ｺﾄﾞﾓﾆｵﾔﾂｦｱｹﾞﾙ", u"子どもにおやつをあげる", u"子どもにおやつを上げる"},
      {"ﾈﾀﾞﾝｦｱｹﾞﾀ", u"値段を上げた", u"値段を上げた"},
      // points saved up as money is, before or after the verb; waste piles up in kana
      {"ﾎﾟｲﾝﾄｦﾀﾒﾀ", u"ポイントを貯めた", u"ポイントをためた"},
      {"ﾀﾒﾀﾎﾟｲﾝﾄﾃﾞｶｯﾀ", u"貯めたポイントで買った", u"ためたポイントで買った"},
      {"ｺﾞﾐｦﾀﾒﾀ", u"ゴミをためた", u"ゴミをためた"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// The spellings of today's newspapers and broadcasters: かける and かかる in kana, alone, after a
// continuative, after the polite お and as the partner word of a noun (電話を, 迷惑を); not after
// a kanji (心掛ける); 気づく partly in kana; the noun 奥 before the numeral 億, which stays the
// unit after a number; the words after a continuative; an adverb before ない, before the
// copula's な and before a predicate; an everyday verb, not a katakana name of its kana.
TEST(RelationsSysdicTest, SpellingsOfTodaysWriting) {
  const Expected rows[] = {
      {"ﾃﾞﾝﾜｦｶｹﾙ", u"電話をかける"},
      {"ﾒｲﾜｸｦｶｹﾀ", u"迷惑をかけた"},
      {"ﾁｭｳｲｦﾖﾋﾞｶｹﾙ", u"注意を呼びかける"},
      {"ｼｺﾞﾄﾆﾄﾘｶｶﾙ", u"仕事に取りかかる"},
      {"ｼﾞｶﾝｶﾞｶｶﾙ", u"時間がかかる"},
      {"ｺｺﾛｶﾞｹﾙ", u"心がける"},
      {"ｺﾞﾒｲﾜｸｦｵｶｹｼﾏｼﾀ", u"ご迷惑をおかけしました"},  // the polite compound as the verb
      {"ｾﾞﾝｾﾞﾝｷﾂﾞｶﾅｶｯﾀ", u"全然気づかなかった"},
      // やめる of giving something up in kana, leaving a post in its kanji
      {"ﾔｯﾊﾟﾘﾔﾒﾃｵｺｳｶﾅ", u"やっぱりやめておこうかな"},
      {"ﾀﾊﾞｺｦﾔﾒﾀ", u"たばこをやめた"},
      {"ｶｲｼｬｦﾔﾒﾀ", u"会社を辞めた"},
      {"ﾓﾘﾉｵｸﾆ", u"森の奥に"},
      // やさしい of kindness in its kanji, the noun of it too
      {"ﾔｻｼｲｲﾝｼｮｳ", u"優しい印象"},
      {"ｶﾚﾉﾔｻｼｻﾆｶﾝﾄﾞｳｼﾀ", u"彼の優しさに感動した"},
      // the New Year's greeting as one set phrase: the year opens, no door does
      {"ｱｹﾏｼﾃｵﾒﾃﾞﾄｳｺﾞｻﾞｲﾏｽ", u"明けましておめでとうございます"},
      {"ｲｯﾃﾗｯｼｬｲ", u"いってらっしゃい"},
      {"ﾖｲｵﾄｼｦｵﾑｶｴｸﾀﾞｻｲ", u"よいお年をお迎えください"},
      // a loan word and the particle か, not the car's name without its long mark
      {"ｶﾞｿﾘﾝｶｶｸｶﾞｱｶﾞﾙ", u"ガソリン価格が上がる"},
      // 主な, the main one, before IPADIC's 重な; 重さ keeps its kanji
      {"ｵﾓﾅﾘﾕｳ", u"主な理由"},
      {"ｵﾓﾆﾂｶｳ", u"主に使う"},
      {"ｵﾓｻ", u"重さ"},
      {"ｽｳｵｸｴﾝ", u"数億円"},
      // the auxiliary かねる and かける after a continuative in kana (not いい|かけた), the
      // verb 兼ねる alone in kanji; がち makes an adjectival noun of a continuative, in kana
      // where the verb is (なりがち, not なりが|血だ)
      {"ｲｲｶﾈﾅｲ", u"言いかねない"},
      {"ｲｲｶｹﾀ", u"言いかけた"},
      {"ｼｭﾐﾄｼﾞﾂｴｷｦｶﾈﾙ", u"趣味と実益を兼ねる"},
      {"ｳﾝﾄﾞｳﾌﾞｿｸﾆﾅﾘｶﾞﾁﾀﾞ", u"運動不足になりがちだ"},
      {"ｼﾞｶﾝｦﾜｽﾚｶﾞﾁﾀﾞ", u"時間を忘れがちだ"},
      // a verb EDICT marks common in kana alone makes them from its usual kanji too
      // (分かりかねます, not 分かり|兼ねます), and its polite noun (お分かり)
      {"ﾜｶﾘｶﾈﾏｽ", u"分かりかねます"},
      {"ｵﾜｶﾘｲﾀﾀﾞｹﾏｼﾀｶ", u"お分かりいただけましたか"},
      // after any continuative, a kana one (いたし) or する's し after a noun of an act, かねる
      // is the auxiliary, in kana; after a noun and its particle it keeps its kanji (兼ねた)
      {"ｺﾞﾍﾝｷﾝﾊｲﾀｼｶﾈﾏｽ", u"ご返金はいたしかねます"},
      {"ﾊﾝﾀﾞﾝｼｶﾈﾏｽ", u"判断しかねます"},
      {"ｶｲｷﾞｦｶﾈﾀｼｮｸｼﾞ", u"会議を兼ねた食事"},
      // にもかかわらず, in spite of, in kana; the verb of being involved keeps its kanji
      {"ｺﾞﾀﾖｳﾁｭｳﾆﾓｶｶﾜﾗｽﾞ", u"ご多用中にもかかわらず"},
      {"ｱﾒﾆﾓｶｶﾜﾗｽﾞ", u"雨にもかかわらず"},
      {"ｼｺﾞﾄﾆｶｶﾜﾙ", u"仕事に関わる"},
      {"ｺﾉｹﾝﾆﾓｶｶﾜﾗﾅｲﾃﾞ", u"この件にも関わらないで"},
      // をもって and をもちまして after a date, "as of", in kana; a thing carried keeps 持つ
      {"ﾎﾝｼﾞﾂｦﾓﾁﾏｼﾃﾍｲﾃﾝｲﾀｼﾏｽ", u"本日をもちまして閉店いたします"},
      {"ﾎﾝﾈﾝﾄﾞｦﾓｯﾃｼｭｳﾘｮｳｼﾏｼﾀ", u"本年度をもって終了しました"},
      {"ﾆﾓﾂｦﾓｯﾃｸﾀﾞｻｲ", u"荷物を持ってください"},
      // できる限り one adverb, so that the request before it pairs with the verb after it
      {"ｺﾞﾖｳﾎﾞｳﾆﾃﾞｷﾙｶｷﾞﾘｵｺﾀｴｼﾀｲ", u"ご要望にできる限りお応えしたい"},
      // the potential of 沿う meets a wish or an expectation; a thing is still added (添える)
      {"ｺﾞｷﾀｲﾆｿｴﾙﾖｳﾄﾞﾘｮｸｲﾀｼﾏｽ", u"ご期待に沿えるよう努力いたします"},
      {"ﾃｶﾞﾐﾆｼｬｼﾝｦｿｴﾙ", u"手紙に写真を添える"},
      // the humble pronoun of a shop or a firm (not IPADIC's 私供); ご with nouns of notices
      // (ご不要, not ご扶養; ご入り用) and with 用 after them (not 五臓|東洋)
      {"ﾜﾀｼﾄﾞﾓﾃﾞﾊ", u"私どもでは"},
      {"ｺﾞﾌﾖｳﾆﾅｯﾀﾗ", u"ご不要になったら"},
      {"ﾚｼｰﾄﾊｺﾞｲﾘﾖｳﾃﾞｽｶ", u"レシートはご入り用ですか"},
      {"ｿﾚﾄﾓｺﾞｿﾞｳﾄｳﾖｳﾃﾞｽｶ", u"それともご贈答用ですか"},
      {"ｺﾞｶﾃｲﾖｳﾃﾞｽ", u"ご家庭用です"},
      // 出す after a continuative makes a verb of its own (歩き出した, not 行|だ|下)
      {"ｶﾚﾊﾏﾀｱﾙｷﾀﾞｼﾀ", u"彼はまた歩き出した"},
      {"ｷｭｳﾆｱﾒｶﾞﾌﾘﾀﾞｼﾀ", u"急に雨が降り出した"},
      {"ﾐﾀﾞｼﾉﾓｼﾞ", u"見出しの文字"},
      // an everyday adverb before ない, not a rare name of the same kana (毛内); a noun stays
      {"ｷﾞｭｳﾆｭｳｶﾞﾓｳﾅｲﾖ", u"牛乳がもうないよ"},
      {"ｺｳﾅｲﾉｼｮｸﾄﾞｳ", u"校内の食堂"},
      // nor a rare noun of the adverb's kana and one more (盲唖 of もう+あかるい)
      {"ｿﾄﾊﾓｳｱｶﾙｲ", u"外はもう明るい"},
      // the forms of an everyday verb (a potential too), alone or after a particle's kana, not
      // a foreign name in katakana of the same kana (アエル, ナセル); a name of its own kana stays
      {"ｱｼﾀｱｴﾙ", u"明日会える"},
      {"ﾁｮｯﾄｲﾏﾊﾅｾﾙ", u"ちょっと今話せる"},
      {"ｲﾏﾊﾊﾅｾﾅｲ", u"今は話せない"},
      {"ｿｳﾙﾆｲｯﾀ", u"ソウルに行った"},
      {"ｼﾞｬｶﾙﾀﾉｸｳｺｳ", u"ジャカルタの空港"},
      // the copula's な before の and ん after an adverb that takes the copula (not 堂なの,
      // 遭難だ, 網なんでも); the noun stays where the words after it are its own
      {"ﾃﾝｷﾊﾄﾞｳﾅﾝﾀﾞﾛｳ", u"天気はどうなんだろう"},
      {"ﾄﾞｳﾅﾉ", u"どうなの"},
      {"ｿｳﾅﾝﾀﾞ", u"そうなんだ"},
      {"ﾓｳﾅﾝﾃﾞﾓｲｲ", u"もうなんでもいい"},
      {"ﾔﾏﾃﾞｿｳﾅﾝｼﾀ", u"山で遭難した"},
      // a five-row verb's te-form, not す or し of する with a particle and って after it
      // (すわって, しげって)
      {"ｽﾜｯﾃ", u"座って"},
      {"ｲｽﾆｽﾜｯﾃ", u"イスに座って"},
      {"ｼｹﾞｯﾃ", u"茂って"},
      // an adverb, not a bare noun of its reading, straight before a predicate; the noun keeps
      // its particle, its suru and its place at a sentence's start
      {"ﾖｳﾔｸｵﾜｯﾀ", u"ようやく終わった"},
      {"ﾔﾏｶｼﾞﾊﾖｳﾔｸｷｴﾀ", u"山火事はようやく消えた"},
      {"ﾌﾞﾝｼｮｳｦﾖｳﾔｸｽﾙ", u"文章を要約する"},
      {"ﾖｳﾔｸﾉﾅｲﾖｳ", u"要約の内容"},
      // before a noun with a form of suru too, which the bare noun would join as a compound
      {"ﾖｳﾔｸｶﾝｾｲｼﾀ", u"ようやく完成した"},
      {"ﾖｳﾔｸｼｶﾅｲ", u"要約しかない"},
      // and so for a loan word in katakana, which keeps its particle
      {"ｷｯﾄﾐﾂｶﾙ", u"きっと見つかる"},
      {"ｷｯﾄｦｸﾐﾀﾃﾙ", u"キットを組み立てる"},
      {"ﾀｲﾍﾝｺﾏｯﾀ", u"大変困った"},  // an adjectival noun's stem keeps its spelling
      {"ｼﾞｶﾝﾊｼﾞｭｳﾌﾞﾝﾀﾘﾙ", u"時間は十分足りる"},
      // the everyday さっき before the rarer 殺気, with a particle and alone
      {"ｻｯｷﾉﾒｯｾｰｼﾞ", u"さっきのメッセージ"},
      {"ｻｯｷｲｯﾀ", u"さっき行った"},
      // the noun of a neighbourhood before 当たり of its reading; the suffix of a rate and the
      // compounds of 当たり stay
      {"ｺﾉｱﾀﾘﾊｼｽﾞｶﾀﾞ", u"この辺りは静かだ"},
      {"ｴｷﾉｱﾀﾘ", u"駅の辺り"},
      {"ﾋﾄﾘｱﾀﾘ", u"一人あたり"},
      {"ｵｵｱﾀﾘ", u"大当たり"},
      // the words of letters and formal speech before the everyday words of their kana (この度,
      // not この旅; 心ばかり, not 心許り); the everyday words keep their own readings
      {"ｺﾉﾀﾋﾞﾊｵｾﾜﾆﾅﾘﾏｼﾀ", u"この度はお世話になりました"},
      {"ｺｺﾛﾊﾞｶﾘﾉｵﾚｲﾃﾞｽ", u"心ばかりのお礼です"},
      {"ｵﾃｽｷﾉｻｲﾆ", u"お手すきの際に"},
      // a noun of the list after a noun, not a suffix with the final particle さ over its kana
      // (学力+長+さの, ファイル+そう+さ); a noun with さ in talk stays
      {"ｶﾞｸﾘｮｸﾁｮｳｻﾉｹｯｶ", u"学力調査の結果"},
      {"ﾑｺｳﾅﾌｧｲﾙｿｳｻ", u"無効なファイル操作"},
      {"ｱｲﾂﾊﾌﾞﾁｮｳｻ", u"あいつは部長さ"},
      // no final の after the final さ: the topic は and a noun, not a noun with さの over their
      // kana (鳩+さの, よさ+側)
      {"ﾏｻｵﾊﾄｻﾉｳﾏﾚﾀﾞ", u"正夫は土佐の生まれだ"},
      {"ｿﾉｶﾝｹﾂｻﾉﾖｻｶﾞﾜｶﾙ", u"その簡潔さの良さが分かる"},
      // nor な after it: a noun and the adjective ない, a particle and a verb (曖昧+さな|句, とか+
      // さな|ります)
      {"ｱｲﾏｲｻﾅｸｾﾝﾀｸｽﾙ", u"曖昧さなく選択する"},
      {"ﾓｼﾞｭｰﾙﾄｶｻﾅﾘﾏｽ", u"モジュールと重なります"},
      // an adjective's classical き takes no final な either: the adnominal after an adverb,
      // where the adjectives are tried first (not 多き+な)
      {"ﾓｯﾄﾓｵｵｷﾅﾓﾝﾀﾞｲ", u"最も大きな問題"},
      {"ﾖﾘｵｵｷﾅｴﾝﾄﾘ", u"より大きなエントリ"},
      // the final の takes no final な after it: a noun, の and a verb (not いぬ+のな|句)
      {"ﾄｵｸﾃﾞｲﾇﾉﾅｸｺｴｶﾞｼﾀ", u"遠くで犬の鳴く声がした"},
      // an adjectival noun in 的 that EDICT does not mark common, not a te-form and 来
      {"ﾒｲｼﾞﾃｷﾅｶﾀﾍﾝｶﾝ", u"明示的な型変換"},
      {"ﾒｲｼﾞﾃｷﾀ", u"命じてきた"},
      // a phrase of four kanji or more that EDICT lists as an expression: a notice, a compound
      // of computing (not 現金, 再就航)
      {"ﾃﾝﾅｲﾊﾄﾞｿｸｹﾞﾝｷﾝﾄﾅｯﾃｵﾘﾏｽ", u"店内は土足厳禁となっております"},
      {"ｻｲｼｭｳｺｳｼﾝｼﾞｺｸｦｶｸﾆﾝｽﾙ", u"最終更新時刻を確認する"},
      // つながる in kana, not IPADIC's 継る, whose kanji is read つぐ
      {"ｼｭｳﾁｭｳﾘｮｸﾉﾃｲｶﾆﾂﾅｶﾞﾙ", u"集中力の低下につながる"},
      // the letter's greeting after a conjunctive が (not 外貨が)
      {"ﾂﾂﾞｲﾃｵﾘﾏｽｶﾞｲｶｶﾞｵｽｺﾞｼﾃﾞｼｮｳｶ", u"続いておりますがいかがお過ごしでしょうか"},
      // and its thanks (not 暑く), after the 平素 of its opening (not へ+磯)
      {"ｺｺﾛﾖﾘｱﾂｸｵﾚｲﾓｳｼｱｹﾞﾏｽ", u"心より厚く御礼申し上げます"},
      {"ﾍｲｿﾊｶｸﾍﾞﾂﾉｺﾞｺｳﾊｲｦﾀﾏﾜﾘ", u"平素は格別のご高配を賜り"},
      {"ﾀﾋﾞﾆﾃﾞﾙ", u"旅に出る"},
      {"ｺｺﾛｶﾗｶﾝｼｬｼﾏｽ", u"心から感謝します"},
      // a polite word EDICT lists before IPADIC's kana spelling of the same cost; a word usually
      // written in kana stays in kana
      {"ｵｻｷﾆｶｴﾘﾏｽ", u"お先に帰ります"},
      {"ｵﾅﾍﾞｦｱﾀﾀﾒﾙ", u"お鍋を温める"},
      {"ｵﾐｵﾂｹｦﾉﾑ", u"おみおつけを飲む"},
      // a loan word that takes な, not kana and kanji of its sounds (レ吐露名); it serves as a
      // noun too, and a native word's katakana spelling does not take its kana
      {"ﾚﾄﾛﾅﾌﾝｲｷ", u"レトロな雰囲気"},
      {"ｾｷｭｱﾅﾂｳｼﾝ", u"セキュアな通信"},
      {"ｸﾘﾃｨｶﾙﾅﾊﾞｸﾞ", u"クリティカルなバグ"},
      {"ｼﾝﾌﾟﾙﾅﾃﾞｻﾞｲﾝ", u"シンプルなデザイン"},
      {"ﾚﾄﾛｶﾞﾌﾞｰﾑﾀﾞ", u"レトロがブームだ"},
      {"ﾍﾄﾍﾄﾆﾂｶﾚﾀ", u"へとへとに疲れた"},
      // the words of today the list lacks, before kana and kanji of their sounds (ソロかつ,
      // 洗浄香水体, よ|画); the everyday words of their kana and the conjunction かつ stay
      {"ｿﾛｶﾂﾆﾊﾏﾙ", u"ソロ活にはまる"},
      {"ﾎﾟｲｶﾂｦﾊｼﾞﾒﾀ", u"ポイ活を始めた"},
      // the river side and the sea side as words of their own, not skin and 沿い; peeled skin stays
      {"ｶﾜｿﾞｲｦｻﾝﾎﾟｼﾀ", u"川沿いを散歩した"},
      {"ｳﾐｿﾞｲﾉﾏﾁﾆｽﾑ", u"海沿いの町に住む"},
      {"ｶﾜｦﾑｲﾀ", u"皮を剥いた"},
      {"ｾﾝｼﾞｮｳｺｳｽｲﾀｲｶﾞﾊｯｾｲｼﾀ", u"線状降水帯が発生した"},
      {"ﾘｽｷﾘﾝｸﾞﾆﾄﾘｸﾑ", u"リスキリングに取り組む"},
      {"ﾖｶﾞﾉｷｮｳｼﾂﾆｶﾖｳ", u"ヨガの教室に通う"},
      {"ﾃﾞﾝﾄﾞｳｷｯｸﾎﾞｰﾄﾞﾉｷｾｲ", u"電動キックボードの規制"},
      {"ｶｷｺｳｼｭｳﾆｶﾖｳ", u"夏期講習に通う"},
      {"ｶｲｷﾏﾂﾏﾃﾞﾆ", u"会期末までに"},
      {"ｿｳｻｲｾﾝｷｮﾉｹｯｶ", u"総裁選挙の結果"},  // not そう|再選挙
      // a compound of 不足 in either reading (not 人で|不足); 不足 alone stays a verbal noun
      {"ﾋﾄﾃﾞﾌｿｸﾆﾅﾔﾑ", u"人手不足に悩む"},
      {"ﾋﾄﾃﾞﾌﾞｿｸﾆﾅﾔﾑ", u"人手不足に悩む"},
      {"ｽｲﾐﾝﾌｿｸﾀﾞ", u"睡眠不足だ"},
      {"ﾐｽﾞｶﾞﾌｿｸｼﾃｲﾙ", u"水が不足している"},
      {"ﾖｶﾞｱｹﾙ", u"夜が明ける"},
      {"ﾖｶｦﾀﾉｼﾑ", u"余暇を楽しむ"},
      {"ｼｭｳｶﾂﾉﾒﾝｾﾂ", u"就活の面接"},
      {"ﾃﾞﾝﾄﾞｳｼﾄｼﾃﾊﾀﾗｸ", u"伝道師として働く"},
      {"ﾔｻｼｸｶﾂﾂﾖｲ", u"優しくかつ強い"},
      // a compound EDICT lists before the guesses of a common noun and an affix of its reading
      // (被災値, 刊行値, 窃盗時, 予約後); the affix's own compounds and those of 証 stay
      {"ﾋｻｲﾁｦｵﾄｽﾞﾚﾙ", u"被災地を訪れる"},
      {"ｶﾝｺｳﾁﾉｺﾝｻﾞﾂ", u"観光地の混雑"},
      {"ｾｯﾄｳｼﾞｦﾂｹﾙ", u"接頭辞を付ける"},
      {"ﾖﾔｸｺﾞﾃﾞｽ", u"予約語です"},
      {"ｼｮｷﾁﾆﾓﾄﾞｽ", u"初期値に戻す"},
      {"ﾎｹﾝｼｮｳｦﾐｾﾙ", u"保険証を見せる"},
      // 眼鏡 in the kanji of the common-use list's table of special readings; the suffix of a
      // thing left half done (読みかけ) in kana as the verb かける is
      {"ﾒｶﾞﾈｦｶｹﾙ", u"眼鏡をかける"},
      {"ﾖﾐｶｹﾉﾎﾝ", u"読みかけの本"},
      {"ｼﾏｼﾞﾏｦﾒｸﾞｯﾀ", u"島々をめぐった"},
  };
  ExpectConversions(rows);
}

// An idiom of EDICT's in one word, the grammar's ある, なし, できる and よい in kana as the word list
// writes them, not in the kanji of one of its spellings (能有る, 出来ぬ); the kana of a plain
// sentence keep their words.
TEST(RelationsSysdicTest, IdiomsInTheKanaOfTheWordList) {
  const Expected rows[] = {
      {"ﾉｳｱﾙﾀｶﾊﾂﾒｦｶｸｽ", u"能ある鷹は爪を隠す"},
      {"ﾊﾗｶﾞﾍｯﾃﾊｲｸｻﾊﾃﾞｷﾇ", u"腹が減っては戦はできぬ"},
      {"ｼﾆﾝﾆｸﾁﾅｼ", u"死人に口なし"},
      {"ｸﾆﾔﾌﾞﾚﾃｻﾝｶﾞｱﾘ", u"国破れて山河あり"},
      {"ﾐﾓﾌﾀﾓﾅｲ", u"身も蓋もない"},
      // a set phrase ending in a negative adjective is one word too, idiom or not; the
      // collocations of an everyday adjective are left to the words around them
      {"ｷｶﾞｷﾃﾞﾅｶｯﾀ", u"気が気でなかった"},
      {"ﾊﾆｷﾇｷｾﾅｲｲｲｶﾀ", u"歯に衣着せない言い方"},
      {"ﾁﾁﾆﾊｱﾀﾏｶﾞｱｶﾞﾗﾅｲ", u"父には頭が上がらない"},
      {"ｶｾﾞｶﾞｷﾓﾁｶﾞﾖｶｯﾀ", u"風が気持ちがよかった"},
      {"ｶｾﾞﾃﾞｱﾀﾏｶﾞｲﾀｲ", u"風邪で頭が痛い"},
      {"ｺﾚｶﾞｲﾁﾊﾞﾝｵｵｷﾅﾊｺ", u"これが一番大きな箱"},
      {"ﾊｼﾞﾒﾖｹﾚﾊﾞｵﾜﾘﾖｼ", u"始めよければ終わりよし"},  // よい in kana as the word list writes it
      // a noun usually written in kana, in kanji outside common use, in kana as the word list
      // writes it, which leaves EDICT's spelling of more common-use kanji first (ぼた餅);
      // in kanji of common use it keeps them (怪我)
      {"ﾀﾅｶﾗﾎﾞﾀﾓﾁ", u"棚からぼた餅"},
      {"ﾉﾚﾝﾆｳﾃﾞｵｼ", u"のれんに腕押し"},
      {"ｹｶﾞﾉｺｳﾐｮｳ", u"怪我の功名"},
      {"ﾎﾞﾀﾓﾁｦﾀﾍﾞﾙ", u"ぼたもちを食べる"},
      // the formal noun after a predicate in kana as the word list writes it, and a word of
      // kanji outside common use in kana however EDICT mixes its spellings
      {"ﾆﾄﾞｱﾙｺﾄﾊｻﾝﾄﾞｱﾙ", u"二度あることは三度ある"},
      {"ﾎﾈｵﾘｿﾞﾝﾉｸﾀﾋﾞﾚﾓｳｹ", u"骨折り損のくたびれもうけ"},
      // the likeness of an idiom in kana, an adjectival noun that takes な
      {"ﾆｶﾞﾑｼｦｶﾐﾂﾌﾞｼﾀﾖｳﾅｶｵｦｼﾀ", u"苦虫を噛み潰したような顔をした"},
      {"ﾓﾉﾊｲｲﾖｳﾀﾞﾈ", u"物は言いようだね"},
      // a set phrase ending in the classical negative, and a noun phrase of three nouns
      // joined by particles, idiom-tagged or not
      {"ﾊﾆｷﾇｷｾﾇﾓﾉｲｲ", u"歯に衣着せぬ物言い"},
      {"ｺｳｴﾝﾊﾒﾄﾊﾅﾉｻｷﾀﾞ", u"公園は目と鼻の先だ"},
      {"ｶﾜﾗﾇｵﾓｲ", u"変わらぬ思い"},
  };
  ExpectConversions(rows);
}

// A verb's continuative that ends compounds of a noun (帰り, 攻め, 拾い, 干し), and a noun voiced
// there (会社, 菓子, 好き), is a suffix after it, where word by word the noun's last kana took が and a rival noun (学校が襟, 布団星); of
// EDICT's spellings of one compound the one in common-use kanji comes first (質問攻め, not
// 質問ぜめ); a shadow falls as the sun's light does (差す). The plain words stay.
TEST(RelationsSysdicTest, CompoundHeadsAfterANoun) {
  const Expected rows[] = {
      {"ｶﾞｯｺｳｶﾞｴﾘﾉｺﾄﾞﾓ", u"学校帰りの子ども"},
      {"ﾌﾄﾝﾎﾞｼ", u"布団干し"},
      {"ｺﾞﾐﾋﾛｲｦｼﾀ", u"ゴミ拾いをした"},
      {"ｼﾂﾓﾝｾﾞﾒﾆｱｯﾀ", u"質問攻めにあった"},
      {"ｶｹﾞｶﾞｻｽ", u"影が差す"},
      // the noun of a common verb's continuative in the verb's okurigana beside the shorter
      // spelling EDICT lists with it, and kanji taken in dictation
      {"ｶﾝｼﾞﾉｶｷﾄﾘ", u"漢字の書き取り"},
      {"ｲｲｶﾝｼﾞﾉﾐｾ", u"いい感じの店"},
      {"ﾌﾄﾝｶﾞﾎｼｲ", u"布団が欲しい"},
      {"ﾊﾗｶﾞﾍｯﾀ", u"腹が減った"},
      // nouns voiced after a noun: 会社, 菓子 and 好き of a maker, a sweet and a fan
      {"ｹﾞｰﾑｶﾞｲｼｬﾆﾂﾄﾒﾙ", u"ゲーム会社に勤める"},
      {"ｺｳｹﾞｲｶﾞｼｦﾂｸﾙ", u"工芸菓子を作る"},
      {"ｲﾇｽﾞｷﾉﾋﾄ", u"犬好きの人"},
      {"ﾄﾞｲﾂﾉｶﾞｲｼｬｦｶｳ", u"ドイツの外車を買う"},
  };
  ExpectConversions(rows);
}

// An idiom whose spellings differ in a kanji alone is one word in the kanji the newspapers use
// most, or in kanji against kana (塵も, but さじ of a word usually written in kana), and
// conjugates as its verb (肩の荷が下りた, 度肝を抜かれた); a negative adjective's tie is
// left to the words around it (手が離せない; 後を絶たない by the collocation 後を絶つ), and the
// idiom's words stay apart where no idiom is meant.
TEST(RelationsSysdicTest, IdiomsOfATieInKanji) {
  const Expected rows[] = {
      {"ｶﾀﾉﾆｶﾞｵﾘﾀ", u"肩の荷が下りた"},
      {"ｾﾆﾊﾗﾊｶｴﾗﾚﾅｲ", u"背に腹は代えられない"},
      {"ﾄﾞｷﾞﾓｦﾇｶﾚﾀ", u"度肝を抜かれた"},
      {"ﾃｶﾞﾊﾅｾﾅｲ", u"手が離せない"},
      {"ﾌｾｲｶﾞｱﾄｦﾀﾀﾅｲ", u"不正が後を絶たない"},
      // of kana against kanji the kanji, or the kana of a word EDICT marks usually written so
      {"ﾁﾘﾓﾂﾓﾚﾊﾞﾔﾏﾄﾅﾙ", u"塵も積もれば山となる"},
      {"ｲｼｬﾓｻｼﾞｦﾅｹﾞﾀ", u"医者もさじを投げた"},
      {"ｽｽﾞﾒﾉﾅﾐﾀﾞ", u"雀の涙"},
      {"ﾁﾘﾉｼﾞｭｷﾞｮｳ", u"地理の授業"},
      {"ｱﾉｶﾀﾉｵﾊﾅｼ", u"あの方のお話"},
      {"ﾆﾓﾂｶﾞｵﾓｲ", u"荷物が重い"},
      {"ｲｯｶｹﾞﾂﾏｴ", u"一か月前"},
      {"ﾃｶﾞﾃﾞﾙ", u"手が出る"},
  };
  ExpectConversions(rows);
}

// A part of the body in an idiom takes the adjective's kanji of the idiom (口が堅い, 足が速い), and
// a will is firm (意志が固い, not 医師); the homophones keep their kanji elsewhere.
TEST(RelationsSysdicTest, BodyIdiomsWithTheirAdjective) {
  const Expected rows[] = {
      {"ｶﾚﾊｸﾁｶﾞｶﾀｲ", u"彼は口が堅い"},
      {"ｶﾉｼﾞｮﾊｱｼｶﾞﾊﾔｲ", u"彼女は足が速い"},
      {"ｲｼｶﾞｶﾀｲ", u"意志が固い"},
      {"ｱｻｶﾞﾊﾔｲ", u"朝が早い"},
      {"ｵｷﾙﾉｶﾞﾊﾔｲ", u"起きるのが早い"},
      {"ｲｼﾆｿｳﾀﾞﾝｽﾙ", u"医師に相談する"},
      {"ｸﾁｶﾞｶﾙｲ", u"口が軽い"},
  };
  ExpectConversions(rows);
}

// The verbs of 気 are one word (気にする, 気がする, 気になる): after a clause the one kana of the
// noun is not left to a suffix or a verb's stem (着に, 書きになる); the words whose kana end in き
// before に or が, and the suffix 機 before a verb of its own, stay.  A bare noun before them is
// their object (henkan_engine_lanes.cpp `SetVerbOfNounAndParticle`).
TEST(RelationsSysdicTest, TheVerbsOfKiAreOneWord) {
  const Expected rows[] = {
      {"ﾏﾁｶﾞｲﾀﾞｶﾗｷﾆｼﾅｲﾃﾞ", u"間違いだから気にしないで"},
      {"ﾔﾀｲｶﾞｷﾆﾅﾙ", u"屋台が気になる"},
      {"ｱﾉﾋﾄﾊﾄﾞｺｶﾃﾞｱｯﾀｷｶﾞｽﾙ", u"あの人はどこかであった気がする"},
      {"ｽｷﾆﾅﾙ", u"好きになる"},
      {"ｽｷﾆｽﾚﾊﾞｲｲ", u"好きにすればいい"},
      {"ｵｷｷﾆﾅﾙ", u"お聞きになる"},
      {"ｹﾞﾝｷﾆﾅﾙ", u"元気になる"},
      {"ｷﾆｼﾞｮｳｼﾞﾃ", u"機に乗じて"},
      {"ｷﾞｮｳｶﾞｶﾜﾙ", u"行が変わる"},
      {"ｷｶﾞﾂｸ", u"気が付く"},
      // a bare noun before them is their object, its を dropped as speech drops it
      {"ｿﾝﾅｺﾄｷﾆｼﾅｸﾃｲｲﾖ", u"そんなこと気にしなくていいよ"},
      {"ｿﾝﾅｺﾄﾆｼﾅｸﾃｲｲ", u"そんなことにしなくていい"},
      {"ｿﾉｺﾄﾆｽﾙ", u"そのことにする"},
  };
  ExpectConversions(rows);
}

// A verb's continuative with a second verb is one verb of its own, a less common verb's too
// (減り続ける); with かけ it is also the noun of a thing half done, before の (書きかけの).  The
// polite お+continuative takes the everyday kanji of its verb (お降り, not お下り), and the humble
// verb of meeting is one phrase with its potential (お目にかかれて), not a passive of 書く.
TEST(RelationsSysdicTest, CompoundAndHumbleVerbForms) {
  const Expected rows[] = {
      {"ｺﾄﾞﾓﾉｶｽﾞｶﾞﾍﾘﾂﾂﾞｹﾙ", u"子どもの数が減り続ける"},
      {"ﾁｮｷﾝｶﾞﾍﾘﾊｼﾞﾒﾀ", u"貯金が減り始めた"},
      {"ﾛｳｿｸｶﾞﾓｴﾂﾂﾞｹﾀ", u"ろうそくが燃え続けた"},
      {"ｶｷｶｹﾉﾚﾎﾟｰﾄ", u"書きかけのレポート"},
      {"ﾀﾍﾞｶｹﾉｹｰｷ", u"食べかけのケーキ"},
      {"ｵｵﾘｸﾀﾞｻｲ", u"お降りください"},
      {"ｵﾒﾆｶｶﾚﾃｺｳｴｲﾃﾞｽ", u"お目にかかれて光栄です"},
      {"ｾﾝｾｲﾆｵﾒﾆｶｶﾘﾏｼﾀ", u"先生にお目にかかりました"},
  };
  ExpectConversions(rows);
}

// けん pointed at by a demonstrative or qualified by a predicate is the matter spoken of, 件;
// the prefecture keeps its name (千葉県), its compounds and its own clauses.
TEST(RelationsSysdicTest, TheMatterAfterADemonstrativeOrAPredicate) {
  const Expected rows[] = {
      {"ｿﾉｹﾝﾊﾓｳｽｺｼｶﾝｶﾞｴｻｾﾃ", u"その件はもう少し考えさせて"},
      {"ｺﾉｹﾝﾆﾂｲﾃ", u"この件について"},
      {"ﾚｲﾉｹﾝﾃﾞｽｶﾞ", u"例の件ですが"},
      {"ｻｷﾎﾄﾞｵﾃﾞﾝﾜｼﾀｹﾝﾃﾞ", u"先ほどお電話した件で"},
      {"ﾁﾊﾞｹﾝﾆｽﾑ", u"千葉県に住む"},
      {"ｹﾝﾉｼﾞﾝｺｳ", u"県の人口"},
      {"ｹﾝﾁｮｳﾆｲｸ", u"県庁に行く"},
      {"ﾄﾅﾘﾉｹﾝﾆｲｸ", u"隣の県に行く"},
  };
  ExpectConversions(rows);
}

// A suffix of one kana at a clause's start gives way to a verb that spells the whole clause with
// a longer stem (に異なる, not 二個となる); a counter after its number and a suffix before a
// verb of its own stay.
TEST(RelationsSysdicTest, AVerbOverASuffixOfOneKanaAtAClausesStart) {
  const Expected rows[] = {
      {"ﾃﾞｰﾀﾆｺﾄﾅﾙﾊﾞｱｲ", u"データに異なる場合"},
      {"ﾊﾞｰｼﾞｮﾝﾆﾖｯﾃｺﾄﾅﾙ", u"バージョンによって異なる"},
      {"ｲｹﾝｶﾞｺﾄﾅﾙ", u"意見が異なる"},
      {"ｻﾝｺﾄﾅﾙ", u"三個となる"},
      {"ｲｯｺﾆﾅﾙ", u"一個になる"},
      {"ｾﾝﾀｸｷﾆｲﾚﾙ", u"洗濯機に入れる"},
  };
  ExpectConversions(rows);
}

// A word EDICT marks as usually written in kana goes in kana where UniDic's corpus does not write
// its kanji spelling more (おかげ, おみくじ, ぼたもち, おかみさん, おすすめ); a kanji spelling the
// corpus prefers, a word the mark does not cover, an adjective's form of another word (正しく)
// and a verb the documentation writes in kanji keep their kanji.
TEST(RelationsSysdicTest, WordsUsuallyWrittenInKana) {
  const Expected rows[] = {
      {"ｵｶｹﾞﾃﾞﾀｽｶｯﾀ", u"おかげで助かった"},
      {"ｵｶｹﾞｻﾏﾃﾞﾀｽｶﾘﾏｼﾀ", u"おかげさまで助かりました"},  // the longer word of it too
      {"ｵﾐｸｼﾞｦﾋｲﾀﾗﾀﾞｲｷﾁﾀﾞｯﾀ", u"おみくじを引いたら大吉だった"},
      {"ﾎﾞﾀﾓﾁｦﾀﾍﾞﾀ", u"ぼたもちを食べた"},
      {"ﾘｮｶﾝﾉｵｶﾐｻﾝ", u"旅館のおかみさん"},
      {"ﾆﾀﾞﾝｶｲﾆﾝｼｮｳｦｵｽｽﾒｼﾏｽ", u"二段階認証をおすすめします"},
      {"ﾗｲｼｭｳﾉﾖﾃｲ", u"来週の予定"},
      {"ｽｺｼﾔｽﾝﾃﾞｶﾗ", u"少し休んでから"},
      {"ﾄﾓﾀﾞﾁﾄｱｯﾀ", u"友達と会った"},
      {"ﾀﾀﾞｼｸﾅｲ", u"正しくない"},
      // a verb too (おっしゃる), where the documentation does not write the kanji (分かる),
      {"ｾﾝｾｲｶﾞｵｯｼｬｯﾀ", u"先生がおっしゃった"},
      {"ｵｯｼｬﾙﾄｵﾘﾃﾞｽ", u"おっしゃるとおりです"},
      {"ﾜｶﾘﾏｼﾀ", u"分かりました"},
      // and an adjective (うるさい, not 煩い)
      {"ｿﾄｶﾞｳﾙｻｲ", u"外がうるさい"},
      // a compound of a word usually written in kana spelt as the word is (けが人, not 怪我人)
      {"ｹｶﾞﾆﾝｶﾞﾃﾞﾀ", u"けが人が出た"},
      // いっぱい of being full is a noun too (満員だ, いっぱいだ), in kana as the adverb is
      {"ﾁｭｳｼｬｼﾞｮｳｶﾞｲｯﾊﾟｲﾃﾞ", u"駐車場がいっぱいで"},
      // しまう of putting away, a subsidiary verb too (食べてしまう), is a verb of the list
      {"ｺﾉﾅﾍﾞ､ﾄﾞｺﾆｼﾏｴﾊﾞｲｲ", u"この鍋、どこにしまえばいい"},  // not し+前歯
      {"ﾌｸｦｼﾏｳ", u"服をしまう"},
      {"ﾀﾍﾞﾃｼﾏｳ", u"食べてしまう"},
  };
  ExpectConversions(rows);
}

// An adverb that is a noun too takes the particles after it (いつもの, 古くから, 時々は), where its
// kana before a particle went to a rare noun of the particle's kana (いつ|喪の, 古く|殻); as an
// adverb before a predicate it is what it was.
TEST(RelationsSysdicTest, AdverbsThatAreNounsTakeParticles) {
  const Expected rows[] = {
      {"ｲﾂﾓﾉﾖｳﾆ", u"いつものように"},
      {"ｲﾂﾓﾉｺﾄﾃﾞｽ", u"いつものことです"},
      {"ﾌﾙｸｶﾗﾂﾀﾜﾙ", u"古くから伝わる"},
      {"ﾄｷﾄﾞｷﾊｱﾒｶﾞﾌﾙ", u"時々は雨が降る"},
      {"ｶﾚﾉｲｳｺﾄﾊｲﾂﾓﾀﾀﾞｼｲ", u"彼の言うことはいつも正しい"},
      {"ｲﾂﾓﾊﾔｸｵｷﾙ", u"いつも早く起きる"},
  };
  ExpectConversions(rows);
}

// かた is first the person or the side (方), which everyday text writes after a verb or の far
// more often than software text writes a type (型); 型 keeps its compounds and the pairs that
// name it.
TEST(RelationsSysdicTest, KataIsAPersonUnlessItsPairsNameAType) {
  const Expected rows[] = {
      {"ｺﾞｷﾎﾞｳﾉｶﾀﾊｵﾓｳｼｺﾐｸﾀﾞｻｲ", u"ご希望の方はお申し込みください"},
      {"ｲﾀﾀﾞｲﾀｶﾀﾆﾌﾟﾚｾﾞﾝﾄｼﾏｽ", u"いただいた方にプレゼントします"},
      {"ﾊｼﾞﾒﾃﾉｶﾀﾃﾞﾓｱﾝｼﾝﾃﾞｽ", u"初めての方でも安心です"},
      {"ｺﾞｷﾎﾞｳﾉｶﾀﾊ､ｺﾁﾗｶﾗ", u"ご希望の方は、こちらから"},
      {"ﾃﾞｰﾀｶﾞﾀﾉﾍﾝｶﾝ", u"データ型の変換"},
      {"ﾋｷｽｳﾉｶﾀｶﾞﾁｶﾞｳ", u"引数の型が違う"},
      {"ｶﾀｦｸｽﾞｽ", u"型を崩す"},
      {"ｶﾀｶﾞｺﾙ", u"肩が凝る"},
      // the animals before the zodiac signs named after them
      {"ｻﾙｶﾞｲﾙ", u"猿がいる"},
      {"ﾄﾗｶﾞﾎｴﾙ", u"虎がほえる"},
      {"ｳﾏﾆﾉﾙ", u"馬に乗る"},
  };
  ExpectConversions(rows);
}

// A noun the newspaper counts among its commonest words is the everyday homophone of a field's
// word that the documentation counts first: where the sentence speaks of daily life it comes
// back; grammar keeps its own word.
TEST(RelationsSysdicTest, NewspaperWordsAreTheEverydayHomophones) {
  const Expected rows[] = {
      {"ﾑｽｺｶﾞｼｭｳｼｮｸｼﾀ", u"息子が就職した"},
      {"ﾑｽﾒﾉｼｭｳｼｮｸｶﾞｷﾏｯﾀ", u"娘の就職が決まった"},
      {"ｹｲﾖｳｼｦｼｭｳｼｮｸｽﾙ", u"形容詞を修飾する"},
  };
  ExpectConversions(rows);
}

// With no word of daily life and none of software, a sentence of some length is general text:
// the homophone the newspaper ranks far ahead of the documentation's noun comes first. A word of
// software elsewhere (変換先), a first noun the newspaper does not rank (改行) and a lead too
// small to tell (事故 and 自己) keep the documentation's noun.
TEST(RelationsSysdicTest, GeneralTextTakesTheNewspapersHomophone) {
  const Expected rows[] = {
      {"ｱﾐﾄﾞﾉｽｷﾏｶﾗﾑｼｶﾞﾊｲｯﾃｸﾙ", u"網戸の隙間から虫が入ってくる"},
      {"ﾅﾂﾆﾅﾙﾄﾍﾔﾆﾑｼｶﾞﾊｲｯﾃｸﾙ", u"夏になると部屋に虫が入ってくる"},
      {"ﾆｯｺｳｦｻｹﾃﾎｶﾝｼﾃｸﾀﾞｻｲ", u"日光を避けて保管してください"},
      {"ｱﾀﾗｼｲﾎｳﾘﾂｶﾞﾗｲｹﾞﾂｶﾗｼｺｳｻﾚﾙ", u"新しい法律が来月から施行される"},
      {"ﾍﾝｶﾝｻｷﾆｼﾞｭｳﾌﾞﾝﾅｱｷｶﾞｱﾘﾏｾﾝ", u"変換先に十分な空きがありません"},
      {"ｻｲｺﾞﾉｷﾞｮｳｶﾞｶｲｷﾞｮｳﾃﾞｵﾜｯﾃｲﾏｾﾝ", u"最後の行が改行で終わっていません"},
      {"ｼﾞｺﾉﾊﾝﾀﾞﾝﾃﾞｷﾒﾃｸﾀﾞｻｲ", u"自己の判断で決めてください"},
  };
  ExpectConversions(rows);
}

// A foreign word is written in katakana, not in the kanji once put to its sounds (印度尼西亜,
// 亜爾然丁, 倫敦).
TEST(RelationsSysdicTest, ForeignWordsInKatakanaNotInAteji) {
  const Expected rows[] = {
      {"ｲﾝﾄﾞﾈｼｱ", u"インドネシア"},
      {"ｱﾙｾﾞﾝﾁﾝｷｮｳﾜｺｸ", u"アルゼンチン共和国"},
      {"ｲﾝﾄﾞﾖｳ", u"インド洋"},
      {"ﾛﾝﾄﾞﾝﾆｲｸ", u"ロンドンに行く"},
      {"ｴｼﾞﾌﾟﾄ", u"エジプト"},
  };
  ExpectConversions(rows);
}

// The polite request is read whole where a rival clause takes its く and leaves ださい to the slang
// adjective (是非後|ランク|ダサい); 下す keeps its negative.
TEST(RelationsSysdicTest, ThePoliteRequestIsReadWhole) {
  const Expected rows[] = {
      {"ｾﾞﾋｺﾞﾗﾝｸﾀﾞｻｲ", u"ぜひご覧ください"},
      {"ﾃｦｸﾀﾞｻﾅｲ", u"手を下さない"},
      // no compound of the adverb 是非 takes the polite prefix ご (是非後|利用)
      {"ｾﾞﾋｺﾞﾘﾖｳｸﾀﾞｻｲ", u"ぜひご利用ください"},
  };
  ExpectConversions(rows);
}

// A form of an everyday verb is not a loan word in katakana of its kana that the documentation
// never saw (カンジタ, カタル, アイマス).
TEST(RelationsSysdicTest, EverydayVerbFormsOverUncountedLoanWords) {
  const Expected rows[] = {
      {"ﾀｲｾﾂﾀﾞﾄｶﾝｼﾞﾀ", u"大切だと感じた"},
      {"ｴｲｷｮｳｼﾃｲﾙﾄｶﾀﾙ", u"影響していると語る"},
      {"ﾖｳﾌｸﾆﾓｱｲﾏｽ", u"洋服にも合います"},
  };
  ExpectConversions(rows);
}

// A noun in kanji among the newspaper's commonest words comes before a katakana word of its
// reading that the documentation counts (テンポ, テンキ of a ten-key pad).
TEST(RelationsSysdicTest, CommonNewspaperNounsBeforeKatakanaWords) {
  const Expected rows[] = {
      {"ｵﾁｶｸﾉﾃﾝﾎﾟﾏﾃﾞ", u"お近くの店舗まで"},
      {"ﾃﾝｷ", u"天気"},
  };
  ExpectConversions(rows);
}

// The common adjectives IPADIC lacks are adjectives, not a noun with the suffix 内 or kana read
// as other words; the noun of the same kana keeps its own place.
TEST(RelationsSysdicTest, CommonAdjectivesOfEdict) {
  const Expected rows[] = {
      {"ｼｶﾀﾅｲ", u"仕方ない"},
      {"ﾀﾞﾗｼﾅｲ", u"だらしない"},
      {"ｶｷﾞﾘﾅｲ", u"限りない"},
      {"ﾇﾙｲｵﾕ", u"ぬるいお湯"},
      {"ﾉﾛｲｦｶｹﾙ", u"呪いをかける"},
  };
  ExpectConversions(rows);
}

// Advice in the conditional and いい is not the past and a rare noun of ら and いい (来意).
TEST(RelationsSysdicTest, TheConditionalAndIi) {
  const Expected rows[] = {
      {"ﾄﾞｳｼﾀﾗｲｲﾀﾞﾛｳ", u"どうしたらいいだろう"},
      {"ﾔﾒﾀﾗｲｲ", u"やめたらいい"},
  };
  ExpectConversions(rows);
}

// じゃない of talk after an adjective or a verb, not a kanji of the adjective's kana (異|いじゃない,
// す|語彙じゃない); じゃ still never ends a clause there (行く|じゃがいも). しか after a verb.
TEST(RelationsSysdicTest, JaNaiAndShikaAfterAPredicate) {
  const Expected rows[] = {
      {"ｲｲｼﾞｬﾅｲ", u"いいじゃない"},
      {"ｽｺﾞｲｼﾞｬﾅｲｶ", u"すごいじゃないか"},
      {"ｼｯﾃﾙｼﾞｬﾅｲ", u"知ってるじゃない"},
      {"ｱﾒｼﾞｬﾅｲ", u"雨じゃない"},
      {"ｲｸｼﾞｬｶﾞｲﾓ", u"行くじゃがいも"},
      // しか after a verb's conclusive, not 敷く of its kana
      {"ﾔﾙｼｶﾅｲ", u"やるしかない"},
      {"ｱｷﾗﾒﾙｼｶﾅｶｯﾀ", u"諦めるしかなかった"},
      {"ﾌﾄﾝｦｼｶﾅｲ", u"布団を敷かない"},
  };
  ExpectConversions(rows);
}

// What suits a purpose or an age is 合う, where the kana of ある come first alone.
TEST(RelationsSysdicTest, WhatSuitsTakesAu) {
  const Expected rows[] = {
      {"ﾖｳﾄﾆｱｯﾀﾃｰﾌﾞﾙ", u"用途に合ったテーブル"},
      {"ﾈﾝﾚｲﾆｱｯﾀﾎﾝ", u"年齢に合った本"},
  };
  ExpectConversions(rows);
}

// A loan word keeps its first kana against a rival that gives it to the ending or particle of
// the clause before and reads a shorter loan word (合うわ|イン); a noun keeps its own last kana
// (予約|ロール, not よや|クロール).
TEST(RelationsSysdicTest, ALoanWordKeepsItsFirstKanaFromAnEnding) {
  const Expected rows[] = {
      {"ﾘｮｳﾘﾆｱｳﾜｲﾝ", u"料理に合うワイン"},
      {"ﾖﾔｸﾛｰﾙﾊﾍﾝｺｳﾃﾞｷﾏｾﾝ", u"予約ロールは変更できません"},
  };
  ExpectConversions(rows);
}

// A common noun whose last kana is と keeps it against a rarer word with the case particle, and
// one in が where the reading ends, as a user converts a word alone; が before a predicate, は and
// で after a noun stay particles, and a rare word gives its kana up.
TEST(RelationsSysdicTest, CommonNounsKeepTheirLastKanaToAndGa) {
  const Expected rows[] = {
      {"ｼｺﾞﾄ", u"仕事"},
      {"ｴｲｶﾞ", u"映画"},
      {"ﾐﾅﾄ", u"港"},
      {"ｾｲﾄ", u"生徒"},
      {"ｹｲﾄ", u"毛糸"},
      {"ｷｮｳﾄ", u"京都"},
      {"ｶｲｶﾞｱﾙ", u"甲斐が有る"},
      {"ｼｺﾞﾄｶﾞｴﾘﾆﾎﾝﾔﾆﾖｯﾀ", u"仕事帰りに本屋に寄った"},
      {"ﾄﾓﾀﾞﾁﾄ", u"友達と"},
      {"ｶﾚﾊｶﾞｯｺｳﾆｲｸ", u"彼は学校に行く"},
      {"ｲｴﾃﾞﾕｯｸﾘｽｺﾞｽ", u"家でゆっくり過ごす"},
  };
  ExpectConversions(rows);
}

// まで takes を (料金までを), も the subject's が (誰もが), the concessive ながら, けど and つつ take
// も (飲みながらも), and the listing たり など and も, as written Japanese does; without them the
// kana went to nouns (料金+間出を, 誰も+顔+も, ながら+喪, 細くなった+利+など). が still does not follow は or a bare も before a verb of its own
// (私も頑張る).
TEST(RelationsSysdicTest, ParticlesAfterParticles) {
  const Expected rows[] = {
      {"ﾘｮｳｷﾝﾏﾃﾞｦｺﾞｼｮｳｶｲｲﾀｼﾏｽ", u"料金までをご紹介いたします"},
      {"ｷｮｳﾏﾃﾞｦﾌﾘｶｴﾙ", u"今日までを振り返る"},
      {"ﾀﾞﾚﾓｶﾞｵﾓｲﾏｽ", u"誰もが思います"},
      {"ｲｽﾞﾚﾓｶﾞｽﾊﾞﾗｼｲ", u"いずれもが素晴らしい"},
      {"ﾜﾀｼﾓｶﾞﾝﾊﾞﾙ", u"私も頑張る"},
      {"ｷｮｳﾓｶﾞﾝﾊﾞﾛｳ", u"今日も頑張ろう"},
      {"ﾉﾐﾅｶﾞﾗﾓﾀﾉｼﾑ", u"飲みながらも楽しむ"},
      {"ｻﾞﾝﾈﾝﾀﾞｹﾄﾞﾓﾂｷﾞｶﾞｱﾙ", u"残念だけども次がある"},
      {"ｼﾘﾂﾂﾓﾔﾒﾗﾚﾅｲ", u"知りつつもやめられない"},
      {"ﾀﾍﾞﾅｶﾞﾗﾊﾅｽ", u"食べながら話す"},
      {"ﾈﾀﾘﾅﾄﾞｼﾃ", u"寝たりなどして"},
      {"ﾖﾝﾀﾞﾘｶｲﾀﾘﾅﾄﾞｽﾙ", u"読んだり書いたりなどする"},
      {"ｲﾁﾗﾝﾋｮｳｼﾞｼﾀﾘﾓﾃﾞｷﾏｽ", u"一覧表示したりもできます"},
      {"ｲｯﾀﾘｷﾀﾘｽﾙ", u"行ったり来たりする"},
      // the から of a reason takes には; a noun's から does not
      {"ｼｬｻﾞｲｼﾀｶﾗﾆﾊｿｼｮｳﾊｺﾜｲ", u"謝罪したからには訴訟は怖い"},
      {"ｻﾄｳｻﾝｶﾗﾆﾓﾂｶﾞﾄﾄﾞｲﾀ", u"佐藤さんから荷物が届いた"},
      // こそ after に as after the other case particles, not the numeral 二
      {"ｺﾉｼﾞﾀﾞｲﾆｺｿﾋﾂﾖｳﾀﾞ", u"この時代にこそ必要だ"},
      {"ｱﾅﾀﾆｺｿﾐﾃﾎｼｲ", u"あなたにこそ見てほしい"},
      // とか of hearsay after the copula だ
      {"ｱﾙﾝﾀﾞﾄｶ", u"あるんだとか"},
      // も after a verb's conclusive (〜もよし, 見るも無残)
      {"ｺﾞｳｶｲﾆﾉﾑﾓﾖｼ", u"豪快に飲むもよし"},
      {"ﾐﾙﾓﾑｻﾞﾝ", u"見るも無残"},
  };
  ExpectConversions(rows);
}

// A common word with まで, しか or の against a rare word in ま with で, in し with か or in の
// (明日まで, not 遊馬で; 愛しか, not 哀史か; の中の, not 中野); where the two are near in commonness
// the longer word keeps the stretch (白浜で泳ぐ), and so does a name typed alone (大野).
TEST(RelationsSysdicTest, MadeAndShikaAfterACommonWord) {
  const Expected rows[] = {
      {"ｱｼﾀﾏﾃﾞ", u"明日まで"},
      {"ｱｻﾏﾃﾞ", u"朝まで"},
      {"ｲｹﾝﾏﾃﾞ", u"意見まで"},
      {"ｷｮｳﾏﾃﾞﾉ", u"今日までの"},
      {"ｶｼﾞﾏﾃﾞﾉ", u"家事までの"},
      {"ｼﾗﾊﾏﾃﾞｵﾖｸﾞ", u"白浜で泳ぐ"},
      {"ｱｲｼｶﾅｲ", u"愛しかない"},
      {"ﾐｽﾞｼｶﾉﾒﾅｲ", u"水しか飲めない"},
      {"ｲﾏｼｶﾅｲ", u"今しかない"},
      // the genitive after a common noun against a name in の before another word
      {"ｳﾐﾉﾅｶﾉﾈｯﾀｲｷﾞｮ", u"海の中の熱帯魚"},
      {"ﾒﾉﾅｶﾉｽｲｼｮｳﾀｲ", u"目の中の水晶体"},
      {"ｵｵﾉ", u"大野"},
      {"ｵｵﾉﾉｲｴ", u"大野の家"},
  };
  ExpectConversions(rows);
}

// An hour of a clock is read where the words after it ask for a time; a common noun of its kana
// keeps the reading elsewhere. The native numerals ひと and ふた count with everyday counters.
TEST(RelationsSysdicTest, NumbersWithTheirCounters) {
  const Expected rows[] = {
      {"ﾆｼﾞｶﾞﾃﾞﾀ", u"虹が出た"},
      {"ﾏﾄﾞﾉｿﾄﾆﾆｼﾞｶﾞﾃﾞﾃﾙﾖ", u"窓の外に虹が出てるよ"},
      {"ﾆｼﾞﾆｵｷﾙ", u"二時に起きる"},
      {"ｺﾞｺﾞﾆｼﾞﾊﾝﾆ", u"午後二時半に"},
      {"ﾖﾙﾉｼﾞｭｳｼﾞﾀﾞｯﾀ", u"夜の十時だった"},
      {"ｼﾞｭｳｼﾞｦｷﾙ", u"十字を切る"},
      // after 午前 and 午後 the kana of an hour are the hour; alone they keep the common noun
      {"ｱｼﾀﾊｺﾞｾﾞﾝｸｼﾞｶﾗﾀﾞﾝｽｲｼﾏｽ", u"明日は午前九時から断水します"},
      {"ｸｼﾞ", u"くじ"},
      // the half after an hour or a span of time, not the feudal domain of its kana
      {"ﾖｼﾞﾊﾝﾆｵｷﾀ", u"四時半に起きた"},
      {"ﾌｪﾘｰﾃﾞﾆｼﾞｶﾝﾊﾝﾎﾄﾞｶｶﾙ", u"フェリーで二時間半ほどかかる"},
      {"ｻﾝｶｹﾞﾂﾊﾝ", u"三か月半"},
      // the stations of a mountain's path
      {"ﾌｼﾞｻﾝﾉｺﾞｺﾞｳﾒﾏﾃﾞｲｹﾙ", u"富士山の五合目まで行ける"},
      {"ﾀｯﾀﾋﾄｴｷﾅﾉﾆ", u"たった一駅なのに"},
      {"ﾌﾀﾊﾞﾝﾓ", u"二晩も"},
      {"ﾋﾄﾊｺﾉﾐｶﾝ", u"一箱のミカン"},
      {"ﾄｸﾊﾞｲﾀﾞｯﾀｶﾗﾆﾊﾟｯｸｶｯﾀ", u"特売だったから二パック買った"},
      {"ﾀﾏｺﾞｦｻﾝﾊﾟｯｸｶｯﾀ", u"卵を三パック買った"},
      // a band of prices, and the word of its kana where no number stands before it
      {"ﾋｬｸｺﾞｼﾞｭｳｴﾝﾀﾞｲﾏﾃﾞ", u"百五十円台まで"},
      {"ｾﾝｴﾝﾀﾞｲﾉｼｮｳﾋﾝ", u"千円台の商品"},
      {"ｴﾝﾀﾞｲﾅｹｲｶｸ", u"遠大な計画"},
      // 幾 is a number only with its counter, which makes words of their own
      {"ｲﾏｲｸｶﾗ", u"今行くから"},
      {"ｲｸﾄﾞﾓ", u"幾度も"},
      // a number prefix makes a clause of its own only before a number
      {"ﾔｸｻﾝﾋﾞｬｸﾆﾝｶﾞｱﾂﾏｯﾀ", u"約三百人が集まった"},
      {"ｾﾞｲｷﾝﾊﾔｸｻﾝﾜﾘﾀﾞ", u"税金は約三割だ"},
      {"ﾃﾞﾝｼｬﾊﾔｸｼﾞｭｯﾌﾟﾝｵｸﾚﾀ", u"電車は約十分遅れた"},
      {"ﾃｽﾄﾊﾔｸｲﾁｼﾞｶﾝｶｶｯﾀ", u"テストは約一時間かかった"},
      {"ﾏﾝｼﾞｭｳﾊｯｻｲﾆﾅｯﾀ", u"満十八歳になった"},
      // after で a kana number with its counter is the number, not 出 with the に of purpose
      {"ﾃﾞﾝｼﾚﾝｼﾞﾃﾞﾆﾌﾝﾎﾄﾞｱﾀﾀﾒﾙ", u"電子レンジで二分ほど温める"},
      {"ｴｷﾃﾞﾆｼﾞﾆｱｲﾏｼｮｳ", u"駅で二時に会いましょう"},
      {"ｶｲﾓﾉﾆﾃﾞﾙ", u"買い物に出る"},
      {"ｲｴｦﾃﾞﾆｸｲ", u"家を出にくい"},
      {"ﾋﾉﾃﾞﾆｶﾝﾄﾞｳｼﾀ", u"日の出に感動した"},
      {"ﾛｸﾞﾆｷﾛｸｽﾙ", u"ログに記録する"},
      {"ｻﾝｾﾞﾝｴﾝﾃﾞｽ", u"三千円です"},
      {"ｲﾂﾓﾖﾘﾊﾔｸｲｴｦﾃﾞﾀ", u"いつもより早く家を出た"},
      {"ｷｮｳﾊﾔｸｿｸｶﾞｱﾙ", u"今日は約束がある"},
      // nouns that count what they name follow a number as counters do
      {"ﾔｸｾﾝｾﾀｲﾆｴｲｷｮｳｶﾞﾃﾞﾀ", u"約千世帯に影響が出た"},
      {"ﾃｲﾃﾞﾝﾊｵﾖｿﾆｾﾝｾﾀｲﾆｵﾖﾝﾀﾞ", u"停電はおよそ二千世帯に及んだ"},
      {"ｼｭｳﾘﾆﾆｼｭｳｶﾝﾎﾄﾞｶｶﾙ", u"修理に二週間ほどかかる"},
      {"ﾆﾎﾝﾉｼｭｳｶﾝ", u"日本の習慣"},
      {"ｵｿｳｻﾞｲｦﾆﾋﾝｴﾗﾌﾞ", u"お惣菜を二品選ぶ"},
      {"ｼｮｸﾋﾝﾆﾋﾝｼﾂ", u"食品に品質"},
      // chopsticks and bowls of rice are counted with 膳; elsewhere the kana are the numeral
      {"ｵﾊｼﾊﾅﾝｾﾞﾝｵﾂｹｼﾏｽｶ", u"お箸は何膳お付けしますか"},
      {"ﾅﾝｾﾞﾝﾆﾝﾓｱﾂﾏｯﾀ", u"何千人も集まった"},
      {"ｻﾝｼｭﾙｲﾉｹｰｷｦｶｯﾀ", u"三種類のケーキを買った"},
      {"ｾﾀｲﾇｼﾉﾅﾏｴ", u"世帯主の名前"},
      {"ｼｭﾙｲｶﾞｵｵｲ", u"種類が多い"},
      // the steps of the seismic scale after 震度, and 深度 where no step follows
      {"ｼﾝﾄﾞｺﾞｼﾞｬｸﾉｼﾞｼﾝｶﾞｱｯﾀ", u"震度五弱の地震があった"},
      {"ｼﾝﾄﾞｻﾝﾉﾕﾚｦｶﾝｿｸｼﾀ", u"震度三の揺れを観測した"},
      {"ｼﾝﾄﾞﾛｸｷｮｳﾉﾕﾚ", u"震度六強の揺れ"},
      {"ｽｲｼﾝﾆｵｳｼﾞﾀｼﾝﾄﾞﾆﾁｮｳｾｲｽﾙ", u"推進に応じた深度に調整する"},
      // a floor where a room of it or getting off there goes with it, else a count of times
      {"ｻﾝｶｲﾉｶｲｷﾞｼﾂﾃﾞｵｺﾅｲﾏｽ", u"三階の会議室で行います"},
      {"ﾅﾝｶｲﾉｳﾘﾊﾞﾃﾞｽｶ", u"何階の売り場ですか"},
      {"ｺﾞｶｲﾃﾞｵﾘﾙ", u"五階で降りる"},
      {"ｻﾝｶｲﾉｶｲｷﾞﾃﾞ", u"三回の会議で"},
      {"ｻﾝｶｲﾆﾜｹﾃ", u"三回に分けて"},
      {"ｻﾝｶｲﾒ", u"三回目"},
      {"ﾆｶｲｲｯﾀ", u"二回行った"},
      // the articles of a law follow a number; the power keeps its own word
      {"ｼｮｳﾄｸﾀｲｼﾊｼﾞｭｳﾅﾅｼﾞｮｳﾉｹﾝﾎﾟｳｦｻﾀﾞﾒﾀ", u"聖徳太子は十七条の憲法を定めた"},
      {"ﾆｼﾞｮｳ", u"二乗"},
  };
  ExpectConversions(rows);
}

// A verb's bare continuative joins two predicates, which an object before it or the clause after
// it shows; a noun of the same kana is meant where the reading ends with it and nothing asks for
// the verb, and before a noun where the noun is the more common word.
TEST(RelationsSysdicTest, ANounWhereNothingAsksForABareContinuative) {
  const Expected rows[] = {
      {"ﾈｺﾉﾅｸｺｴ", u"猫の鳴く声"},                   // not 超え
      {"ｷﾞｮｳﾊﾞﾝｺﾞｳｦﾂｹﾙ", u"行番号を付ける"},        // not 下り
      {"ﾃﾞﾊﾞｲｽﾆｱｷﾘｮｳｲｷｶﾞﾅｲ", u"デバイスに空き領域がない"},  // not 飽き
      {"ｶﾍﾞｦｺｴ", u"壁を越え"},                      // an object before it
      {"ｴｷﾃﾞﾏﾁｱﾜｾｼﾖｳ", u"駅で待ち合わせしよう"},    // a predicate after it
      {"ﾊﾚﾙﾆﾁｶﾞｲﾅｲ", u"晴れるに違いない"},
  };
  ExpectConversions(rows);
}

// A sentence ends in a predicate far more often than in a suffix standing as a clause of its own:
// the ache of a part of the body, not 以外|体; 以外 and 以内 after a noun stay.
TEST(RelationsSysdicTest, ASentenceEndsInItsAdjectiveRatherThanASuffix) {
  const Expected rows[] = {
      {"ｲｶﾞｲﾀｲ", u"胃が痛い"},
      {"ﾒｶﾞｲﾀｲ", u"目が痛い"},
      {"ﾆﾎﾝｲｶﾞｲ", u"日本以外"},
      {"ｲｯｼｭｳｶﾝｲﾅｲ", u"一週間以内"},
  };
  ExpectConversions(rows);
}

// A bare noun straight after は, も or が wants its copula or a particle: a verb with the
// negative over the same kana takes the stretch (誰もいない教室, not 誰も|以内|教室).
TEST(RelationsSysdicTest, ANegativeVerbOverABareNounAfterMo) {
  const Expected rows[] = {
      {"ﾀﾞﾚﾓｲﾅｲｷｮｳｼﾂﾆ", u"誰もいない教室に"},
      {"ﾅﾆﾓｼﾅｲｺﾏﾝﾄﾞ", u"何もしないコマンド"},
      {"ｲｯｼｭｳｶﾝｲﾅｲﾆﾚﾝﾗｸｽﾙ", u"一週間以内に連絡する"},
  };
  ExpectConversions(rows);
}

// A word that is an adnominal as well as an adjectival noun modifies a noun as the adnominal
// (同じ内容, not 同じな|異様); its stem with な before の stays (同じなので).
TEST(RelationsSysdicTest, TheAdnominalOfOnajiBeforeANoun) {
  const Expected rows[] = {
      {"ｵﾅｼﾞﾅｲﾖｳｦﾂﾀｴﾃｵｸ", u"同じ内容を伝えておく"},
      {"ｿﾝﾅﾅｲﾖｳﾊﾅｲ", u"そんな内容はない"},
      {"ｵﾅｼﾞﾅﾉﾃﾞ", u"同じなので"},
  };
  ExpectConversions(rows);
}

// A listed loan word with a particle after it against a rarer noun with two particles over the
// same kana (サイト+の against 債+と+の, コンマ+で against 懇+まで): the loan word when it is
// far more common.
TEST(RelationsSysdicTest, ALoanWordWithItsParticleOverARareNounWithTwo) {
  const Expected rows[] = {
      {"ﾂｳﾊﾝｻｲﾄﾉｸﾁｺﾐ", u"通販サイトの口コミ"},
      {"ﾉｺﾝﾏﾃﾞｸｷﾞﾗﾚﾀ", u"のコンマで区切られた"},
  };
  ExpectConversions(rows);
}

// The suffix ご after a noun alone: 後 after a common noun (an act, an event), 語 after the name
// of a place or a people and after a loan word.
TEST(RelationsSysdicTest, TheSuffixGoTakesTheKindOfItsNoun) {
  const Expected rows[] = {
      {"ﾃｲﾈﾝｺﾞﾉｾｲｶﾂ", u"定年後の生活"},
      {"ｵｶｲｱｹﾞｺﾞﾉﾍﾝﾋﾟﾝ", u"お買い上げ後の返品"},
      {"ﾙﾜﾝﾀﾞｺﾞｦﾊﾅｽ", u"ルワンダ語を話す"},
      {"ﾆﾎﾝｺﾞｦﾊﾅｽ", u"日本語を話す"},
      {"ｴｲｺﾞﾉﾍﾞﾝｷｮｳ", u"英語の勉強"},
      {"ｿﾉｺﾞﾉｹｲｶ", u"その後の経過"},
      {"ﾄﾞｲﾂｺﾞﾉｼﾞｼｮ", u"ドイツ語の辞書"},
  };
  ExpectConversions(rows);
}

// は with the copula after a verb's plain form or its negative is the side one takes (派);
// a noun of that kana keeps its place before a particle and after an adjective.
TEST(RelationsSysdicTest, TheSideOneTakesAfterAPlainVerb) {
  const Expected rows[] = {
      {"ｱｻｺﾞﾊﾝﾊﾀﾍﾞﾅｲﾊﾃﾞｽ", u"朝ご飯は食べない派です"},
      {"ﾎﾝﾊｶﾐﾃﾞﾖﾑﾊﾀﾞ", u"本は紙で読む派だ"},
      {"ﾊﾀﾞｶﾞｱﾚﾙ", u"肌が荒れる"},
      {"ｱﾚﾅｲﾊﾀﾞｦﾂｸﾙ", u"荒れない肌を作る"},
      {"ﾖﾜｲﾊﾀﾞ", u"弱い肌"},
      {"ﾊｦﾐｶﾞｸ", u"歯を磨く"},
  };
  ExpectConversions(rows);
}

// A rare word whose reading runs across a split of common words loses to them; a verb of one
// kana's stem in the split (見+た, し+て) counts as the common word it is, not as an unknown word
// of one kana. A noun of one kana does not (の|血|に), and the rarer reading of 後 stays.
TEST(RelationsSysdicTest, ARareWordAcrossAVerbOfOneKanasStem) {
  const Expected rows[] = {
      {"ﾏﾄﾞｶﾗﾐﾀｹｼｷ", u"窓から見た景色"},                          // not 身丈+式
      {"ﾃﾞﾝｼｬｶﾗﾐﾀｹｼｷｶﾞｷﾚｲﾀﾞｯﾀ", u"電車から見た景色がきれいだった"},
      {"ﾋﾙﾈｦｼﾃｾﾝｾｲﾆｵｺﾗﾚﾀ", u"昼寝をして先生に怒られた"},         // not 仕手戦
      {"ｻｸｼﾞｮｼﾀﾉﾁﾆ", u"削除した後に"},
      {"ﾐﾀｹｻﾝ", u"三岳山"},
  };
  ExpectConversions(rows);
}

// A shorter first clause whose chain reaches as far as the longest one comes back where the
// longest takes a predicate's first kana as a particle and leaves the rest to a rarer word, and
// the third lane is followed where the second reads a rare word alone.
TEST(RelationsSysdicTest, APredicateOverAParticleAndARarerWord) {
  const Expected rows[] = {
      {"ﾋｬｸｴﾝﾔｽｸﾅｯﾀ", u"百円安くなった"},              // not 円や+酸く
      {"ﾎｽﾄﾒｲｶｲｹﾂ", u"ホスト名解決"},                  // not 名か+池津
      {"ﾅｶﾆｼﾃｲｽﾍﾞｷﾃﾞﾊﾅｲ", u"中に指定すべきではない"},
      {"ｳﾏｸｲｴﾅｶｯﾀ", u"うまく言えなかった"},            // a stem of one kana stays out
      {"ｵｷｶｴｼﾏｽｶ", u"置き換えしますか"},              // not 沖+返します
      {"ｱｻｵｷﾙﾄﾈﾑｲ", u"朝起きると眠い"},                // not 麻苧+キルト
      {"ﾚﾂｼﾞｮｳﾎｳ", u"列情報"},                          // not 劣情+法
  };
  ExpectConversions(rows);
}

// Where the second lane reads a rare word alone, the third lane may take any shorter split of
// its kana (その|考え方, いつ|お戻り, 最小|リカバリ), not only one inside the first lane's word; a
// third lane that reads a rare word of its own stays out (型付け, not 下達+消された).
TEST(RelationsSysdicTest, TheThirdLaneReachesPastARareWordAlone) {
  const Expected rows[] = {
      {"ｿﾉｶﾝｶﾞｴｶﾀﾊﾀﾀﾞｼｲ", u"その考え方は正しい"},    // not 間替え
      {"ｲﾂｵﾓﾄﾞﾘﾃﾞｽｶ", u"いつお戻りですか"},            // not 逸郎
      {"ｲﾂｵﾓﾄﾞﾘﾆﾅﾙ", u"いつお戻りになる"},
      {"ｻｲｼｮｳﾘｶﾊﾞﾘｼﾞｶﾝ", u"最小リカバリ時間"},        // not 再勝利+蚊鉤
      {"ｶﾀﾂｹｻﾚﾀﾃﾞｰﾀ", u"型付けされたデータ"},          // not 下達+消された
      {"ｱｯｼｭｸｼｮｳｻｲｦﾐﾙ", u"圧縮詳細を見る"},          // a fairly rare word alone: not 証債
      {"ﾅｲﾌﾞﾖｳｹﾝｻｸｦﾂｶｳ", u"内部用検索を使う"},        // not 要件+策
  };
  ExpectConversions(rows);
}

// In a tie of lanes a very rare word all in kanji (遺風) loses part of its link score, as a name
// does, where a rival reads part of its kana as a far commoner word (関西+風, not 監査+遺風).
TEST(RelationsSysdicTest, AVeryRareKanjiWordInATieOfLanes) {
  const Expected rows[] = {
      {"ｶﾝｻｲﾌｳﾉｱｼﾞ", u"関西風の味"},
      {"ｶﾝｻｲﾌｳﾆｽﾙ", u"関西風にする"},
      {"ｶﾝｻｲﾌｳｵｺﾉﾐﾔｷ", u"関西風お好み焼き"},
  };
  ExpectConversions(rows);
}

// Where the first lane reads a rare word alone (用意値 of よういち), the third lane is followed too,
// so a shorter split of its kana (用|一時) can win on the costs.
TEST(RelationsSysdicTest, TheThirdLaneAfterARareWordAloneInTheFirst) {
  const Expected rows[] = {
      {"ﾊﾞｯｸｱｯﾌﾟﾖｳｲﾁｼﾞﾌｧｲﾙ", u"バックアップ用一時ファイル"},  // not 用意値+時
      {"ﾃｽﾄﾖｳｲﾁｼﾞﾃﾞｰﾀ", u"テスト用一時データ"},
      {"ｹﾝｻｸﾖｳｲﾁｼﾞﾊﾞｯﾌｧ", u"検索用一時バッファ"},
  };
  ExpectConversions(rows);
}

// Of two splits of the same reading, one that needs a rare word in kanji (復号化) loses to one
// whose rarest word is far more common (複合+仮想), even where the rare split's other words are
// so common that the summed costs come out close.
TEST(RelationsSysdicTest, ACommonSplitOverOneThatNeedsARareWord) {
  const Expected rows[] = {
      {"ﾌｸｺﾞｳｶｿｳｶﾝｷｮｳ", u"複合仮想環境"},    // not 復号化+そう
      {"ﾌｸｺﾞｳｶｿｳｻｰﾊﾞｰ", u"複合仮想サーバー"},
      {"ﾌｸｺﾞｳｶｿｳﾃﾞﾊﾞｲｽ", u"複合仮想デバイス"},
  };
  ExpectConversions(rows);
}

// After を a noun with a particle gives way to a verb's te-form spelling the same stretch: an
// object wants a predicate. A noun after の keeps it.
TEST(RelationsSysdicTest, AnObjectBeforeATeFormOverANounAndParticle) {
  const Expected rows[] = {
      {"ｷｯﾌﾟｦｶｯﾃｶﾗ", u"切符を買ってから"},  // not 勝手+から
      {"ｸﾂｦｶｯﾃﾓｲｲ", u"靴を買ってもいい"},
      {"ｼﾞﾌﾞﾝﾉｶｯﾃﾃﾞｼｮｳ", u"自分の勝手でしょう"},
  };
  ExpectConversions(rows);
}

// A rare name read as a common noun and the copula (雨田 for 雨だ) is no word of the list; a
// surname many people bear stays (山田さん).
TEST(RelationsSysdicTest, ANounAndTheCopulaOverARareName) {
  const Expected rows[] = {
      {"ｿﾄﾊｱﾒﾀﾞｶﾗ", u"外は雨だから"},
      {"ｱｼﾀﾓｱﾒﾀﾞﾖ", u"明日も雨だよ"},
      {"ﾔﾏﾀﾞｻﾝｶﾞｷﾀ", u"山田さんが来た"},
      // a rarer name kept in the list gives way to the noun and the copula with a particle
      {"ｼｺﾞﾄﾉｳﾁﾀﾞﾄｵﾓｳ", u"仕事のうちだと思う"},
      {"ｲｴﾀﾞﾄｵﾁﾂｸ", u"家だと落ち着く"},
      {"ｳﾁﾀﾞｻﾝｶﾞｷﾀ", u"内田さんが来た"},
  };
  ExpectConversions(rows);
}

// じゃった and じゃって after a verb's euphonic form taking de are ちゃった and ちゃって voiced
// (縮んじゃった, not 血+ぢんじゃった).
TEST(RelationsSysdicTest, TheVoicedContractionOfTheTeForm) {
  const Expected rows[] = {
      {"ｺﾉﾌｸ､ｱﾗｯﾀﾗﾁﾁﾞﾝｼﾞｬｯﾀ", u"この服、洗ったら縮んじゃった"},
      {"ｻｶﾅｶﾞｼﾝｼﾞｬｯﾀ", u"魚が死んじゃった"},
      {"ﾌｸｶﾞﾁﾁﾞﾝｼﾞｬｯﾃ", u"服が縮んじゃって"},
      {"ｸｽﾘｦﾉﾝｼﾞｬｯﾀ", u"薬を飲んじゃった"},
  };
  ExpectConversions(rows);
}

// A reading that begins with a verb whose first kana is a particle: held as a clause of its own,
// the particle leaves a verb of one kana's stem with the same ending (も|得る for 燃える), which
// that ending confirms no more than it confirms the verb of the whole; it needs the margin of a
// word of one kana. The everyday なる, ある after the particle keep theirs (隣る, 出会う).
TEST(RelationsSysdicTest, AVerbThatBeginsWithAParticlesKana) {
  const Expected rows[] = {
      {"ﾓｴﾙｺﾞﾐﾊｹﾞﾂﾖｳﾆﾀﾞｽ", u"燃えるゴミは月曜に出す"},  // not も|得る
      {"ﾄﾅｯﾃｲﾏｽ", u"となっています"},
      {"ﾃﾞｱｯﾃﾊﾅﾘﾏｾﾝ", u"であってはなりません"},
      {"ﾆﾅｹﾚﾊﾞｲｹﾏｾﾝ", u"になければいけません"},
      // a number's prefix before its number (約 of やく) is no particle and a word after it
      {"ﾔｸｻﾝﾋﾞｬｸﾆﾝｶﾞｻﾝｶｼﾀ", u"約三百人が参加した"},
      {"ﾔｸﾆｼﾞｶﾝ", u"約二時間"},
      {"ﾔｸﾆﾀﾂ", u"役に立つ"},
  };
  ExpectConversions(rows);
}

// The full names of people of note are words of the list, a given name of an uncommon reading
// (駿 read はやお) among them: else the given name is read as ordinary words (ナツメ送籍, 東の
// 警護).  The surname alone before other words, and a common word whose reading a name begins
// (長い間, not 永井愛+だ), stay as they were.
TEST(RelationsSysdicTest, FullNamesOfPeopleOfNote) {
  const Expected rows[] = {
      {"ﾅﾂﾒｿｳｾｷﾉｼｮｳｾﾂｦﾖﾝﾀﾞ", u"夏目漱石の小説を読んだ"},
      {"ﾋｶﾞｼﾉｹｲｺﾞﾉｼｮｳｾﾂ", u"東野圭吾の小説"},
      {"ﾐﾔｻﾞｷﾊﾔｵﾉｴｲｶﾞｦﾐﾀ", u"宮崎駿の映画を見た"},
      {"ｻｶﾓﾄﾘｮｳﾏﾉﾃｶﾞﾐ", u"坂本龍馬の手紙"},
      {"ﾐﾔｻﾞｷﾆｲｸ", u"宮崎に行く"},
      {"ｻｶﾓﾄｻﾝﾆｱｯﾀ", u"坂本さんにあった"},
      {"ｱｸﾀｶﾞﾜﾘｭｳﾉｽｹ", u"芥川龍之介"},
      {"ﾅｶﾞｲｱｲﾀﾞﾏﾀｾﾃｺﾞﾒﾝﾈ", u"長い間待たせてごめんね"},
      {"ﾋｶﾞｼﾉｿﾗｶﾞｱｶﾙｲ", u"東の空が明るい"},
  };
  ExpectConversions(rows);
}

// A noun of a person whose reading a surname shares takes the honorific as one noun (大家さん,
// not the surname 大屋 with さん, nor the mountain 大屋山); a surname with it stays.
TEST(RelationsSysdicTest, NounsOfPersonsWithAnHonorific) {
  const Expected rows[] = {
      {"ｵｵﾔｻﾝﾆﾔﾁﾝｦﾊﾗｯﾀ", u"大家さんに家賃を払った"},
      {"ｻｯｶｻﾝﾉｱﾀﾗｼｲﾎﾝ", u"作家さんの新しい本"},
      {"ﾀﾅｶｻﾝﾆｱｯﾀ", u"田中さんにあった"},
  };
  ExpectConversions(rows);
}

// A surname many people bear is stored with the titles of the news and of sport after it as
// one noun, as with the honorifics (大谷選手, not 太田+に+選手); the titles alone stay.
TEST(RelationsSysdicTest, SurnamesWithTheTitlesOfTheNewsAndOfSport) {
  const Expected rows[] = {
      {"ｵｵﾀﾆｾﾝｼｭｶﾞｳｯﾀ", u"大谷選手が打った"},
      {"ﾏｴﾀﾞｶﾝﾄｸﾉｻｸｾﾝ", u"前田監督の作戦"},
      {"ｾﾝｼｭｶﾞﾊｼｯﾀ", u"選手が走った"},
      {"ﾆﾎﾝﾀﾞｲﾋｮｳﾉｾﾝｼｭ", u"日本代表の選手"},
  };
  ExpectConversions(rows);
}

// A city or prefecture the general costs rank frequent stands against the everyday words of its
// kana as other words do, without the offset of the rarer names (鎌倉, not か+枕); the words of
// its kana and the conditional なら stay where the sentence asks for them.
TEST(RelationsSysdicTest, CitiesAndPrefecturesAgainstTheWordsOfTheirKana) {
  const Expected rows[] = {
      {"ｶﾏｸﾗﾆｽﾝﾃﾞｲﾙ", u"鎌倉に住んでいる"},
      {"ｶﾏｸﾗﾉｵﾃﾗ", u"鎌倉のお寺"},
      {"ﾅﾗﾉﾀﾞｲﾌﾞﾂ", u"奈良の大仏"},
      {"ﾏﾂﾓﾄﾆｲｯﾀ", u"松本に行った"},
      {"ﾏｸﾗｦｶｴﾀ", u"枕を変えた"},
      {"ﾅﾗﾊﾞｲｲ", u"ならばいい"},
  };
  ExpectConversions(rows);
}

// A place name the general costs rank well known is a word of the list though its kana are a
// word of one kana and a particle (那覇 as 名+は, 水戸 as 身+と); the word and the particle stay
// where the sentence asks for them, and a noun of one kana before の is not given up (のみの).
TEST(RelationsSysdicTest, WellKnownPlacesOfAWordOfOneKanaAndAParticle) {
  const Expected rows[] = {
      {"ｵｷﾅﾜﾉﾅﾊﾆｲｯﾀ", u"沖縄の那覇に行った"},
      {"ﾐﾄﾊｲﾊﾞﾗｷﾆｱﾙ", u"水戸は茨城にある"},
      {"ｶﾚﾉﾅﾊﾀﾅｶﾀﾞ", u"彼の名は田中だ"},
      {"ﾉﾐﾉｲﾁ", u"のみの市"},
  };
  ExpectConversions(rows);
}

// The prefectures, their capitals and the sights the whole country knows are words of the list
// though their kana are a common word and a particle (長野 as 長+の, 箱根 as 箱+ね, 佐賀 as
// 差+が); the word and the particle stay where the sentence asks for them, and a place whose kana
// and a particle are another's (伊豆+も) leaves them to that one (出雲).
TEST(RelationsSysdicTest, WellKnownPlacesAgainstACommonWordAndAParticle) {
  const Expected rows[] = {
      {"ﾅｶﾞﾉﾆｲｯﾀ", u"長野に行った"},
      {"ﾊｺﾈﾉｵﾝｾﾝﾆｲｯﾀ", u"箱根の温泉に行った"},
      {"ｻｶﾞﾉﾔｷﾓﾉ", u"佐賀の焼き物"},
      {"ｲｽﾞﾓﾆｲｯﾀ", u"出雲に行った"},
      {"ﾊｶﾞｲﾀｲ", u"歯が痛い"},
      {"ｶﾀﾆﾊﾏﾙ", u"型にはまる"},
      {"ﾅﾗﾊﾞｲｲ", u"ならばいい"},
      {"ｻｶﾞｱﾙ", u"差がある"},
  };
  ExpectConversions(rows);
}

// The sights, castles, shrines, districts and large cities the whole country knows are words of
// the list, their city before another of its reading (堺市, not 坂井市), though their kana are
// ordinary words run together (松も途上, 退社, は+型); the words of their kana stay (国の境,
// ありませんでした, not 有馬線).
TEST(RelationsSysdicTest, SightsAndDistrictsTheWholeCountryKnows) {
  const Expected rows[] = {
      {"ﾏﾂﾓﾄｼﾞｮｳﾆｲｯﾀ", u"松本城に行った"},
      {"ｲｽﾞﾓﾀｲｼｬﾆｵﾏｲﾘｼﾀ", u"出雲大社にお参りした"},
      {"ﾄﾞｳﾄﾝﾎﾞﾘｦｱﾙｲﾀ", u"道頓堀を歩いた"},
      {"ﾌｼﾞｻﾝﾆﾉﾎﾞｯﾀ", u"富士山に登った"},
      {"ｻｶｲｼﾆｽﾝﾃﾞｲﾙ", u"堺市に住んでいる"},
      {"ﾌｸｵｶﾉﾊｶﾀﾃﾞﾗｰﾒﾝ", u"福岡の博多でラーメン"},
      // at the reading's start, against the topic particle and 型 (は|型の)
      {"ﾊｶﾀﾉﾒｲﾌﾞﾂ", u"博多の名物"},
      {"ｸﾆﾉｻｶｲ", u"国の境"},
      {"ｱﾘﾏｾﾝﾃﾞｼﾀ", u"ありませんでした"},
  };
  ExpectConversions(rows);
}

// The old provinces and regions still named today (信州, 房総) and the islands the whole country
// knows (佐渡島) are well-known places, behind the everyday words of their kana (公衆, 欧州);
// いき after a place's name is where a train or a bus goes (大阪行き), after a common noun the
// last kanji of its compound (記憶域); 合目 counts the stations of a mountain's trail.
TEST(RelationsSysdicTest, OldProvincesIslandsAndWhereATrainGoes) {
  const Expected rows[] = {
      {"ｼﾝｼｭｳﾉｿﾊﾞｦﾀﾍﾞﾀ", u"信州のそばを食べた"},  // not 新秋
      {"ﾎﾞｳｿｳﾊﾝﾄｳｦﾄﾞﾗｲﾌﾞｼﾀ", u"房総半島をドライブした"},
      {"ｻﾄﾞｶﾞｼﾏﾆﾜﾀｯﾀ", u"佐渡島に渡った"},  // not 佐渡が縞
      {"ｺｳｼｭｳﾃﾞﾝﾜｦｻｶﾞｽ", u"公衆電話を探す"},
      {"ｵｵｻｶｲｷﾉﾊﾞｽ", u"大阪行きのバス"},  // not 大阪域
      {"ｷｮｳﾕｳｷｵｸｲｷ", u"共有記憶域"},
      {"ﾊﾁｺﾞｳﾒﾃﾞﾔｽﾝﾀﾞ", u"八合目で休んだ"},
  };
  ExpectConversions(rows);
}

// The regions of the country are everyday words, before the homophones a sport or a rule gives
// them (関東 before 完投, 近畿 before 禁忌); the pitcher's game and the body's taboo stay where
// the sentence says them.
TEST(RelationsSysdicTest, TheRegionsOfTheCountry) {
  const Expected rows[] = {
      {"ｶﾝﾄｳﾆｽﾝﾃﾞｲﾙ", u"関東に住んでいる"},
      {"ｷﾝｷﾉｵﾝｾﾝ", u"近畿の温泉"},
      {"ｼｺｸﾍﾉﾘｮｺｳ", u"四国への旅行"},
      {"ｻｲｷﾝｷﾆﾅﾙ", u"最近気になる"},
      {"ﾄｳｼｭｶﾞｶﾝﾄｳｼﾀ", u"投手が完投した"},
  };
  ExpectConversions(rows);
}

// A well-known place after a noun takes the kana that a particle and a rarer word would read (に+
// 箱根 against には+コネ, の+水戸 against のみ+と); a more common word after the particle keeps
// them (友達と山に, not 富山), and a sentence that means the rarer word stays (兄はコネを).
TEST(RelationsSysdicTest, WellKnownPlacesAgainstAParticleAndARarerWord) {
  const Expected rows[] = {
      {"ﾚﾝｷｭｳﾆﾊｺﾈﾆｲｸ", u"連休に箱根に行く"},
      {"ｲﾊﾞﾗｷﾉﾐﾄﾆｽﾝﾃﾞｲﾙ", u"茨城の水戸に住んでいる"},
      {"ﾄﾓﾀﾞﾁﾄﾔﾏﾆﾉﾎﾞﾙ", u"友達と山に登る"},
      {"ｱﾆﾊｺﾈｦﾂｶｯﾀ", u"兄はコネを使った"},
  };
  ExpectConversions(rows);
}

// People of note known by a pen name (松尾芭蕉), people of today the whole country knows
// (藤井聡太) and the titles of famous works (富嶽三十六景) are words of the list; the city of a
// surname's kana stays (大阪に行く, not 大坂).
TEST(RelationsSysdicTest, PenNamesPeopleOfTodayAndTitlesOfWorks) {
  const Expected rows[] = {
      {"ﾏﾂｵﾊﾞｼｮｳﾉﾊｲｸ", u"松尾芭蕉の俳句"},
      {"ﾌｼﾞｲｿｳﾀﾉｼｮｳｷﾞ", u"藤井聡太の将棋"},
      {"ｵｵｻｶﾆｲｸ", u"大阪に行く"},
      {"ﾌｶﾞｸｻﾝｼﾞｭｳﾛｯｹｲ", u"富嶽三十六景"},
      {"ﾜｶﾞﾊｲﾊﾈｺﾃﾞｱﾙｦﾖﾝﾀﾞ", u"吾輩は猫であるを読んだ"},
  };
  ExpectConversions(rows);
}

// よう after a predicate is the form noun of manner and purpose, written in kana (乗れるように
// なった, 忘れないように); the potential of a common five-row verb is a word of the list (乗れる,
// 歩ける), though the documentation seldom writes it and its kana start other words (この例).
TEST(RelationsSysdicTest, TheFormNounYouAfterAPredicate) {
  const Expected rows[] = {
      {"ﾑｽｺｶﾞｼﾞﾃﾝｼｬﾆﾉﾚﾙﾖｳﾆﾅｯﾀ", u"息子が自転車に乗れるようになった"},  // not 載れ|る|用
      {"ｱﾙｹﾙﾖｳﾆﾚﾝｼｭｳｽﾙ", u"歩けるように練習する"},  // not ある|蹴る
      {"ｲｴﾆｶｴﾚﾅｲ", u"家に帰れない"},
      // よう ends a clause after a negative or an adjective: the purpose before a predicate
      {"ｺﾝｺﾞﾊｵﾅｼﾞﾏﾁｶﾞｲｶﾞﾅｲﾖｳｷｦﾂｹﾏｽ", u"今後は同じ間違いがないよう気をつけます"},  // not 内容
      {"ﾔﾐﾊﾞｲﾄﾆｵｳﾎﾞｼﾅｲﾖｳｹｲｻﾂｶﾞﾖﾋﾞｶｹﾃｲﾙ", u"闇バイトに応募しないよう警察が呼びかけている"},
      {"ｶｾﾞｦﾋｶﾅｲﾖｳｷｦﾂｹﾃ", u"風邪をひかないよう気をつけて"},
      // the noun 内容 and 用 after a noun stay; an adjective takes no を (構造体を内容消去)
      {"ﾅｲﾖｳｦｶｸﾆﾝｽﾙ", u"内容を確認する"},
      {"ﾒｰﾙﾉﾅｲﾖｳｶﾞﾁｶﾞｳ", u"メールの内容が違う"},
      {"ｺｳｿﾞｳﾀｲｦﾅｲﾖｳｼｮｳｷｮｽﾙ", u"構造体を内容消去する"},
      {"ｷﾞｮｳﾑﾖｳﾆｶｯﾀ", u"業務用に買った"},
      {"ﾅﾏｴﾉﾖｳﾅﾓﾉ", u"名前のようなもの"},
      {"ｺﾉﾚｲｦﾐﾙ", u"この例を見る"},
      {"ﾉﾘﾊﾞﾊﾄﾞｺ", u"乗り場はどこ"},
  };
  ExpectConversions(rows);
}

// The humble and honorific verbs of polite speech are words of the list (申す, 伺う), though
// the documentation never writes them; the adverbs もう, もうすぐ and もうしばらく they share
// their kana with stay what they were.  お before a causative's continuative is the polite
// compound (お待たせ, お聞かせ), where no compound of a plain continuative holds the reading
// (お任せ, お知らせ); お気をつける is the set phrase with the prefix.  と may follow an
// adjective's continuative as a quotation (よろしくと申しております).  ください never follows the
// bare し of a suru verb (お試しください, not お溜めしください).
TEST(RelationsSysdicTest, VerbsOfPoliteSpeech) {
  const Expected rows[] = {
      {"ﾀﾅｶﾄﾓｳｼﾏｽ", u"田中と申します"},
      {"ﾀﾅｶﾄﾓｳｼﾃｵﾘﾏｽ", u"田中と申しております"},
      {"ﾓｳｼﾊﾞﾗｸｵﾏﾁｸﾀﾞｻｲ", u"もうしばらくお待ちください"},
      {"ﾓｳｽｺｼﾏｯﾃ", u"もう少し待って"},
      {"ﾓｳｲﾁﾄﾞ", u"もう一度"},
      // the quoting と after an adjective's continuative (よろしくと), not a noun of its kana
      {"ｼｬﾁｮｳｶﾞﾖﾛｼｸﾄﾓｳｼﾃｵﾘﾏｼﾀ", u"社長がよろしくと申しておりました"},
      {"ﾖﾛｼｸﾄﾂﾀｴﾃｸﾀﾞｻｲ", u"よろしくと伝えてください"},
      {"ｽｸﾅｸﾄﾓﾐｯｶ", u"少なくとも三日"},
      {"ｵｵｷｸﾄﾙ", u"大きく取る"},
      {"ｵﾏﾀｾｼﾏｼﾀ", u"お待たせしました"},
      {"ｵﾏﾀｾｲﾀｼﾏｼﾀ", u"お待たせいたしました"},
      {"ｺﾞｲｹﾝｦｵｷｶｾｸﾀﾞｻｲ", u"ご意見をお聞かせください"},
      {"ｵｻﾜｶﾞｾｼﾏｼﾀ", u"お騒がせしました"},
      {"ｵﾏｶｾｸﾀﾞｻｲ", u"お任せください"},
      // ください never follows a suru verb's bare し: the polite compound after a clause too
      {"ﾓｳｲﾁﾄﾞｵﾀﾒｼｸﾀﾞｻｲ", u"もう一度お試しください"},
      {"ｶｸﾆﾝｼﾃｸﾀﾞｻｲ", u"確認してください"},
      {"ｵｼﾗｾｼﾏｽ", u"お知らせします"},
      {"ｵｷﾆｲﾘ", u"お気に入り"},
      // the things and addresses a shop or a station names politely
      {"ｵﾜｽﾚﾓﾉﾊｺﾞｻﾞｲﾏｾﾝｶ", u"お忘れ物はございませんか"},
      {"ｵﾉﾐﾓﾉﾊﾅﾆﾆｼﾏｽｶ", u"お飲み物は何にしますか"},
      {"ﾜｽﾚﾓﾉｦｼﾀ", u"忘れ物をした"},
      // the set phrase 気をつける with the prefix before its noun
      {"ｵｶﾗﾀﾞﾆｵｷｦﾂｹｸﾀﾞｻｲ", u"お体にお気をつけください"},
      {"ｵｷｦﾂｹﾃｵｶｴﾘｸﾀﾞｻｲ", u"お気をつけてお帰りください"},
      {"ｸﾙﾏﾆｷｦﾂｹﾃ", u"車に気をつけて"},
      {"ｵｷﾊﾞｼｮ", u"置き場所"},
      // a polite noun of the authored list behind the common word of its reading, chosen
      // where the collocation of its noun asks for it
      {"ｵｸﾁﾆｱｳﾄﾖｲﾉﾃﾞｽｶﾞ", u"お口に合うとよいのですが"},
      {"ｵｸﾁﾉﾑﾗ", u"奥地の村"},
      {"ｵｸﾁ", u"奥地"},
      // the polite request to stop in kana, the verb itself in its kanji
      {"ｶｹｺﾐｼﾞｮｳｼｬﾊｵﾔﾒｸﾀﾞｻｲ", u"駆け込み乗車はおやめください"},
      {"ｶｲｼｬｦﾔﾒﾙ", u"会社を辞める"},
      // someone's home is visited: お宅 over the katakana word of its kana, which stays alone
      {"ｲﾄｳｻﾝﾉｵﾀｸﾆｵｼﾞｬﾏｼﾀ", u"伊藤さんのお宅にお邪魔した"},
      {"ｾﾝｾｲﾉｵﾀｸｦﾀｽﾞﾈﾀ", u"先生のお宅を訪ねた"},
      {"ｵﾀｸﾌﾞﾝｶ", u"オタク文化"},
  };
  ExpectConversions(rows);
}

// 来る takes the attached words listed for it alone, not those of a suru verb, whose class shares
// its bit: き+に is the noun 気 with に (気にしている, 気になる), while the purpose に after
// other verbs and 来る's own forms stay.  The purpose に takes neither なる nor する after it: a
// continuative with になる is the polite compound of お (お越しになる, not 起こし+に+なる), and
// a noun of the kana is meant before にする (不可視にする, not 付加し+に+する).
TEST(RelationsSysdicTest, KuruTakesWhatIsListedForIt) {
  const Expected rows[] = {
      {"ｲﾂﾏﾃﾞﾓｷﾆｼﾃｲﾙ", u"いつまでも気にしている"},
      {"ｷﾆﾅﾙ", u"気になる"},
      {"ﾐﾆｸﾙ", u"見に来る"},
      {"ｱｿﾋﾞﾆｷﾀ", u"遊びに来た"},
      {"ｺｻｾﾙ", u"来させる"},
      {"ｺﾗﾚﾙ", u"来られる"},
      {"ｷﾃｸﾀﾞｻｲ", u"来てください"},
      {"ﾄﾞﾁﾗｶﾗｵｺｼﾆﾅﾘﾏｼﾀｶ", u"どちらからお越しになりましたか"},
      {"ﾄｳｷｮｳｶﾗｵｺｼﾆﾅﾘﾏｼﾀ", u"東京からお越しになりました"},
      {"ﾏﾁｶﾞｲﾀﾞｶﾗｷﾆｼﾅｲﾃﾞ", u"間違いだから気にしないで"},
      {"ﾓｼﾞｦﾌｶｼﾆｽﾙ", u"文字を不可視にする"},
      {"ｺﾄﾞﾓｦｵｺｼﾆｲｸ", u"子どもを起こしに行く"},
      {"ｶｲﾆｲｸ", u"買いに行く"},
      {"ｵｺｽ", u"起こす"},
  };
  ExpectConversions(rows);
}

// The colloquial quoting っと never follows the classical negative of an adjective (浅からず):
// ずっと after a noun with から is the adverb, and からず alone stays the adjective's. Nor does it
// follow a noun: a noun's last kana with っと are an adverb's (ちょっと) or a loan word's (コミット).
TEST(RelationsSysdicTest, NoQuotingTtoAfterTheClassicalNegative) {
  const Expected rows[] = {
      {"ｻｲｷﾝﾁｮｯﾄﾌﾄｯﾀ", u"最近ちょっと太った"},  // not 最近著っと
      {"ｱｻｶﾗｽﾞｯﾄｱﾀﾏｶﾞｲﾀｲ", u"朝からずっと頭が痛い"},  // not 浅からずっと
      {"ｷﾉｳﾉﾖﾙｶﾗｽﾞｯﾄﾏｯﾃｲﾙ", u"昨日の夜からずっと待っている"},
      {"ｽｸﾅｶﾗｽﾞｵﾄﾞﾛｲﾀ", u"少なからず驚いた"},
      {"ｱｻｶﾗｽﾞ", u"浅からず"},
  };
  ExpectConversions(rows);
}

// After an adnominal with nothing attached (そんな, どういう) the noun spelling the stretch is
// meant, not a noun of one kana with a case particle (子+と); after the demonstratives in の the
// noun of one kana with its particle stays (この子と遊ぶ), and so does a longer noun's split
// (この方は).
TEST(RelationsSysdicTest, TheFormNounKotoAfterAnAdnominal) {
  const Expected rows[] = {
      {"ｿﾝﾅｺﾄｲﾜﾚﾃﾓｺﾏﾙﾖ", u"そんなこと言われても困るよ"},  // not 子と
      {"ｿﾚｯﾃﾄﾞｳｲｳｺﾄ", u"それってどういうこと"},
      {"ｺﾝﾅｺﾄ", u"こんなこと"},
      {"ｺﾉｺﾄｱｿﾌﾞ", u"この子と遊ぶ"},
      {"ｺﾄﾞﾓﾄｱｿﾌﾞ", u"子どもと遊ぶ"},
      {"ｺﾉｶﾀﾊ", u"この方は"},
  };
  ExpectConversions(rows);
}

// An adjective's く form after より or a span of time keeps the は it begins with (より|早く), where
// は as a topic would leave a bare noun after it (よりは|役); the topic stays before a noun with
// its particle or the copula, and よりは stays before another clause.
TEST(RelationsSysdicTest, AnAdjectivesKuFormOverATopicAndABareNoun) {
  const Expected rows[] = {
      {"ｿﾚﾖﾘﾊﾔｸｶｴﾘﾀｲ", u"それより早く帰りたい"},  // not よりは役
      {"ﾖﾃｲﾖﾘﾊﾔｸ", u"予定より早く"},
      {"ﾌﾂｶﾊﾔｸﾃﾞﾀ", u"二日早く出た"},
      {"ｱｻﾊﾔｸｶﾗｱｲﾃｲﾙ", u"朝早くから空いている"},  // not 朝は役から
      {"ｺﾚﾊﾔｸﾃﾞｽ", u"これは役です"},
      {"ｿﾚﾖﾘﾊｺｯﾁｶﾞｲｲ", u"それよりはこっちがいい"},
      {"ｶﾚﾊﾔｸﾆﾀﾂ", u"彼は役に立つ"},
      {"ｺﾚﾊﾔｸﾀﾞ", u"これは役だ"},
      {"ﾜﾀｼﾊﾔｸｿｸｦﾏﾓﾙ", u"私は約束を守る"},
  };
  ExpectConversions(rows);
}

// The parallel や joins a noun to the next noun and no particle follows it: a noun with や and
// a particle is the shop suffix 屋 (パン屋を, 古着屋を), while や between two nouns stays.
TEST(RelationsSysdicTest, TheShopSuffixBeforeAParticle) {
  const Expected rows[] = {
      {"ｵｲｼｲﾊﾟﾝﾔｦﾐﾂｹﾀ", u"おいしいパン屋を見つけた"},  // not パンやを
      {"ｴｷﾏｴﾉﾊﾟﾝﾔﾊ", u"駅前のパン屋は"},
      {"ﾌﾙｷﾞﾔｦﾏﾜｯﾀ", u"古着屋を回った"},
      {"ﾊﾟﾝﾔｺﾞﾊﾝ", u"パンやご飯"},
      {"ﾊﾟﾝﾔｷﾞｭｳﾆｭｳｦｶｯﾀ", u"パンや牛乳を買った"},
      {"ﾊﾟﾝﾔｵｶｼﾅﾄﾞ", u"パンやお菓子など"},
      {"ﾊﾟﾝﾔ､ｺﾞﾊﾝ", u"パンや、ご飯"},
  };
  ExpectConversions(rows);
}

// A compound made with an affix (画家+代, 破棄+値) is left out where its kana read as a particle
// and a common word (が+課題, は+既知), or as two common words with の between (洗脳値 as
// 線+の+内): the compound would take the place of the words. The
// compounds of the affix stay where no such reading competes (電気代, 食事代).
TEST(RelationsSysdicTest, AffixCompoundsLeaveAParticleAndACommonWord) {
  const Expected rows[] = {
      {"ﾁﾝｱｹﾞｶﾞｶﾀﾞｲﾀﾞ", u"賃上げが課題だ"},  // not 画家代
      {"ｼﾞﾝｹﾝﾋﾉｻｸｹﾞﾝｶﾞｶﾀﾞｲﾀﾞ", u"人件費の削減が課題だ"},
      {"ｺﾚﾊｷﾁﾉﾓﾝﾀﾞｲﾀﾞ", u"これは既知の問題だ"},  // not 破棄値
      {"ｾﾝﾉｳﾁｶﾞﾜﾆｻｶﾞﾙ", u"線の内側に下がる"},  // not 洗脳値: 線+の+内
      {"ﾃﾞﾝｷﾀﾞｲｶﾞﾀｶｲ", u"電気代が高い"},
      {"ｼｮｸｼﾞﾀﾞｲﾊﾍﾞﾂﾃﾞｽ", u"食事代は別です"},
  };
  ExpectConversions(rows);
}

// The common nouns with okurigana IPADIC lacks (飲み会, 週明け, 日焼け止め) are words of the list,
// as the common compounds in kanji alone are: else the analysis reads their kana as other words.
TEST(RelationsSysdicTest, CommonNounsWithOkurigana) {
  const Expected rows[] = {
      {"ﾉﾐｶｲﾆｻﾝｶｽﾙ", u"飲み会に参加する"},
      {"ｷｮｳﾊﾉﾐｶｲﾃﾞｽ", u"今日は飲み会です"},
      {"ｼｭｳｱｹﾆﾚﾝﾗｸｼﾏｽ", u"週明けに連絡します"},
      {"ﾋﾔｹﾄﾞﾒｦﾇﾙ", u"日焼け止めを塗る"},
  };
  ExpectConversions(rows);
}

// A rare noun or name whose kana are the past, te or negative form of a common verbal noun with
// suru (階段下 as 会談した) is left out, as one reading as a form of an everyday verb is.
TEST(RelationsSysdicTest, AVerbalNounsSuruFormsOverARareNoun) {
  const Expected rows[] = {
      {"ｼｭﾉｳﾄｶｲﾀﾞﾝｼﾀ", u"首脳と会談した"},  // not 階段下
      {"ﾀﾞｲｼﾞﾝｶﾞｶｲﾀﾞﾝｼﾃｷﾒﾀ", u"大臣が会談して決めた"},
      {"ｶｲﾀﾞﾝｦｵﾘﾀ", u"階段を下りた"},
  };
  ExpectConversions(rows);
}

// A rare noun alone gives its kana to a more common verb's te-form (起き+て, not 掟) before
// the next clause; after の, which asks for a noun, and before a particle the noun stays.
TEST(RelationsSysdicTest, AVerbsTeFormOverARareNounAlone) {
  const Expected rows[] = {
      {"ﾊﾔｸｵｷﾃｸﾀﾞｻｲ", u"早く起きてください"},  // not 掟
      {"ｱｻﾊﾔｸｵｷﾃｶｵｦｱﾗｳ", u"朝早く起きて顔を洗う"},
      {"ﾑﾗﾉｵｷﾃ", u"村の掟"},
      {"ｵｷﾃｦﾔﾌﾞﾙ", u"掟を破る"},
      {"ｷｯﾃｦﾊﾙ", u"切手を貼る"},
  };
  ExpectConversions(rows);
}

// A rare noun written in kana with nothing attached does not swallow a verb's past and the
// next word's first kana (はったい|た): the verb's form ends earlier, so its object pairs with it.
// With its own particle after it the kana noun keeps its stretch.
TEST(RelationsSysdicTest, AVerbsFormOverARareKanaNounAlone) {
  const Expected rows[] = {
      {"ｲﾄｦﾊｯﾀｲﾀ", u"糸を張った板"},
      {"ｺｵﾘｶﾞﾊｯﾀｲｹ", u"氷が張った池"},
      {"ﾊｯﾀﾘｦｶﾏｽ", u"はったりを噛ます"},
  };
  ExpectConversions(rows);
}

// こそ takes the topic は after it as a case particle does (今度こそは), so that the は is not read
// as the start of a word (這う, 葉); こそ alone stays.
TEST(RelationsSysdicTest, TheTopicAfterKoso) {
  const Expected rows[] = {
      {"ﾗｲﾈﾝｺｿﾊ", u"来年こそは"},
      {"ｶﾚｺｿﾊﾕｳｼｬﾀﾞ", u"彼こそは勇者だ"},  // not 葉
      {"ｺﾚｺｿﾊﾎﾝﾓﾉﾀﾞ", u"これこそは本物だ"},
      {"ｺﾚｺｿﾎﾝﾓﾉﾀﾞ", u"これこそ本物だ"},
      {"ﾀﾞｶﾗｺｿ", u"だからこそ"},
  };
  ExpectConversions(rows);
}

// The の that makes a predicate a noun takes か, に and the case particles (行くのに, 好きなのに,
// 本当なのか); the genitive の after a noun is followed by the noun it qualifies, not by か or に
// and a word of the kana left (桜のか|以下, 置き配のに|持つ), nor by を, で, から or は; が, も and
// the copula stay (私のです).
TEST(RelationsSysdicTest, TheGenitiveNoTakesTheNextNoun) {
  const Expected rows[] = {
      {"ｻｸﾗﾉｶｲｶ", u"桜の開花"},
      {"ｼｹﾝﾉｶｲｼ", u"試験の開始"},
      {"ｵｷﾊｲﾉﾆﾓﾂ", u"置き配の荷物"},
      {"ｲｸﾉﾆ", u"行くのに"},
      {"ｽｷﾅﾉﾆ", u"好きなのに"},
      {"ﾎﾝﾄｳﾅﾉｶ", u"本当なのか"},
      {"ﾀﾍﾞﾙﾉｶﾞ", u"食べるのが"},
      {"ﾜﾀｼﾉﾃﾞｽ", u"私のです"},
      // nor を, で or から: the kana of a verb or a loan word after it (磨+のを, の+から)
      {"ﾊｦﾐｶﾞｸﾉｦ", u"歯を磨くのを"},
      {"ﾃｰﾌﾞﾙﾉｶﾗﾑ", u"テーブルのカラム"},
      {"ﾎﾝｦﾖﾑﾉｦﾔﾒﾀ", u"本を読むのをやめた"},
      {"ﾆﾜﾉﾊﾅﾆﾐｽﾞｦﾔﾙ", u"庭の花に水をやる"},
      {"ﾎｳｺｳﾉﾊｲﾁ", u"方向の配置"},
      {"ｼｽﾞｶﾅﾉﾊｲｲ", u"静かなのはいい"},
      // after みたい, そう or よう で is the copula's, which の does not follow
      {"ｶｾﾞﾐﾀｲﾃﾞﾉﾄﾞｶﾞｲﾀｲ", u"風邪みたいで喉が痛い"},
  };
  ExpectConversions(rows);
}

// The stem that みたい, そう or よう leaves takes the copula, に, も and the final particles, but no
// case or topic particle: a noun spelling the kana with its particle is meant (内容が, not
// ないよう+が; 活用が, not かつ+よう+が).
TEST(RelationsSysdicTest, NoCaseParticleAfterMitaiSouOrYou) {
  const Expected rows[] = {
      {"ﾊｺﾆﾅｲﾖｳｶﾞﾅｲ", u"箱に内容がない"},
      {"ﾁｲｷﾃﾞｶﾂﾖｳｶﾞｽｽﾑ", u"地域で活用が進む"},
      {"ｱﾒｶﾞﾌﾘｿｳﾓﾅｲ", u"雨が降りそうもない"},
      {"ｺﾄﾞﾓﾐﾀｲﾆﾊｼｬｸﾞ", u"子どもみたいにはしゃぐ"},
      {"ﾜｽﾚﾅｲﾖｳﾆｽﾙ", u"忘れないようにする"},
      {"ｹﾞﾝｷｿｳﾀﾞﾈ", u"元気そうだね"},
  };
  ExpectConversions(rows);
}

// ながら follows a verb's continuative or a noun (残念ながら), not an adverbial particle: のみ+
// ながら after a noun took the kana of 飲みながら.
TEST(RelationsSysdicTest, NagaraAfterAContinuativeOrANoun) {
  const Expected rows[] = {
      {"ｺｰﾋｰﾃﾞﾓﾉﾐﾅｶﾞﾗ", u"コーヒーでも飲みながら"},
      {"ｻﾞﾝﾈﾝﾅｶﾞﾗ", u"残念ながら"},
      {"ｱﾙｷﾅｶﾞﾗﾊﾅｽ", u"歩きながら話す"},
  };
  ExpectConversions(rows);
}

// The て of について, にとって and によって takes の, は and も, not the endings of いる or た that
// follow a verb's te-form: に+とって+いる was read where a verb was meant (定期的に取っている).
TEST(RelationsSysdicTest, TheTeOfCompoundParticles) {
  const Expected rows[] = {
      {"ﾌｿｸﾆﾂｲﾃﾀｲｻｸｦｹﾝﾄｳｽﾙ", u"不足について対策を検討する"},
      {"ﾃｲｷﾃｷﾆﾄｯﾃｲﾙ", u"定期的に取っている"},
      {"ｺﾉｹﾝﾆﾂｲﾃﾉｼﾂﾓﾝ", u"この件についての質問"},
      {"ﾊﾞｱｲﾆﾖｯﾃﾊﾁｶﾞｳ", u"場合によっては違う"},
      {"ｶﾚﾆﾄｯﾃﾓﾑｽﾞｶｼｲ", u"彼にとっても難しい"},
      // のみ follows them as it follows a case particle (としてのみ, に対してのみ)
      {"ﾄﾘｶﾞｰﾄｼﾃﾉﾐｺｰﾙﾃﾞｷﾙ", u"トリガーとしてのみコールできる"},
      {"ｶﾝﾘｼｬﾆﾀｲｼﾃﾉﾐﾕｳｺｳﾃﾞｽ", u"管理者に対してのみ有効です"},
      // and ばかり follows a verb's te-form
      {"ﾈﾃﾊﾞｶﾘｲﾙ", u"寝てばかりいる"},
  };
  ExpectConversions(rows);
}

// Of the case particles only から takes か (どこからか): で+か or へ+か after a noun took the kana
// of a word after them (面持ちでか|以上).
TEST(RelationsSysdicTest, KaAfterKaraAloneOfTheCaseParticles) {
  const Expected rows[] = {
      {"ｷﾝﾁｮｳｼﾀｵﾓﾓﾁﾃﾞｶｲｼﾞｮｳﾆﾊｲｯﾀ", u"緊張した面持ちで会場に入った"},
      {"ﾈｯﾄﾃﾞｶｳ", u"ネットで買う"},
      {"ﾄﾞｺｶﾗｶｺｴｶﾞｷｺｴﾙ", u"どこからか声が聞こえる"},
  };
  ExpectConversions(rows);
}

// The copula だ ends a sentence and never modifies a noun: a noun with だ alone before a noun
// gives the だ to a longer word (みんな大丈夫, not みんなだ|以上|部); a verb's past in だ still
// modifies the noun after it.
TEST(RelationsSysdicTest, NoNounStraightAfterTheCopulasDa) {
  const Expected rows[] = {
      {"ﾐﾝﾅﾀﾞｲｼﾞｮｳﾌﾞｶﾅ", u"みんな大丈夫かな"},
      {"ｺﾏﾝﾄﾞﾀﾞｲﾆｭｳﾃﾞﾊﾂｶｴﾅｲ", u"コマンド代入では使えない"},
      {"ﾌﾟﾛｾｽﾀﾞｲﾆｭｳﾃﾞﾊﾂｶｴﾅｲ", u"プロセス代入では使えない"},
      // and weighing the words, that reading counts a rare word more (読みだ|指示の)
      {"ﾖﾐﾀﾞｼｼﾞﾉｲｯｶﾝｾｲ", u"読み出し時の一貫性"},
      {"ｷﾉｳﾖﾝﾀﾞﾎﾝ", u"昨日読んだ本"},
      {"ｱﾚﾊﾕﾒﾀﾞ", u"あれは夢だ"},
  };
  ExpectConversions(rows);
}

// まで follows the te-form (無理をしてまで: even going as far as doing), so that the te-form's kana
// do not run into 間 with で; まで after a noun stays.
TEST(RelationsSysdicTest, MadeAfterTheTeForm) {
  const Expected rows[] = {
      {"ﾑﾘｦｼﾃﾏﾃﾞﾂﾂﾞｹﾙ", u"無理をしてまで続ける"},  // not して間で
      {"ｼｬｯｷﾝｼﾃﾏﾃﾞｶｳ", u"借金してまで買う"},
      {"ｴｷﾏﾃﾞｱﾙｸ", u"駅まで歩く"},
  };
  ExpectConversions(rows);
}

// する's し after に and a bare volitional of a one-row verb or する end a clause only at the
// reading's end or a punctuation mark: inside it the kana run on into the next word (完全に閉まって,
// not 完全にし|待って; 使用できません, not しよう|できません); with an ending after them they stay.
// This holds also where a longer entry is cut back to し (すぐに思想を, not すぐにし|奏を).
TEST(RelationsSysdicTest, SuruAfterNiAndTheVolitionalEndAClauseOnlyAtTheReadingsEnd) {
  const Expected rows[] = {
      {"ｺﾉｷﾉｳﾊｼﾖｳﾃﾞｷﾏｾﾝ", u"この機能は使用できません"},
      {"ｼﾖｳｶﾉｳﾅﾒﾓﾘ", u"使用可能なメモリ"},
      {"ｲｯｼｮﾆｼﾖｳ", u"一緒にしよう"},
      {"ｲｯｼｮﾆｼﾖｳ､ﾀﾉｼｲﾖ", u"一緒にしよう、楽しいよ"},
      {"ﾓｳｲﾁﾄﾞｼﾖｳｶﾅ", u"もう一度しようかな"},
      {"ｶﾝｾﾞﾝﾆｼﾏｯﾃｲﾙ", u"完全に閉まっている"},
      {"ﾄｳﾛｸｦﾕｳｺｳﾆｼ", u"登録を有効にし"},
      {"ｼｽﾞｶﾆｼﾃｸﾀﾞｻｲ", u"静かにしてください"},
      {"ｷﾚｲﾆｼﾏｼﾀ", u"きれいにしました"},
      // The rule holds however the entry got back to し: cut from a longer tail (しそう, しまい)
      {"ｶﾚﾊｽｸﾞﾆｼｿｳｦｶｴﾀ", u"彼はすぐに思想を変えた"},
      {"ｽｸﾞﾆｼｿｳｦｱﾗﾀﾒﾙ", u"すぐに思想を改める"},
      {"ｽｸﾞﾆｼｿｳｦｽﾃﾙ", u"すぐに思想を捨てる"},
      {"ｽｸﾞﾆｼﾖｳｦﾔﾒﾃｸﾀﾞｻｲ", u"すぐに使用をやめてください"},
  };
  ExpectConversions(rows);
}

// An adjective's く before て is its te-form, not the adverb and a word beginning with て (濃く|
// 手前); fog is thick (霧が濃い, as 霧が深い). The adverb stays before a noun of て (早く手紙を).
TEST(RelationsSysdicTest, AnAdjectivesTeFormAndThickFog) {
  const Expected rows[] = {
      {"ｷﾘｶﾞｺｸﾃｱﾌﾞﾅｲ", u"霧が濃くて危ない"},  // not 切りが
      {"ｷﾘｶﾞｺｲ", u"霧が濃い"},
      {"ｻﾑｸﾃﾏﾄﾞｦｼﾒﾀ", u"寒くて窓を閉めた"},
      {"ｵｵｷｸﾃﾃｶﾞﾄﾄﾞｶﾅｲ", u"大きくて手が届かない"},
      {"ﾊﾔｸﾃｶﾞﾐｦｶｲﾀ", u"早く手紙を書いた"},
  };
  ExpectConversions(rows);
}

// A suffix after the noun it goes with: 毎 after an act (起動毎, 更新毎), as 後 and 中 are made
// with it, and 中 read じゅう after 今日 (今日中, not 教授+卯); the compounds of a time span with
// 後 and 教授 stay.
TEST(RelationsSysdicTest, SuffixesAfterTheNounsTheyGoWith) {
  const Expected rows[] = {
      {"ｼｽﾃﾑｷﾄﾞｳｺﾞﾄﾆﾋﾂﾖｳ", u"システム起動毎に必要"},  // not 起動後+戸
      {"ｺｳｼﾝｺﾞﾄﾆﾎｿﾞﾝｽﾙ", u"更新毎に保存する"},
      {"ｷﾄﾞｳｺﾞﾆ", u"起動後に"},
      {"ｷｮｳｼﾞｭｳﾆﾍﾝｼﾞｦｸﾀﾞｻｲ", u"今日中に返事をください"},  // not 教授+卯に
      {"ﾉﾄﾞｶﾞｲﾀｲ", u"喉が痛い"},  // an everyday word the list had only as a single kanji
      {"ﾉﾄﾞｶﾗﾃｶﾞﾃﾞﾙ", u"喉から手が出る"},
      {"ﾉﾄﾞｶﾅﾑﾗ", u"のどかな村"},
      {"ｷｮｳｼﾞｭﾆﾅｯﾀ", u"教授になった"},
      {"ｺﾝｼｭｳｼﾞｭｳﾆｵｸﾘﾏｽ", u"今週中に送ります"},
  };
  ExpectConversions(rows);
}

// A reading in hiragana (the development sets' spelling) as the half-width katakana the tests
// write readings in; empty when a character has none.
std::string HiraganaToHalfKana(const std::u16string& text) {
  static const char* const kHalf[] = {
      "ｧ", "ｱ", "ｨ", "ｲ", "ｩ", "ｳ", "ｪ", "ｴ", "ｫ", "ｵ", "ｶ", "ｶﾞ", "ｷ", "ｷﾞ", "ｸ", "ｸﾞ", "ｹ",
      "ｹﾞ", "ｺ", "ｺﾞ", "ｻ", "ｻﾞ", "ｼ", "ｼﾞ", "ｽ", "ｽﾞ", "ｾ", "ｾﾞ", "ｿ", "ｿﾞ", "ﾀ", "ﾀﾞ", "ﾁ",
      "ﾁﾞ", "ｯ", "ﾂ", "ﾂﾞ", "ﾃ", "ﾃﾞ", "ﾄ", "ﾄﾞ", "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ", "ﾊﾞ", "ﾊﾟ", "ﾋ",
      "ﾋﾞ", "ﾋﾟ", "ﾌ", "ﾌﾞ", "ﾌﾟ", "ﾍ", "ﾍﾞ", "ﾍﾟ", "ﾎ", "ﾎﾞ", "ﾎﾟ", "ﾏ", "ﾐ", "ﾑ", "ﾒ", "ﾓ", "ｬ",
      "ﾔ", "ｭ", "ﾕ", "ｮ", "ﾖ", "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ", "ゎ", "ﾜ", "ゐ", "ゑ", "ｦ", "ﾝ", "ｳﾞ"};
  static_assert(sizeof(kHalf) / sizeof(kHalf[0]) == 0x3094 - 0x3041 + 1, "ぁ to ゔ");
  std::string out;
  for (char16_t c : text) {
    if (c >= 0x3041 && c <= 0x3094) out += kHalf[c - 0x3041];
    else if (c == u'ー') out += "ｰ";
    else if (c == u'、') out += "､";
    else if (c == u'。') out += "｡";
    else return {};
  }
  return out;
}

// Every candidate list of every clause of the development sentences shows each text once: a
// second candidate with a text already listed (言った with and without an attached word, おおさか
// as the kana form and as a word) is merged into the first.
TEST(RelationsSysdicTest, NoCandidateListShowsATextTwice) {
  std::vector<std::string> readings;
  for (const char* path : {OVRA_DEVSETS "/everyday.tsv", OVRA_DEVSETS "/everyday2.tsv",
                           OVRA_DEVSETS "/everyday3.tsv", OVRA_DEVSETS "/everyday4.tsv"}) {
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      const std::string y = HiraganaToHalfKana(U(line.substr(0, line.find('\t'))));
      if (!y.empty()) readings.push_back(y);
    }
  }
  ASSERT_GT(readings.size(), 1000u);
  Converter conv;
  ASSERT_TRUE(conv.ok);
  int lists = 0;
  for (const std::string& y : readings) {
    conv.Convert(y, true);
    for (int i = 0; i < conv.ctx->nBunsetsu; ++i) {
      const int n = ListClauseCands(*conv.ctx, *conv.engine, i);
      std::set<std::u16string> seen;
      for (int k = 0; k < n; ++k) {
        const std::u16string t = CandText(*conv.ctx, *conv.engine, k);
        EXPECT_TRUE(seen.insert(t).second) << y << ": " << U8(t) << " listed twice";
      }
      ++lists;
    }
  }
  EXPECT_GT(lists, 4000);
}

// A word that names its field (新幹線, 鉄道: transport) sets the topic for the clauses after it
// (and before it: 地震による津波) wherever the clause analysis took it, as the first word of a stretch or as a later one after
// a compound (中央|新幹線の): 開業 over 改行. A text without such a word keeps the order.
TEST(RelationsSysdicTest, AFieldWordSetsTheTopicWhereverItStands) {
  const WithAndWithout kRows[] = {
      {"ﾁｭｳｵｳｼﾝｶﾝｾﾝﾉｶｲｷﾞｮｳｼﾞｷ", u"中央新幹線の開業時期", u"中央新幹線の改行時期"},
      {"ｼﾝｶﾝｾﾝﾉｶｲｷﾞｮｳｼﾞｷｶﾞｷﾏｯﾀ", u"新幹線の開業時期が決まった", u"新幹線の改行時期が決まった"},
      {"ｷﾀﾉｼﾝｶﾝｾﾝﾉｶｲｷﾞｮｳ", u"北の新幹線の開業", u"北の新幹線の改行"},
      {"ﾌﾞﾝｼｮｳﾉｶｲｷﾞｮｳｦｹｽ", u"文章の改行を消す", u"文章の改行を消す"},
      // 鉄道 names the field as 新幹線 does; a railway word of weight 3 does not on its own.
      {"ﾃﾂﾄﾞｳﾉｶｲｷﾞｮｳｼﾞｷ", u"鉄道の開業時期", u"鉄道の改行時期"},
      {"ｱﾀﾗｼｲﾃﾂﾄﾞｳｶﾞﾗｲﾈﾝｶｲｷﾞｮｳｽﾙ", u"新しい鉄道が来年開業する", u"新しい鉄道が来年改行する"},
      {"ｾﾝﾛﾉｺｳｼﾞ", u"線路の工事", u"線路の工事"},
      {"ｶｲｷﾞｮｳｦｲﾚﾙ", u"改行を入れる", u"改行を入れる"},
      // the words that name the news, the arts of the stage, school trips, sport and the
      // personnel office set the topic of the everyday homophone after them
      {"ﾆｭｰｽﾃﾞｼﾞｼﾝﾉｼﾞｮｳﾎｳｦﾐﾀ", u"ニュースで地震の情報を見た", u"ニュースで自身の情報を見た"},
      {"ｶﾚｼﾞｼﾝﾉﾓﾝﾀﾞｲ", u"彼自身の問題", u"彼自身の問題"},
      {"ﾗｸｺﾞﾉﾖｾｦﾀﾉｼﾑ", u"落語の寄席を楽しむ", u"落語の寄せを楽しむ"},
      {"ｼｭｳｶﾞｸﾘｮｺｳﾉﾊﾝ", u"修学旅行の班", u"修学旅行の藩"},
      {"ｴﾄﾞｼﾞﾀﾞｲﾉﾊﾝ", u"江戸時代の藩", u"江戸時代の藩"},
      {"ﾏﾗｿﾝｦｶﾝｿｳｼﾀ", u"マラソンを完走した", u"マラソンを乾燥した"},
      {"ｸｳｷｶﾞｶﾝｿｳｼﾀ", u"空気が乾燥した", u"空気が乾燥した"},
      {"ｾﾂﾔｸﾄｼｮｳﾋｼｬﾉｼｺｳ", u"節約と消費者の志向", u"節約と消費者の試行"},
      {"ｼｺｳｶｲｽｳ", u"試行回数", u"試行回数"},
      {"ｼﾞﾝｼﾞﾉｾｲﾄﾞ", u"人事の制度", u"人事の精度"},
      {"ｾｲﾄﾞｶﾞﾀｶｲ", u"精度が高い", u"精度が高い"},
      {"ｼｬﾁｮｳｶﾞｼﾞﾆﾝｼﾀ", u"社長が辞任した", u"社長が自任した"},
      {"ﾃﾝｻｲｦﾓｯﾃｼﾞﾆﾝｽﾙ", u"天才を持って自任する", u"天才を持って自任する"},
      {"ｼﾞﾝｼﾞﾋｮｳｶﾉｾｲﾄﾞ", u"人事評価の制度", u"人事評価の精度"},
      {"ｿｸﾃｲﾉｾｲﾄﾞ", u"測定の精度", u"測定の精度"},
      // a word that names its field speaks for the clauses before it too; without one, or
      // with the field word before a suffix's noun, the order stays
      {"ｼﾞｼﾝﾆﾖﾙﾂﾅﾐﾉｼﾝﾊﾟｲﾊﾅｲ", u"地震による津波の心配はない", u"自身による津波の心配はない"},
      {"ｼﾞｼﾝﾉﾓﾝﾀﾞｲﾀﾞ", u"自身の問題だ", u"自身の問題だ"},
      {"ｼｭｼｮｳｼﾞｼﾝｶﾞｶｲｹﾝｼﾀ", u"首相自身が会見した", u"首相自身が会見した"},
      {"ｶｲﾀﾞﾝｦﾉﾎﾞｯﾃｼｭｼｮｳﾆｱｳ", u"階段を上って首相に会う", u"階段を上って首相に合う"},
      // an adjectival noun's stem gives way to a noun of the topic of its kana; without one it
      // stays
      {"ﾚｼﾞﾌﾞｸﾛｶﾞﾕｳﾘｮｳﾉﾐｾ", u"レジ袋が有料の店", u"レジ袋が有料の店"},
      {"ﾕｳﾘｮｳﾅｼｮｳﾋﾝ", u"優良な商品", u"優良な商品"},
      {"ｼｭｼｮｳｶﾞｶﾝﾀﾝﾆﾉﾍﾞﾀ", u"首相が簡単に述べた", u"首相が簡単に述べた"},
      // 満天 of the stars, the dosage kept to
      {"ﾏﾝﾃﾝﾉﾎｼ", u"満天の星", u"満点の星"},
      {"ﾃｽﾄﾃﾞﾏﾝﾃﾝｦﾄｯﾀ", u"テストで満点を取った", u"テストで満点を取った"},
      {"ｸｽﾘﾉﾖｳﾘｮｳｦﾏﾓﾙ", u"薬の用量を守る", u"薬の容量を守る"},
      {"ﾃﾞｨｽｸﾉﾖｳﾘｮｳ", u"ディスクの容量", u"ディスクの容量"},
  };
  ExpectWithAndWithoutPasses(kRows);
}

TEST(RelationsSysdicTest, ReporterComesBackToTheOfficeByTrain) {
  Converter conv;
  ASSERT_TRUE(conv.ok);
  const std::string yomi = "ｷｼｬﾉｷｼｬｶﾞｷｼｬﾃﾞｷｼｬｼﾀ";
  const std::u16string without = conv.Convert(yomi, false);
  // The case frame of 帰社 (a person comes back by a vehicle) chooses the predicate and its two
  // arguments.
  EXPECT_EQ(U8(conv.Convert(yomi, true)), U8(u"記者の記者が汽車で帰社した"));
  EXPECT_NE(without, conv.Convert(yomi, true));
  // Written in a business text, the first clause keeps to its topic: 貴社.
  conv.Convert("ｼｬﾁｮｳﾄｼｬｲﾝｶﾞｶｲｷﾞｦｼﾀ", true);
  CommitClauses(*conv.ctx, *conv.engine, -1, 0);
  EXPECT_EQ(conv.ctx->topicStats.dominant, 4);
  EXPECT_EQ(U8(conv.Convert(yomi, true)), U8(u"貴社の記者が汽車で帰社した"));
}

// A noun takes the kanji its neighbours call for (collocations.tsv): the bottom of a pot, a
// process set against a result, a mosquito that flies, meat thawed, a crisis overcome, a gym one
// goes to; the homophones of software text keep their own company.
TEST(RelationsSysdicTest, NounHomophonesByTheirNeighbours) {
  const Expected rows[] = {
      {"ﾅﾍﾞﾉｿｺﾆﾉｺｯﾀ", u"鍋の底に残った"},
      {"ｹｯｶﾖﾘｶﾃｲｶﾞﾀﾞｲｼﾞﾀﾞ", u"結果より過程が大事だ"},
      {"ｶｶﾞﾄﾝﾃﾞｲﾙ", u"蚊が飛んでいる"},
      {"ﾆｸｦｶｲﾄｳｽﾙ", u"肉を解凍する"},
      {"ｷｷｦﾉﾘｺｴﾙ", u"危機を乗り越える"},
      {"ｼﾞﾑﾆｶﾖｳ", u"ジムに通う"},
      {"ｼﾞﾝｼﾞﾉｲﾄﾞｳ", u"人事の異動"},
      {"ｺｳｶｦｲﾚﾙ", u"硬貨を入れる"},
      {"ｺｷｮｳﾆｷｾｲｽﾙ", u"故郷に帰省する"},
      {"ｿｺﾆｵｲﾃ", u"そこにおいて"},
      {"ｶﾃｲﾉﾊﾅｼ", u"仮定の話"},
      {"ｼﾂﾓﾝﾆｶｲﾄｳｽﾙ", u"質問に回答する"},
      {"ｷｷｦｾﾂｿﾞｸｽﾙ", u"機器を接続する"},
      {"ｺｳｶｶﾞｱﾙ", u"効果がある"},
      {"ｶﾝｼﾞｦｵﾎﾞｴﾙ", u"漢字を覚える"},
      {"ｷｹﾞﾝｶﾞﾜﾙｲ", u"機嫌が悪い"},
      {"ｼﾛｦｹﾝｶﾞｸｼﾀ", u"城を見学した"},
      {"ｼﾏﾆﾜﾀﾙ", u"島に渡る"},
      {"ﾊﾂｹﾞﾝｦｺｳｶｲｼﾀ", u"発言を後悔した"},
      {"ｼｬｼﾝｦｺｳｶｲｼﾀ", u"写真を公開した"},
      {"ｷｹﾞﾝｶﾞｷﾚﾙ", u"期限が切れる"},
      {"ｶﾝｼﾞｶﾞｲｲ", u"感じがいい"},
      // people who take turns change over (交代する with で a person), where an economy recedes
      {"ｶｿﾞｸﾃﾞｺｳﾀｲｼﾃｲﾙ", u"家族で交代している"},
      {"ｾﾝｼｭｶﾞｺｳﾀｲｼﾀ", u"選手が交代した"},
      {"ｹｲｷｶﾞｺｳﾀｲｼﾀ", u"景気が後退した"},
      {"ﾉｳｷﾆﾏﾆｱｳ", u"納期に間に合う"},
      {"ｶｲﾁｮｳﾆｼｭｳﾆﾝｽﾙ", u"会長に就任する"},
      {"ﾍﾔｦｶﾝｷｽﾙ", u"部屋を換気する"},
      {"ｾﾝｻﾞｲﾃﾞｱﾗｳ", u"洗剤で洗う"},
      {"ﾃﾞﾝｷｭｳｦｶｴﾀ", u"電球を替えた"},
      {"ｶｲﾁｮｳﾆｽｽﾑ", u"快調に進む"},
      {"ｾﾝｻﾞｲﾃｷﾅﾓﾝﾀﾞｲ", u"潜在的な問題"},
      // someone's turn (次の番, 自分の番) against the van of its kana
      {"ﾂｷﾞﾉﾊﾞﾝﾀﾞ", u"次の番だ"},
      {"ｼﾞﾌﾞﾝﾉﾊﾞﾝｶﾞｷﾀ", u"自分の番が来た"},
      {"ｱｷﾉｹﾊｲ", u"秋の気配"},
      {"ｼｷｶﾞｱｶﾞﾙ", u"士気が上がる"},
      {"ﾌｴｦﾌｸ", u"笛を吹く"},
      {"ｼｷﾆｼｭｯｾｷｽﾙ", u"式に出席する"},
      {"ｺｳｻﾞｦｶｲｾﾂｽﾙ", u"口座を開設する"},
      {"ｶﾝｾｲｦﾐｶﾞｸ", u"感性を磨く"},
      {"ｶﾝｾﾝﾆｲｸ", u"観戦に行く"},
      {"ｿｳｿﾞｳﾘｮｸｦﾊﾀﾗｶｾﾙ", u"想像力を働かせる"},
      {"ｼｶｸﾆﾊｲﾙ", u"死角に入る"},
      {"ｺｳｻﾞｦｼﾞｭｺｳｽﾙ", u"講座を受講する"},
      {"ｶﾝｾｲｦｲﾜｳ", u"完成を祝う"},
      {"ｶﾝｾﾝｶﾞﾋﾛｶﾞﾙ", u"感染が広がる"},
      {"ｼｶｸｦﾄﾙ", u"資格を取る"},
  };
  ExpectConversions(rows);
}

// Everyday verbs whose kana other words share: what grows (生える, not は+得る), what stands out
// against the sky (映える, which the sky settles), where a traveller alights (降り立つ before the
// rarer 下り立つ), someone made angry (怒らせる, a word of its own, not 起こる's causative) and
// what one can become (医者になれる, not 慣れる), what one can live up to (沿える); an event
// still happens (起こる).
TEST(RelationsSysdicTest, EverydayVerbsTheirKanaOtherWordsShare) {
  const WithAndWithout rows[] = {
      {"ｸｻｶﾞﾊｴﾙ", u"草が生える", u"草が生える"},
      {"ﾆﾜﾆｻﾞｯｿｳｶﾞﾊｴﾃｷﾀ", u"庭に雑草が生えてきた", u"庭に雑草が生えてきた"},
      {"ｱｵｿﾞﾗﾆﾊｴﾃｲﾀ", u"青空に映えていた", u"青空に生えていた"},
      {"ｴｷﾆｵﾘﾀｯﾀ", u"駅に降り立った", u"駅に降り立った"},
      {"ｵｺﾗｾﾃｼﾏｯﾀ", u"怒らせてしまった", u"怒らせてしまった"},
      {"ｼﾞｹﾝｶﾞｵｺｯﾀ", u"事件が起こった", u"事件が起こった"},
      // what one can become is a person (なる's potential, in kana), where one gets used to work
      {"ｵﾁｶﾗﾆﾅﾚｽﾞ", u"お力になれず", u"お力に慣れず"},
      {"ｲｼｬﾆﾅﾚﾙ", u"医者になれる", u"医者に慣れる"},
      {"ｼｺﾞﾄﾆﾅﾚﾙ", u"仕事に慣れる", u"仕事に慣れる"},
      // what one can live up to (沿う's potential, which IPADIC lacks), where a garnish is added;
      // an alarm clock rings
      {"ｺﾞｷﾀｲﾆｿｴﾙﾖｳ", u"ご期待に沿えるよう", u"ご期待に添えるよう"},
      {"ﾊﾅｦｿｴﾙ", u"花を添える", u"花を添える"},
      {"ﾒｻﾞﾏｼﾄｹｲｶﾞﾅﾗﾅｸﾃ", u"目覚まし時計が鳴らなくて", u"目覚まし時計がならなくて"},
      // what suits one's means or meets the conditions, against ある's kana; fish are caught (in
      // kana), where a meal is had
      {"ﾐﾉﾀｹﾆｱｯﾀｸﾗｼ", u"身の丈に合った暮らし", u"身の丈にあった暮らし"},
      {"ｼﾞｮｳｹﾝﾆｱｯﾀﾌﾞｯｹﾝ", u"条件に合った物件", u"条件にあった物件"},
      {"ﾓﾝﾀﾞｲｶﾞｱｯﾀ", u"問題があった", u"問題があった"},
      {"ﾄﾚﾙｻｶﾅ", u"とれる魚", u"取れる魚"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// しに after an object with を is する's purpose (質問をしに行った), not 死ぬ's continuative, which
// takes no object; alone it stays 死に.
TEST(RelationsSysdicTest, ShiniAfterAnObjectIsSurusPurpose) {
  const WithAndWithout rows[] = {
      {"ｼﾂﾓﾝｦｼﾆｲｯﾀ", u"質問をしに行った", u"質問を死に行った"},
      {"ｶｲﾓﾉｦｼﾆｷﾀ", u"買い物をしに来た", u"買い物を死に来た"},
      {"ｼﾆｲｸ", u"死に行く", u"死に行く"},
  };
  ExpectWithAndWithoutPasses(rows);
}

// A common one-row verb's continuative is the noun of its act: a rare noun of other kanji that
// spells its kana (鳥寄せ of 取り寄せ) is left out of the word list.
TEST(RelationsSysdicTest, TheContinuativeIsTheNounOfTheAct) {
  const Expected rows[] = {
      {"ﾄﾘﾖｾﾆﾊｲｯｼｭｳｶﾝｶｶﾘﾏｽ", u"取り寄せには一週間かかります"},
      {"ﾄﾘﾖｾﾆﾅﾘﾏｽ", u"取り寄せになります"},
      {"ﾎﾝｦﾄﾘﾖｾﾀ", u"本を取り寄せた"},
      // a noun that begins in kana stays: its kana may be the verb's own
      {"ｶｷｱｹﾞｦﾀﾍﾞﾀ", u"かき揚げを食べた"},
  };
  ExpectConversions(rows);
}

// A short katakana name or sound word (アン, バン) follows the common kanji noun of its reading,
// while the prefix アン before a loan word keeps its kana (アンロック).
TEST(RelationsSysdicTest, TheCommonNounBeforeAShortKatakanaName) {
  const Expected rows[] = {
      {"ﾂｷﾞﾉｱﾝｦｶﾝｶﾞｴﾙ", u"次の案を考える"},
      {"ｷﾉｳﾉﾊﾞﾝｺﾞﾊﾝ", u"昨日の晩ご飯"},
      {"ｱﾝﾛｯｸｽﾙ", u"アンロックする"},
      {"ｱﾝﾏｳﾝﾄｽﾙ", u"アンマウントする"},
  };
  ExpectConversions(rows);
}

// 行 read くだり joins the nouns around it (空白行, 行番号): the prefix and suffix 下り that the
// documentation hardly writes are no longer in the list to take its place (下り坂 is a word).
// A short loan word of a drawn-out vowel and な (ウナ) no longer takes the tail of 可能な.
TEST(RelationsSysdicTest, NounsOverRareAffixesAndShortLoanWordsOfTheirKana) {
  const Expected rows[] = {
      {"ｸｳﾊｸｸﾀﾞﾘ", u"空白行"},
      {"ﾍｯﾀﾞｸﾀﾞﾘ", u"ヘッダ行"},
      {"ｸﾀﾞﾘﾊﾞﾝｺﾞｳｦﾋｮｳｼﾞ", u"行番号を表示"},
      {"ｸﾀﾞﾘｻﾞｶﾆﾅﾙ", u"下り坂になる"},
      {"ｾｯﾃｲｶﾉｳﾅﾊﾊﾞｦﾓﾂ", u"設定可能な幅を持つ"},
      {"ﾈｺﾉﾖｳﾅﾒ", u"猫のような目"},
  };
  ExpectConversions(rows);
}

// 各 before a common word of three kana or more is one word with it (各要素, 各項目), while
// the kana of a verb and こと stay the verb's (書くこと, not 各古都).
TEST(RelationsSysdicTest, KakuBeforeACommonWordOfThreeKanaOrMore) {
  const Expected rows[] = {
      {"ﾘｽﾄﾉｶｸﾖｳｿ", u"リストの各要素"},
      {"ｶｸｺｳﾓｸﾉﾏｴﾆ", u"各項目の前に"},
      {"ｶｸﾁｲｷﾉﾀﾞｲﾋｮｳ", u"各地域の代表"},
      {"ｶｸｺﾄﾊｽｷ", u"書くことは好き"},
  };
  ExpectConversions(rows);
}

// 当 and 本 before a common loan word are the prefixes of a site's or a shop's own pages, not
// 塔 with a clause of its own nor 搭載 with と; the tower and the loading verb stay.
TEST(RelationsSysdicTest, ToAndHonBeforeACommonLoanWord) {
  const Expected rows[] = {
      {"ﾄｳﾎﾃﾙﾃﾞﾊﾁｮｳｼｮｸｦﾖｳｲｼﾃｲﾏｽ", u"当ホテルでは朝食を用意しています"},
      {"ﾄｳｻｲﾄﾉﾅｲﾖｳ", u"当サイトの内容"},
      {"ﾄｳｸﾘﾆｯｸﾉｼﾝﾘｮｳｼﾞｶﾝ", u"当クリニックの診療時間"},
      {"ﾎﾝｻｲﾄﾆﾂｲﾃ", u"本サイトについて"},
      {"ﾄｳｦﾐｱｹﾞﾙ", u"塔を見上げる"},
      {"ﾄｳｻｲｻﾚﾃｲﾙ", u"搭載されている"},
  };
  ExpectConversions(rows);
}

// The adjectives of talk that IPADIC spells in kana and the balanced corpus ranks far commoner
// than the documentation does stay in the list (本当にやばい, not 本当|二や|倍); one whose stem
// begins with a case particle does not (でかい would take 美容院で|髪 as でか).
TEST(RelationsSysdicTest, FrequentAdjectivesInKana) {
  const Expected rows[] = {
      {"ﾎﾝﾄｳﾆﾔﾊﾞｲﾄｵﾓｯﾀ", u"本当にやばいと思った"},
      {"ｱｯﾀｶｲﾌﾄﾝﾃﾞﾈﾙ", u"あったかい布団で寝る"},
      {"ﾋﾞﾖｳｲﾝﾃﾞｶﾐｦｷｯﾀ", u"美容院で髪を切った"},
  };
  ExpectConversions(rows);
}

// に after a bare noun is its particle, not the 二 of a word of the list (体に気を使う, not
// 体|二期を); a longer number with its counter after a time noun stays (毎日二十個).
TEST(RelationsSysdicTest, NiAfterABareNounIsItsParticle) {
  const Expected rows[] = {
      {"ｶﾗﾀﾞﾆｷｦﾂｶｳ", u"体に気を使う"},
      {"ﾏｲﾆﾁﾆｼﾞｭｯｺｵﾎﾞｴﾙ", u"毎日二十個覚える"},
      {"ﾀﾞｲﾆｷﾉｺｳｼﾞ", u"第二期の工事"},
  };
  ExpectConversions(rows);
}

// A sentence ends in a predicate: いた after が is the verb, not the bare stem of 痛い, which
// still converts typed alone with its ending.
TEST(RelationsSysdicTest, TheBareStemOfAnAdjectiveDoesNotEndTheSentence) {
  const Expected rows[] = {
      {"ｶﾚｶﾞｲﾀ｡", u"彼がいた。"},
      {"ﾀﾞｾｽﾞﾆｲﾀ｡", u"出せずにいた。"},
      {"ｲﾀｲ", u"痛い"},
  };
  ExpectConversions(rows);
}

// The names of the world that ENAMDICT lists in katakana are words of the list, five characters
// or more, four for famous people and firms (ライプニッツ, サムソナイト, ニーチェ), where their
// kana were read as kana and kanji of their sounds (サム素ないと); the shorter names of its other
// kinds stay out, their kana being ordinary words run together (空いてるよ, not アイテルよ).
TEST(RelationsSysdicTest, NamesOfTheWorldInKatakana) {
  const Expected rows[] = {
      {"ﾗｲﾌﾟﾆｯﾂﾉﾃﾂｶﾞｸ", u"ライプニッツの哲学"},
      {"ｻﾑｿﾅｲﾄﾉｽｰﾂｹｰｽ", u"サムソナイトのスーツケース"},
      {"ﾆｰﾁｪｦﾖﾑ", u"ニーチェを読む"},
      {"ﾄﾞﾖｳﾋﾞﾅﾗｱｲﾃﾙﾖ", u"土曜日なら空いてるよ"},
  };
  ExpectConversions(rows);
}

// An everyday word whose last kana is と, typed alone or ending the reading, is that word (人,
// 外, 元), not a word of one kana with the particle (日と, 祖と, 喪と); a pronoun or name with と
// stays (彼と), and so does a rare word's kana (間と).
TEST(RelationsSysdicTest, AnEverydayWordInToEndingTheReading) {
  const Expected rows[] = {
      {"ﾋﾄ", u"人"},
      {"ｱﾉﾋﾄ", u"あの人"},
      {"ｿﾄ", u"外"},
      {"ｹﾞﾝｲﾝﾉﾓﾄ", u"原因の元"},
      {"ｶﾚﾄ", u"彼と"},
  };
  ExpectConversions(rows);
}

// A loan word of three characters that EDICT marks common is a word of the list (ルアー, ネイル,
// ビンゴ), where its kana were read as kana and kanji of their sounds (る+アー, ね+異る); the
// ordinary words of a rarer one's kana stay (なんとかなる, not 何と+カナル).
TEST(RelationsSysdicTest, CommonLoanWordsOfThreeCharacters) {
  const Expected rows[] = {
      {"ﾙｱｰｦｶｲﾆｲｸ", u"ルアーを買いに行く"},
      {"ﾈｲﾙｻﾛﾝﾆｲｸ", u"ネイルサロンに行く"},
      {"ﾋﾞﾝｺﾞｹﾞｰﾑﾃﾞｱｿﾌﾞ", u"ビンゴゲームで遊ぶ"},
      {"ﾅﾝﾄｶﾅﾙ", u"なんとかなる"},
  };
  ExpectConversions(rows);
}

// An object wants its verb: after を, a verb's plain form takes the kana a noun alone would
// read (書く, not 角; 聞く, not 菊), the object's verb before a noun it qualifies too; an
// adverbial noun after the object (全部) and a verbal noun ending a heading (公開) stay nouns.
TEST(RelationsSysdicTest, AVerbAfterAnObjectRatherThanANounAlone) {
  const Expected rows[] = {
      {"ﾃｶﾞﾐｦｶｸﾋﾂﾖｳｶﾞｱﾙ", u"手紙を書く必要がある"},
      {"ﾊﾅｼｦｷｸ｡", u"話を聞く。"},
      {"ｺﾞﾊﾝｦｾﾞﾝﾌﾞﾀﾍﾞﾀ", u"ご飯を全部食べた"},
      {"ｼｬｼﾝｦｺｳｶｲ", u"写真を公開"},
      {"ｶｸﾉｶﾀﾁ", u"角の形"},
  };
  ExpectConversions(rows);
}

// The classical negative ん after せ is suru's own, never a verbal noun's: the kana of せん
// after a noun are a word of their own (温泉, 専用), not オン+せん or 女性+せん; the polite
// negative and the five-row verbs' ん stay.
TEST(RelationsSysdicTest, NoClassicalNegativeAfterAVerbalNoun) {
  const Expected rows[] = {
      {"ﾌﾙｸｶﾗﾉｵﾝｾﾝﾄｼﾃ", u"古くからの温泉として"},
      {"ｼﾞｮｾｲｾﾝﾖｳﾉ", u"女性専用の"},
      {"ﾍﾞﾝｷｮｳｼﾏｾﾝ", u"勉強しません"},
      {"ﾜｶﾗﾝ", u"分からん"},
  };
  ExpectConversions(rows);
}

// The polite お before the continuative of a compound verb the balanced corpus ranks frequent
// though EDICT does not mark it common (お買い求めください, not お買いも|止め); a common verb of
// the same reading keeps it (お振り込み, not 降り込む's).
TEST(RelationsSysdicTest, PoliteOBeforeAFrequentCompoundVerb) {
  const Expected rows[] = {
      {"ｵｶｲﾓﾄﾒｸﾀﾞｻｲ", u"お買い求めください"},
      {"ｵﾌﾘｺﾐｦｶｸﾆﾝｲﾀｼﾏｼﾀ", u"お振り込みを確認いたしました"},
  };
  ExpectConversions(rows);
}

// A short causative the grammar makes of a five-row verb (研+が+す) weighs as a rare word: the
// kana of a particle and a noun (と+ガス) win over it, while the causatives of everyday verbs
// (泣かす, 言わす) and those the list holds as words (飛ばす) stay.
TEST(RelationsSysdicTest, ShortCausativeWeighsAsARareWord) {
  const Expected rows[] = {
      {"ﾃﾞﾝｷﾄｶﾞｽﾉﾘｮｳｷﾝ", u"電気とガスの料金"},
      {"ｽｲﾄﾞｳﾄｶﾞｽﾉｹｲﾔｸ", u"水道とガスの契約"},
      {"ｺﾄﾞﾓｦﾅｶｽ", u"子どもを泣かす"},
      {"ﾎﾞｰﾙｦﾄﾊﾞｽ", u"ボールを飛ばす"},
      {"ｶﾚﾆｲﾜｽﾄ", u"彼に言わすと"},
  };
  ExpectConversions(rows);
}

}  // namespace
}  // namespace ovra::core::testing
