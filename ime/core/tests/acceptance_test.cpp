// Conversions through the engine objects and the dictionary engine library (bound by ordinal,
// as the module binds it), with a system dictionary built through the library's utility
// commands from the system dictionary's word list, cut down to the words these readings can
// reach (the analysis looks up stretches of its reading only, so the result is that of the
// whole dictionary).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ime/core/tests/library_fixture.h"

namespace ovra::core {
namespace {

using testing::U8;
using testing::Yomi;

// A reading and the text it converts to, clauses joined by |.
struct Row {
  const char* reading;
  const char* text;
};

class AcceptanceTest : public testing::LibraryFixture {
 protected:
  static void SetUpTestSuite() {
    mkdic::BuildStats stats;
    BuildDictionaries(OVRA_CONV_ACCEPT_WORDS, std::string(), &stats);
    ASSERT_GT(stats.added, 1000u);
  }

  std::string Convert(const std::string& reading, bool boundaries, ConvertStats* stats = nullptr) {
    return ConvertReading(reading, boundaries, nullptr, stats);
  }

  template <size_t N>
  void ExpectAll(const Row (&rows)[N]) {
    for (const Row& r : rows) EXPECT_EQ(Convert(r.reading, true), r.text) << r.reading;
  }
};

TEST_F(AcceptanceTest, FirstCandidatesAndClauseBoundaries) {
  const Row rows[] = {
      {"ｶﾞｯｺｳﾆｲｸ", "学校に|行く"},
      {"ｷｮｳﾊｲｲﾃﾝｷﾃﾞｽ", "今日は|いい|天気です"},
      {"ﾃｶﾞﾐｦｶｷﾏｼﾀ", "手紙を|書きました"},
      {"ﾀﾍﾞﾅｶｯﾀ", "食べなかった"},
      {"ｳﾂｸｼｶｯﾀ", "美しかった"},
      {"ﾜﾀｼﾊｶﾞｸｾｲﾃﾞｽ", "私は|学生です"},
      {"ﾆﾎﾝｺﾞｦﾍﾞﾝｷｮｳｼﾃｲﾏｽ", "日本語を|勉強しています"},
      {"ｾﾝｾｲﾆｼﾂﾓﾝｼﾏｼﾀ", "先生に|質問しました"},
      {"ｹｯｺﾝｼｷﾆｼｮｳﾀｲｻﾚﾀ", "結婚式に|招待された"},
      // A reading that is also a prefix or a single kanji is the word when it stands alone.
      {"ｷｮｳ", "今日"},
  };
  ExpectAll(rows);
}

TEST_F(AcceptanceTest, NumbersFollowTheNotationSettings) {
  // a number read out in kana is written in kanji numerals until the user picks another notation
  EXPECT_EQ(Convert("ｻﾝﾋﾞｬｸﾆｼﾞｭｳｺﾞｴﾝ", false), "三百二十五円");
  // a number and its counter are emitted in parts: the kana attached to the counter are its
  // own, not those at the end of the reading
  EXPECT_EQ(Convert("ｺﾞｺﾞﾛｸｼﾞﾆｼｭｳﾘｮｳ", true), "午後|六|時に|終了");
  EXPECT_EQ(Convert("ｺﾞｺﾞﾛｸｼﾞﾃﾞ", true), "午後|六|時で");
  ctx_->numNotationKana = 0;  // the digits, as the learning pass keeps after the user chose them
  EXPECT_EQ(Convert("ｻﾝﾋﾞｬｸﾆｼﾞｭｳｺﾞｴﾝ", false), "325円");
  EXPECT_EQ(Convert("ｺﾞｺﾞﾛｸｼﾞﾃﾞ", true), "午後|6|時で");
}

// A kana number followed by a counter is the number even where a word has the number's
// reading; the word keeps its place where no counter follows, and a word that is the number in
// kanji stays as it is.
TEST_F(AcceptanceTest, KanaNumbersBeforeACounter) {
  const Row rows[] = {
      {"ｻﾝﾏﾝｴﾝ", "三万|円"},      // not 散漫|園
      {"ｺﾞｼﾞｭｳｴﾝ", "五十|円"},    // not 後住|園
      {"ﾆｼﾞｭｳｴﾝ", "二十|円"},
      {"ﾆｼﾞｭｳﾈﾝ", "二十|年"},
      {"ｻﾝﾏﾝｴﾝﾃﾞｽ", "三万|円です"},
      {"ｻﾝｼﾞｭｳｴﾝﾃﾞｽ", "三十|円です"},
      // a word that the number read out in kana is too (参禅, 先) or that swallows the number's
      // counter (選任, 参事官, 十字, 三票) and is no more common than the counter
      {"ｻﾝｾﾞﾝｴﾝ", "三千|円"},
      {"ｾﾝｴﾝ", "千|円"},
      {"ｾﾝﾆﾝｦｺｴﾀ", "千|人を|超えた"},
      {"ｻﾝｼﾞｶﾝｳﾀｯﾀ", "三|時間|歌った"},
      {"ﾖﾙﾉｼﾞｭｳｼﾞﾀﾞｯﾀ", "夜の|十|時だった"},
      {"ｻﾝﾋﾞｮｳｲｼﾞｮｳ", "三|秒|以上"},
      // the more common word stays, and a clock has no thousandth hour
      {"ｾﾝｼﾞﾂﾊ", "先日は"},
      {"ｼﾞｭｳﾀﾞｲﾅﾓﾝﾀﾞｲ", "重大な|問題"},
      {"ｾﾝｼﾞﾁｭｳ", "戦時|中"},
      {"ｲﾁｼﾞﾊ", "一時は"},
      {"ｺﾞｴﾝﾘｮｸﾀﾞｻｲ", "ご遠慮|ください"},
      // no counter after it: the word
      {"ｻﾝﾏﾝ", "散漫"},
      {"ｻﾝﾏﾝﾅ", "散漫な"},
      // the number read by a kanji word stays that word
      {"ﾅﾅｼﾞﾆｵｷﾙ", "七|時に|起きる"},
      {"ﾆﾊﾞﾝﾒﾉｱｲｺﾝ", "二番目の|アイコン"},
  };
  ExpectAll(rows);
  ctx_->numNotationKana = 0;  // digits
  EXPECT_EQ(Convert("ｻﾝﾏﾝｴﾝ", true), "30000|円");
}

// A time span takes 後, never the suffix 語 of language names, which the list puts first.
TEST_F(AcceptanceTest, TimeSpansTakeAfter) {
  const Row rows[] = {
      {"ﾐｯｶｺﾞﾆ", "三日後に"},
      {"ｽｳｼﾞﾂｺﾞ", "数日後"},
      {"ｲｯｼｭｳｶﾝｺﾞ", "一週間後"},
      {"ｼﾞｭｯﾌﾟﾝｺﾞﾆ", "十分後に"},
      {"ﾆｼﾞｶﾝｺﾞﾆ", "二|時間後に"},
      // a language name keeps its 語
      {"ﾆﾎﾝｺﾞﾃﾞ", "日本語で"},
  };
  ExpectAll(rows);
}

// A number with a plain counter is not one rare word of the same reading (十念, 従妹), and a
// noun takes the suffix a dictionary lists with it (仮想化, 優先度), not the word of its sound.
TEST_F(AcceptanceTest, NumbersWithCountersAndNounsWithSuffixes) {
  const Row rows[] = {
      {"ｺﾉｼﾞｭｳﾈﾝﾃﾞ", "この|十年で"},
      {"ｼﾞｭｳﾏｲﾉ", "十枚の"},
      {"ﾖﾈﾝﾏｴﾆ", "四年|前に"},
      {"ｶｿｳｶｶﾝｷｮｳ", "仮想化|環境"},
      {"ﾕｳｾﾝﾄﾞﾉ", "優先度の"},
  };
  ExpectAll(rows);
}

// A reading that begins with a particle continues what was typed before it (a name, a number,
// a Latin word): the particle is not read as the noun of the same sound.
TEST_F(AcceptanceTest, ReadingsThatBeginWithAParticle) {
  const Row rows[] = {
      {"ﾊﾐﾂｶﾘﾏｾﾝ", "は|見つかりません"},
      {"ﾆｼｯﾊﾟｲｼﾏｼﾀ", "に|失敗しました"},
      {"ﾄﾊﾄﾞｳｼﾞﾆﾂｶｴﾏｾﾝ", "とは|同時に|使えません"},
      // a word that only begins like a particle stays the word
      {"ｶﾗﾀﾞｶﾞｲﾀｲ", "体が|痛い"},
      // a number before its counter stays the number
      {"ﾆﾊﾞﾝﾒﾉｱｲｺﾝ", "二番目の|アイコン"},
      // the particle is not read into the word after it
      {"ﾉﾚｺｰﾄﾞｶﾞｱﾘﾏｾﾝ", "の|レコードが|ありません"},
      {"ﾃﾞｱﾙﾀﾒ", "である|ため"},
      // a reading that is all particle is the particle
      {"ﾆﾀｲｼﾃ", "に対して"},
      {"ｶﾗﾉ", "からの"},
      // は after a compound that ends in て goes with it
      {"ﾆﾀｲｼﾃﾊﾆﾝｼｷﾃﾞｷﾏｾﾝ", "に対しては|認識できません"},
      // a demonstrative after the particle is a clause of its own, not the end of a word
      // that swallowed the particle (箱の)
      {"ﾊｺﾉｼｽﾃﾑﾃﾞﾊ", "は|この|システムでは"},
      {"ﾊｿﾉﾌｧｲﾙｦ", "は|その|ファイルを"},
      {"ﾆﾎﾝﾉﾅﾂﾊ", "日本の|夏は"},
      // not after か, や or へ, which begin far more words than readings (過去の)
      {"ｶｺﾉｷﾛｸ", "過去の|記録"},
  };
  ExpectAll(rows);
}

// Which reads a stretch at the start of a reading better: a word that took the particle's kana
// into it, or the particle and the word after it. The far more common word wins, whether it
// comes after the particle (異なる, 中, なる, 他, できる, もう against 箱, 野中, 担う, 旗, 画,
// 食む) or took the kana (画面, 文字 against 免状, 持参証).
TEST_F(AcceptanceTest, ParticleOrWordAtTheStartByHowCommonTheWordsAre) {
  const Row rows[] = {
      {"ﾊｺﾄﾅﾘﾏｽ", "は|異なります"},
      {"ﾉﾅｶﾆ", "の|中に"},
      {"ﾆﾅｯﾃｲﾏｽ", "に|なっています"},
      {"ﾊﾀﾉﾌｧｲﾙ", "は|他の|ファイル"},
      {"ｶﾞﾃﾞｷﾏｾﾝ", "が|できません"},
      {"ﾊﾓｳｱﾘﾏｾﾝ", "は|もう|ありません"},
      {"ﾖﾘﾓｱﾀﾗｼｲ", "よりも|新しい"},
      {"ｶﾞﾒﾝｼﾞｮｳﾃﾞ", "画面|上で"},
      {"ﾓｼﾞｻﾝｼｮｳｶﾞ", "文字参照が"},  // a compound EDICT lists, not 持参証
      // a common word stays: the one after the particle is no more common (子 against 箱), is of
      // one kana and not clearly more common (和 against 庭), or the particle is one that begins
      // far more words than readings (か of 会場); a katakana word keeps its kana (デコード)
      {"ﾊｺｦｱｹﾙ", "箱を|開ける"},
      {"ﾆﾜﾉﾊﾅ", "庭の|花"},
      {"ｶｲｼﾞｮｳﾏﾃﾞ", "会場まで"},
      {"ﾃﾞｺｰﾄﾞｼﾏｽ", "デコードします"},
      // a word that is the whole reading is that word (隣, not と|なり)
      {"ﾄﾅﾘ", "隣"},
      // an everyday word written in kana is a word read, not a stretch left unread (も|のが)
      {"ﾓﾉｶﾞｵｵｲ", "ものが|多い"},
      {"ﾓﾉｦﾀｲｾﾂﾆｽﾙ", "ものを|大切にする"},
      // a reading that is one everyday predicate from its first kana is a sentence, not a
      // particle and a stretch left in kana (は|なしていた); a stem of one kana is as likely
      // the particle itself (に対し, でない), a rare verb is not the sentence (と|なります)
      {"ﾊﾅｼﾃｲﾀ", "話していた"},
      {"ﾊﾀﾗｲﾃｲﾀ", "働いていた"},
      {"ﾊﾗｲﾏｼﾀ", "払いました"},
      {"ﾆﾀｲｼ", "に対し"},
      {"ﾃﾞﾅｲ", "でない"},
      {"ﾄﾅﾘﾏｽ", "と|なります"},
  };
  ExpectAll(rows);
}

// After the te-form the auxiliary verbs are written in kana, in the clause of the te-form; the
// same verbs stand in kanji after anything else.
TEST_F(AcceptanceTest, AuxiliariesAfterTheTeFormInKana) {
  const Row rows[] = {
      {"ﾃｶﾞﾐｦｶｲﾃｵｲﾀ", "手紙を|書いておいた"},
      {"ｺｺﾃﾞｱｿﾝﾃﾞﾊｲｹﾅｲ", "ここで|遊んではいけない"},
      {"ﾁｮｯﾄﾃﾂﾀﾞｯﾃﾓﾗｴﾙｶﾅ", "ちょっと|手伝って|もらえるかな"},
      {"ｴｷﾃﾞﾐﾙ", "駅で|見る"},
      // して of する after a noun's particle is a te-form too
      {"ｼﾁｼﾞﾆｼﾃｵｲﾀ", "七時にしておいた"},
  };
  ExpectAll(rows);
}

// Attached words the grammar lets follow: de after the negative nai, made after an adjective's
// continuative, ne and masu, ta, tara and te (the i of iru dropped) after the te-form; sareru only
// after a noun that takes suru.
TEST_F(AcceptanceTest, AttachedWordsAfterNaiAdjectivesAndTheTeForm) {
  const Row rows[] = {
      {"ﾜｽﾚﾅｲﾃﾞｸﾀﾞｻｲ", "忘れないで|ください"},
      {"ｵｿｸﾏﾃﾞﾊﾀﾗｸ", "遅くまで|働く"},
      {"ｷｦﾂｹﾃﾈ", "気をつけてね"},  // the set phrase, its verb in kana
      {"ｼｮｳﾀｲｻﾚﾙ", "招待される"},
      {"ﾛｯｸｻﾚﾃﾏｽ", "ロックされてます"},
      {"ﾖﾛｺﾝﾃﾞﾀ", "喜んでた"},
      {"ﾏｯﾃﾃ", "待ってて"},
      {"ﾀﾍﾞﾃﾀﾗ", "食べてたら"},
      // the negative of te iru without its i, which read yon de nai as a number
      {"ﾏﾀﾞﾖﾝﾃﾞﾅｲ", "まだ|読んでない"},
      {"ﾉﾝﾃﾞﾅｶｯﾀ", "飲んでなかった"},
  };
  ExpectAll(rows);
  EXPECT_EQ(Convert("ﾔﾏｻﾚﾙ", false).find("山される"), std::string::npos);
}

// Predicates and what attaches to them: oite of oku after the te-form in kana, the passive and
// causative ending a clause as the continuative of written Japanese does, the everyday one-row
// verbs of one-kana stems, ii after ga and de, the plain request with na, desu after
// greetings, ikenai after a conditional and te wa, nomi after a case particle, the negative n.
TEST_F(AcceptanceTest, PredicateForms) {
  const Row rows[] = {
      {"ｷﾒﾃｵｲﾃ", "決めておいて"},
      {"ﾃﾞｰﾀｶﾞｼｭｳｼｭｳｻﾚﾌﾞﾝｾｷｻﾚﾙ", "データが|収集され|分析される"},
      {"ﾈﾃｼﾏｯﾀ", "寝てしまった"},
      // ii after a case particle, na of the plain request before yo
      {"ﾎｳｶﾞｲｲﾖ", "方がいいよ"},
      {"ﾊﾔｸﾀﾍﾞﾅﾖ", "早く|食べなよ"},
      // ikenai after a conditional or te wa is the auxiliary in kana; after a topic the
      // potential
      {"ｼﾅｹﾚﾊﾞｲｹﾏｾﾝ", "しなければいけません"},
      {"ｱｼﾀﾊｲｹﾏｾﾝ", "明日は|行けません"},
      {"ﾊｲﾚﾂﾃﾞｱｯﾃﾊｲｹﾏｾﾝ", "配列であってはいけません"},
      // nomi after a case particle is the particle
      {"ﾊﾞｱｲﾆﾉﾐｺｳｼﾝｽﾙ", "場合にのみ|更新する"},
      // the colloquial negative n after five-row verbs only
      {"ﾜｶﾗﾝ", "分からん"},
      {"ﾖｳｷｭｳｻﾚﾀﾃﾝｶﾞｵｵｽｷﾞﾏｽ", "要求された|点が|多すぎます"},
      // the polite copula after a greeting
      {"ｵﾂｶﾚｻﾏﾃﾞｼﾀ", "お疲れさまでした"},
      // the verb of being in kana, not the rare 射る of its reading
      {"ｲﾁﾆﾁｼﾞｭｳｲｴﾆｲﾀ", "一日中|家に|いた"},
      {"ｹﾞﾝｷﾃﾞｲﾗﾚﾙ", "元気で|いられる"},
      // the causative and the passive of a verb in kanji, not IPADIC's kana words of their
      // kana; a verb of its own that is written in kana stays
      {"ｸﾜｼｸｷｶｾﾃ", "詳しく|聞かせて"},
      {"ﾃｶﾞﾐﾆｶｶﾚﾃｲﾀ", "手紙に|書かれていた"},
      {"ｶﾍﾞﾆﾓﾀﾚﾙ", "壁に|もたれる"},
      // か and かな after an adverb that takes particles, as the copula does (not 堂かな)
      {"ｿﾚﾊﾄﾞｳｶﾅ", "それは|どうかな"},
      {"ｱｼﾀﾉﾃﾝｷﾊﾄﾞｳｶﾅ", "明日の|天気は|どうかな"},
      // と after an adverb (not 同化と, 八きりと)
      {"ｿﾚﾊﾄﾞｳｶﾄｵﾓｳ", "それは|どうかと|思う"},
      {"ﾊｯｷﾘﾄﾐｴﾙ", "はっきりと|見える"},
  };
  ExpectAll(rows);
}

// After the particle に the verbs of the compound particles are written as the compound is: に
// 対して in kanji (not the adverb たいして), において and における in kana (not 置いて); the
// verb itself stays where more of it follows.
TEST_F(AcceptanceTest, CompoundParticlesAfterNi) {
  const Row rows[] = {
      {"ﾌｧｲﾙﾆﾀｲｼﾃｼﾞｯｺｳｽﾙ", "ファイルに|対して|実行する"},
      {"ﾌｧｲﾙﾆｵｲﾃﾑｼｽﾙ", "ファイルに|おいて|無視する"},
      {"ﾌｧｲﾙﾆｵｹﾙｾｯﾃｲ", "ファイルに|おける|設定"},
      {"ｺｺﾆｵｲﾃｵｸ", "ここに|置いておく"},
  };
  ExpectAll(rows);
}

// The demonstrative adverbs with suru stay together as people say them, and their readings
// stay nouns before a particle.
TEST_F(AcceptanceTest, DemonstrativeAdverbsWithSuru) {
  const Row rows[] = {
      {"ﾄﾞｳｼﾖｳ", "どうしよう"},
      {"ﾄﾞｳｼﾀﾝﾃﾞｽｶ", "どうしたんですか"},
      {"ｿｳｽﾚﾊﾞ", "そうすれば"},
      {"ﾄﾞｳｶﾞｦﾐﾙ", "動画を|見る"},
  };
  ExpectAll(rows);
}

// A one-row or suru verb's continuative and the te after it are the te-form: a noun that starts
// at the te (手本, 手間) does not part them. And a clause never ends in desu's or masu's
// continuative (deshi, mashi), which lives only before ta and te.
TEST_F(AcceptanceTest, TeFormsAndPoliteContinuativesStayWhole) {
  const Row rows[] = {
      {"ﾑｶｼﾆｸﾗﾍﾞﾃﾎﾝｦﾖﾑ", "昔に|比べて|本を|読む"},
      {"ｸﾗﾍﾞﾃﾎﾝｦﾖﾑ", "比べて|本を|読む"},  // the first clause: 比べ is also a noun
      {"ｷｮｳﾘｮｸｼﾃﾆﾓﾂｦﾊｺﾌﾞ", "協力して|荷物を|運ぶ"},
      {"ﾄｼｮｶﾝﾃﾞｼｹﾝｦｳｹﾙ", "図書館で|試験を|受ける"},
      {"ｼｹﾝﾊｶﾝﾀﾝﾃﾞｼﾀ", "試験は|簡単でした"},
  };
  ExpectAll(rows);
}

// A one-row stem is ranked before a five-row stem whose continuative spells the same kana (生き
// against 行+き); a far more common five-row verb takes the stretch, everything else keeps the
// order: both of おきます are everyday words, and the one-row verb's own forms stay its.
TEST_F(AcceptanceTest, ContinuativesOfAFarMoreCommonFiveRowVerb) {
  const Row rows[] = {
      {"ｶﾞｯｺｳﾍｲｷﾏｽ", "学校へ|行きます"},
      {"ｲｷﾀｲ", "行きたい"},
      {"ｲｷﾏｼｮｳ", "行きましょう"},
      {"ｱｻﾆｵｷﾏｽ", "朝に|起きます"},
      {"ｲｷﾙ", "生きる"},
      {"ﾂｶﾚﾃｲﾙ", "疲れている"},
  };
  ExpectAll(rows);
}

// A loan word of the list is read whole rather than giving its first kana to the word before it
// and reading the rest as a rarer, shorter word (入力も|ジュール, 辛苦|ラスタ).
TEST_F(AcceptanceTest, LoanWordsKeepTheirFirstKana) {
  const Row rows[] = {
      {"ﾆｭｳﾘｮｸﾓｼﾞｭｰﾙｦﾖﾐｺﾑ", "入力|モジュールを|読み込む"},
      {"ｼﾝｸﾗｽﾀﾆｲｺｳｽﾙ", "新|クラスタに|移行する"},
      // against a far rarer native word at its end (同期す|探梅)
      {"ﾄﾞｳｷｽﾀﾝﾊﾞｲﾆｷﾘｶｴﾙ", "同期|スタンバイに|切り替える"},
      // nor its last kana to a word of its own (not ラッピン|具する)
      {"ﾀﾝｺﾞｦﾗｯﾋﾟﾝｸﾞｽﾙ", "単語を|ラッピング|する"},
      // nor its whole reading to a noun with a particle (not 債と|コード)
      {"ﾖﾋﾞﾀﾞｼｻｲﾄｺｰﾄﾞ", "呼び出し|サイト|コード"},
      // a suru noun takes no classical す (not 作業す|レッドを)
      {"ｻｷﾞｮｳｽﾚｯﾄﾞｦﾊｼﾞﾒﾙ", "作業|スレッドを|始める"},
      // a longer loan word that is no rival's tail changes nothing
      {"ｺﾉﾓﾃﾞﾙｦﾂｶｳ", "この|モデルを|使う"},
      // a short loan word alone against a more common noun with a particle (not メガ|かゆい)
      {"ﾒｶﾞｶﾕｲ", "目が|かゆい"},
      {"ﾒｶﾞﾏﾜﾙ", "目が|回る"},
      // the loan word with its word stays whole
      {"ﾒｶﾞﾊﾞｲﾄ", "メガバイト"},
      {"ﾒﾓｦﾄﾙ", "メモを|取る"},
  };
  ExpectAll(rows);
}

// Compounds of news and daily life, idioms and loan words of today are words of the list: the analysis does not take
// them apart where its longest word ends (正味|期限, 身も|フタもない), and an idiom conjugates as
// its last word does.
TEST_F(AcceptanceTest, CompoundsAndIdiomsAreWordsOfTheirOwn) {
  const Row rows[] = {
      {"ｼｮｳﾐｷｹﾞﾝｶﾞｷﾚﾀ", "賞味期限が|切れた"},
      {"ｲﾘｮｳｷｶﾝﾆｿｳﾀﾞﾝｽﾙ", "医療機関に|相談する"},
      {"ﾐﾓﾌﾀﾓﾅｲ", "身も蓋もない"},
      {"ﾐﾓﾌﾀﾓﾅｶｯﾀ", "身も蓋もなかった"},
      {"ﾈｺﾉﾃﾓｶﾘﾀｲ", "猫の手も借りたい"},
      // loan words and clipped forms of today (す|真面 before)
      {"ｽﾏﾎｦｶｲｶｴﾀ", "スマホを|買い替えた"},
      // nouns with okurigana that came into use after IPADIC (ネオ治した before)
      {"ﾈｵﾁｼﾃｼﾏｯﾀ", "寝落ちしてしまった"},
      {"ｵｷﾊｲﾆｼﾃﾓﾗｯﾀ", "置き配にして|もらった"},
      // a ministry before its minister of the same reading (厚生労働相 before)
      {"ｺｳｾｲﾛｳﾄﾞｳｼｮｳｶﾞﾊｯﾋﾟｮｳｼﾀ", "厚生労働省が|発表した"},
      // the current era before the rare 例話 of UniDic's older corpus
      {"ﾚｲﾜｶﾞﾝﾈﾝﾉﾊﾙ", "令和|元年の|春"},
      // the same words standing alone, where no neighbour helps them
      {"ｺｳｾｲﾛｳﾄﾞｳｼｮｳ", "厚生労働省"},
      {"ｷﾄﾞｸﾑｼ", "既読無視"},
      {"ｽﾏﾎ", "スマホ"},
      {"ﾈｵﾁｼﾀ", "寝落ちした"},
      {"ﾚｲﾜｶﾞﾝﾈﾝ", "令和|元年"},
      {"ｲｼﾉｳｴﾆﾓｻﾝﾈﾝ", "石の上にも三年"},
  };
  ExpectAll(rows);
}

// A single kanji in a reading the general corpus hardly gives it (既 read すんで) is no word of
// the list: its reading is the te-form of an everyday verb (住んで).
TEST_F(AcceptanceTest, SingleKanjiInARareReadingLeaveTheVerbForm) {
  const Row rows[] = {
      {"ｺｺﾆｽﾝﾃﾞｼﾞｭｳﾈﾝﾆﾅﾙ", "ここに|住んで|十年になる"},
  };
  ExpectAll(rows);
}

// Stations, wards, cities and airports of well-known places are names of their own: the suffix
// is not read as a word of its sound joined to the name (真珠苦役 for 新宿駅, 渋訳 for 渋谷区),
// and an everyday word keeps its reading from the names (更新, not a place).
TEST_F(AcceptanceTest, PlacesWithTheSuffixOfAStationWardOrCity) {
  const Row rows[] = {
      {"ｼﾝｼﾞｭｸｴｷﾃﾞﾏﾁｱﾜｾ", "新宿駅で|待ち合わせ"},
      {"ｼﾌﾞﾔｸﾆｽﾝﾃﾞｲﾙ", "渋谷区に|住んでいる"},
      {"ﾊﾈﾀﾞｸｳｺｳｶﾗﾄﾌﾞ", "羽田空港から|飛ぶ"},
      {"ｺｳｼﾝ", "更新"},
  };
  ExpectAll(rows);
}

// The surnames of a reading come in the order of how many people bear them (伊藤 before いとう
// and 井東), and a common one stays in the list beside the rarer words of its kana (加藤, not
// 下等).  A common surname and its honorific are one clause, and no noun ending in the
// honorific's sound takes them apart (前田さん, not 前|打算; 佐藤先生, not 砂糖先生).
TEST_F(AcceptanceTest, CommonSurnamesWithAnHonorific) {
  const Row rows[] = {
      {"ｲﾄｳｻﾝ", "伊藤さん"},
      {"ｶﾄｳｻﾝﾊｼﾞｮｳｽﾞﾀﾞ", "加藤さんは|上手だ"},
      {"ﾀﾅｶｻﾝ", "田中さん"},
      {"ﾏｴﾀﾞｻﾝ", "前田さん"},
      {"ｻﾄｳｾﾝｾｲﾉｼﾞｭｷﾞｮｳ", "佐藤先生の|授業"},
  };
  ExpectAll(rows);
}

// A rare word whose reading runs across common words (真章魚 over まだ|来ない, 苦笑 over ごく|少量)
// loses to them at a smaller difference of cost than two common splits need.
TEST_F(AcceptanceTest, RareWordsDoNotTakeTheReadingOfCommonWords) {
  const Row rows[] = {
      {"ﾄﾓﾀﾞﾁｶﾞﾏﾀﾞｺﾅｲ", "友達が|まだ|来ない"},
      {"ｺﾞｸｼｮｳﾘｮｳﾉﾐｽﾞ", "ごく|少量の|水"},
      // a rival read as one-kana words counts as rare too: the common noun stays (not か|具)
      {"ﾌﾙｸﾅｯﾀｶｸﾞｦｽﾃﾙ", "古くなった|家具を|捨てる"},
      // a loan word's cost says little about its rarity (not 論理で|コーディングで)
      {"ﾛﾝﾘﾃﾞｺｰﾃﾞｨﾝｸﾞﾃﾞｼﾖｳｽﾙ", "論理|デコーディングで|使用する"},
      // the name of a company or a rare surname that reads as the volitional of an everyday
      // verb is not in the list (not 花王か, 鹿央か); a surname many people bear stays
      {"ｶｵｳｶ", "買おうか"},
      {"ｶﾄｳｻﾝ", "加藤さん"},
      // 化 and 外 make the words a dictionary lists (電子化, 想定外), not one with any noun
      // before か or が+い
      {"ｲｶﾞｲｶﾓｼﾚﾅｲ", "以外かも|しれない"},
      {"ﾃﾞﾝｼｶｽﾙ", "電子化する"},
      {"ｿｳﾃｲｶﾞｲﾉﾃﾞｷｺﾞﾄ", "想定外の|出来事"},
      // a common verb of one kana's stem counts by its cost across a split of the same kana
      // (not 選手|受かった)
      {"ｾﾝｼｭｳｶｯﾀ", "先週|買った"},
      // a rare noun found first for a stretch that a far more common verb spells with its
      // endings gives way to it (not 小丸よ, 行+スマホ); everyday nouns over a verb of one
      // kana's stem stay, and so do compounds that reach past the verb's endings (not 開幕+せん)
      {"ｺﾏﾙﾖ", "困るよ"},
      {"ｱﾙｷｽﾏﾎﾊｷｹﾝﾀﾞ", "歩き|スマホは|危険だ"},
      {"ｲﾇﾉｻﾝﾎﾟ", "犬の|散歩"},
      {"ｲｴﾆｲﾀ", "家に|いた"},
      {"ｸﾙﾏﾃﾞｵｸｯﾃﾓﾗｯﾀ", "車で|送って|もらった"},
      {"ｶｲﾏｸｾﾝｶﾞｵｺﾅﾜﾚﾀ", "開幕戦が|行われた"},
      {"ｼｭﾂﾘｮｸｾﾝﾀｸ", "出力|選択"},
      // a noun that ends the sentence right after は or も gives way to a verb with the
      // negative over the same kana (not 誰も|以内); 以内 after a span of time stays
      {"ﾀﾞﾚﾓｲﾅｲ", "誰も|いない"},
      {"ｶﾚﾊｲﾅｲﾖ", "彼は|いないよ"},
      {"ｲｯｼｭｳｶﾝｲﾅｲ", "一週間|以内"},
      {"ﾖｿｳｲｶﾞｲ", "予想|以外"},
      {"ｼｬﾅｲ", "社内"},
      // a sentence ends in an adjective rather than in a suffix standing alone (胃が痛い, not
      // 以外|体: ime/core/tests/relations_sysdic_test.cpp); with no adjective to rival it the
      // suffix stays
      {"ﾆﾎﾝｲｶﾞｲ", "日本|以外"},
      {"ｺﾞｼｯｸﾀｲ", "ゴシック|体"},
  };
  ExpectAll(rows);
}

// After an adverb the verbs are tried first; a verb form with は or も (来れは, 逸れは) is the
// rare 〜はしない, so the pronoun of the same kana takes the particle.
TEST_F(AcceptanceTest, PronounsWithATopicAfterAnAdverb) {
  const Row rows[] = {
      {"ﾔﾊﾘｺﾚﾊﾀﾞﾒﾀﾞ", "やはり|これは|ダメだ"},
      {"ﾁｮｯﾄｿﾚﾊﾑﾘﾀﾞ", "ちょっと|それは|無理だ"},
      {"ﾀﾌﾞﾝｺﾚﾓｵﾅｼﾞﾀﾞ", "多分|これも|同じだ"},
      // an adjective's continuative keeps its は
      {"ﾖｸﾊﾅｲ", "よくはない"},
  };
  ExpectAll(rows);
}

// A demonstrative (この, その, どの) where a phrase begins is the adnominal, not a noun of one kana
// with の and the nominal words after it (素のとき, 子のこと): the noun after it is a clause of
// its own. After a noun the kana stay a compound's last kanji with の (演算子のみ), and a word of
// the list that spells the whole stretch (この前) stays whole.
TEST_F(AcceptanceTest, DemonstrativesBeforeANoun) {
  const Row rows[] = {
      {"ｿﾉﾄｷ", "その|時"},
      {"ﾜﾀｼﾊｿﾉﾄｷﾅﾆﾓｲｴﾅｶｯﾀ", "私は|その|時|何も|言えなかった"},
      {"ﾄﾞﾉﾄｷﾓ", "どの|時も"},
      {"ｺﾉﾏﾏﾆｭｳﾘｮｸ", "この|まま|入力"},
      {"ｺﾉﾏｴ", "この前"},
      {"ｿﾉﾀﾒﾆ", "そのために"},
      {"ｺﾄﾞﾓﾉﾄｷ", "子どものとき"},
      {"ﾆｺｳｴﾝｻﾞﾝｺﾉﾐｶﾞ", "二項演算|子のみが"},
  };
  ExpectAll(rows);
}

// An adnominal of the list spelling a stretch goes before a verb of a one-kana stem with attached
// words (こんな, not 来+ん+な, after もう where the verbs are tried first), and the colloquial
// conditionals of ない, which hold their ば, end a clause (帰らなきゃ, not か|鰓|名|きゃ).
TEST_F(AcceptanceTest, AdnominalsAndColloquialConditionals) {
  const Row rows[] = {
      {"ﾓｳｺﾝﾅｼﾞｶﾝ", "もう|こんな|時間"},
      {"ﾓｳｲﾛﾝﾅ", "もう|いろんな"},
      {"ｶｴﾗﾅｷｬ", "帰らなきゃ"},
      {"ｲｶﾅｷｬｲｹﾅｲ", "行かなきゃいけない"},
      {"ﾀﾍﾞﾅｷｬ", "食べなきゃ"},
      {"ｼﾞｶﾝﾀﾞｶﾗｶｴﾙ", "時間だから|帰る"},
  };
  ExpectAll(rows);
}

// A noun after the clause before it reads the same as it does at the start of a reading: the
// longer, more common noun with fewer attached words (大阪+に) is the cheaper path through the
// stretch than a shorter noun with one particle more (大佐+か+に), whatever came before.
TEST_F(AcceptanceTest, ANounReadsTheSameAfterAClause) {
  const Row rows[] = {
      {"ｵｵｻｶﾆｲｸ", "大阪に|行く"},
      {"ｼﾝｶﾝｾﾝﾃﾞｵｵｻｶﾆｲｸ", "新幹線で|大阪に|行く"},
      {"ｸﾙﾏﾃﾞｵｵｻｶﾍｲｸ", "車で|大阪へ|行く"},
      {"ｴｷｶﾗｵｵｻｶﾆｲｸ", "駅から|大阪に|行く"},
  };
  ExpectAll(rows);
}

// A verb takes が or を after it far more rarely than a noun does, unless the clause before it
// ends in a case of its own, which a predicate follows: the noun that spells the verb's whole
// form takes the clause after a te-form or at the start, the verb stays after が or を.
TEST_F(AcceptanceTest, AVerbBeforeACaseParticleAgainstTheNounOfItsForm) {
  const Row rows[] = {
      {"ﾌｸｶﾞﾇﾚﾀ", "服が|濡れた"},
      {"ｱﾒﾆﾌﾗﾚﾃﾌｸｶﾞﾇﾚﾀ", "雨に|降られて|服が|濡れた"},
      {"ｶｾﾞｶﾞﾌｸｶﾞ", "風が|吹くが"},
      {"ﾃｶﾞﾐｦｶｸｶﾞ", "手紙を|書くが"},
  };
  ExpectAll(rows);
}

// A clause of one of the most common verbs' continuative alone (あり of ある) is not the rare
// noun of its kana (蟻), which keeps the clause when a particle follows it.
TEST_F(AcceptanceTest, BareContinuativeOfACommonVerb) {
  const Row rows[] = {
      {"ﾋﾂﾖｳｱﾘ", "必要|あり"},
      {"ﾍﾝｺｳｱﾘ", "変更|あり"},
      {"ﾓﾝﾀﾞｲｱﾘ､", "問題|あり、"},
      {"ｱﾘｶﾞｵｵｲ", "蟻が|多い"},
  };
  ExpectAll(rows);
}

// The auxiliary そう after a verb's continuative ends a clause by itself as it is said and
// written, and the verb takes the stretch from a rarer adjectival noun spelling its kana; a
// longer verb stem leaves one attached word fewer on the path than a shorter one; a compound
// verb of a common verb's continuative and 始める, 続ける, 忘れる and the like is one verb. An
// adjective's classical き neither takes そう nor ends a sentence.
TEST_F(AcceptanceTest, VerbContinuativesBeforeSou) {
  const struct {
    const char* reading;
    const char* text;
    const char* what;
  } rows[] = {
      {"ｱﾒｶﾞﾌﾘｿｳ", "雨が|降りそう", "そう ends the clause (not 負|理想)"},
      {"ﾕｷｶﾞﾌﾘｿｳ", "雪が|降りそう", "the same after another noun"},
      {"ｱﾒｶﾞﾌﾘｿｳﾅﾉﾃﾞ", "雨が|降りそうなので", "降る is far more common than 不利"},
      {"ｲｷｿｳ", "行きそう", "行く is far more common than 粋"},
      {"ﾀﾍﾞｿｳ", "食べそう", "a one-row verb's stem"},
      {"ｹﾞﾝｷｿｳ", "元気そう", "an adjectival noun no verb spells stays"},
      {"ｷｴｿｳ", "消えそう", "消え is one word where 来+え is two (not 来えそう)"},
      {"ｻｾﾃ", "させて", "the causative after す of する keeps it (not 指せて)"},
      {"ｷﾀﾘ", "来たり", "the ending たり after 来 keeps it (not 来り of 来る)"},
      {"ﾅｷｿｳ", "泣きそう", "an adjective's classical き takes no そう (not 無きそう)"},
      {"ﾈｺｶﾞｽｷ", "猫が|好き", "nor does it end a sentence: the adjectival noun (not 酸き)"},
      {"ﾄﾞｯﾁｶﾞｽｷﾀﾞﾖ", "どっちが|好きだよ", "the adjectival noun with its copula"},
      {"ｱﾒｶﾞﾌﾘﾊｼﾞﾒﾀ", "雨が|降り始めた",
       "a compound of a common verb and 始める is one verb, in kanji (not ふりはじめた)"},
      {"ｶｷﾊｼﾞﾒﾀ", "書き始めた", "the compound, not the noun of the continuative's kana (下記)"},
      {"ﾃﾞﾝﾜﾊﾞﾝｺﾞｳｦｷｷﾜｽﾚﾀ", "電話番号を|聞き忘れた", "忘れる after a continuative (not 機器)"},
      {"ﾃﾞﾝﾜｦｶｹﾅｵｼﾃｸﾀﾞｻｲ", "電話を|かけ直して|ください", "かける stays in kana in the compound"},
      {"ｶｷﾉﾅｲﾖｳ", "下記の|内容", "the noun with a particle after it stays"},
  };
  for (const auto& r : rows) EXPECT_EQ(Convert(r.reading, true), r.text) << r.what;
}

// People end the sentence or type a comma after the final particles ね, よ and わ, so where two
// readings tie, the one that goes on to a further clause straight after such a particle loses
// to the one that reads its kana as the start of a word; the particle stays at the end, before
// a comma and where no other reading ties.
TEST_F(AcceptanceTest, NoClauseStraightAfterAFinalParticle) {
  const struct {
    const char* reading;
    const char* text;
    const char* what;
  } rows[] = {
      {"ﾊﾔｸﾈﾅｻｲ", "早く|寝なさい", "ね starts 寝なさい (not 早くね|なさい)"},
      {"ﾓｳﾈﾅｻｲ", "もう|寝なさい", "the same after an adverb"},
      {"ﾊﾔｸﾈ", "早くね", "ね at the end is the final particle"},
      {"ﾊﾔｸﾈ｡", "早くね。", "the same before a full stop"},
      {"ﾊﾔｸﾈ､ﾅｻｲ", "早くね、|なさい", "a comma after ね keeps the particle"},
      {"ｲｲﾈ", "いいね", "the adjective and ね"},
      {"ｲｲﾈｿﾚ", "いいね|それ", "a clause after ね where no reading ties"},
      {"ｷﾚｲﾀﾞﾜ", "きれいだわ", "わ at the end"},
      {"ﾜｶｯﾀﾖ", "分かったよ", "よ at the end"},
      {"ｲｸﾄｲｳｶﾗﾈ", "行くというからね", "ね after から (not 殻ね)"},
      {"ｲｸﾄｲｳﾉﾃﾞﾈ", "行くというのでね", "ね after ので (not の出ね)"},
      {"ｲｸﾄｲｳｼﾈ", "行くというしね", "ね after the listing し (not 死ね)"},
  };
  for (const auto& r : rows) EXPECT_EQ(Convert(r.reading, true), r.text) << r.what;
}

// After が the adjectives are tried first; a noun of the list spelling the whole stretch goes
// before an adjective's stem made a noun (休み, not 安み), which stays where no noun is.
TEST_F(AcceptanceTest, ListedNounsBeforeAdjectiveStemsMadeNouns) {
  const Row rows[] = {
      {"ｹﾞﾂﾖｳﾋﾞｶﾞﾔｽﾐﾀﾞ", "月曜日が|休みだ"},
      {"ﾂﾖｻｶﾞﾁｶﾞｳ", "強さが|違う"},
  };
  ExpectAll(rows);
}

// A stretch no word covers that reads as a loan word is written in katakana, but the particle
// the analysis ran it into stays a particle in kana, and a listed word it ran into stays whole.
TEST_F(AcceptanceTest, UnlistedLoanWordsBeforeAParticle) {
  const Row rows[] = {
      {"ﾌｫｰｷｭﾘｱﾉｾｯﾃｲ", "フォーキュリアの|設定"},
      {"ﾗｰｼﾞｵﾌﾞｼﾞｪｸﾄﾉﾖﾐｺﾐ", "ラージオブジェクトの|読み込み"},
      {"ﾋﾟｭｱﾗｰｼﾞｭﾆｽﾙ", "ピュア|ラージュに|する"},
      // the stretch ends where a listed loan word it runs into starts (not ダーティーデー|他を)
      {"ﾀﾞｰﾃｨｰﾃﾞｰﾀｦｹｽ", "ダーティー|データを|消す"},
      {"ﾌｫｰｷｭﾘｱﾃﾞｰﾀｦﾖﾑ", "フォーキュリア|データを|読む"},
      // a stretch of native kana stays hiragana
      {"ﾌﾟﾘﾍﾟｱﾄﾞﾌﾞﾝﾊ", "ぷりぺあどぶんは"},
  };
  ExpectAll(rows);
}

// Everyday sentences whose conversion rests on single rules of the segmentation, the leading
// particle and the review: a change of one of those rules shows here. They are converted as the
// module converts, with the review and re-analysis passes.
TEST_F(AcceptanceTest, SentencesThatRestOnSingleRules) {
  const ConvertHooks hooks = RefineHooks(*ctx_, *engine_);
  struct Check {
    const char* reading;
    const char* text;
    const char* what;
  } rows[] = {
      {"ｷﾉｳｶｯﾀﾎﾝ", "昨日買った本", "a day word before a predicate (not 機能)"},
      {"ｱﾀﾗｼｲｷﾉｳｦﾂｲｶｽﾙ", "新しい機能を追加する", "the noun 機能 after an adjective"},
      {"ｺﾉｷﾉｳﾊﾍﾞﾝﾘﾀﾞ", "この機能は便利だ", "the noun 機能 after a demonstrative"},
      {"ｸﾗﾍﾞﾃﾎﾝｦﾖﾑ", "比べて本を読む", "a one-row verb's te-form is not parted from its て (比べ|手本)"},
      {"ﾆﾊｲﾙ", "にはいる", "a reading may begin with a chain of particles"},
      {"ﾖﾙﾊﾃﾞｷﾙﾀﾞｹﾊﾔｸﾈﾙﾖｳﾆｼﾃｲﾙ", "夜はできるだけ早く寝るようにしている",
       "group 1 keeps its other lanes while its first lane has a segment (not は約)"},
      {"ｶﾜﾘﾆﾃｰﾌﾞﾙｶﾗﾑﾉﾄｳｹｲｼﾞｮｳﾎｳｦﾍﾝｺｳｼﾃｸﾀﾞｻｲ", "代わりにテーブルカラムの統計情報を変更してください",
       "the same: カラム is read whole (not から|武野)"},
      {"ｲﾝﾃﾞｯｸｽﾀｲｼｮｳｶﾗﾑﾉｻｲﾀﾞｲｽｳ", "インデックス対象カラムの最大数", "the same after a noun"},
      {"ｻﾝｼﾞｭｳｺﾉ", "三十個の", "この after a number is a counter and の (not the demonstrative)"},
      {"ﾋｬｸｺﾉ", "百個の", "the same after a number read in kanji"},
      {"ﾂｶﾚﾀｾｲｶ", "疲れたせいか", "せいか after a predicate is the cause and か (not 成果)"},
  };
  for (const Check& r : rows) EXPECT_EQ(ConvertReading(r.reading, false, &hooks), r.text) << r.what;
}

// A clause whose first choice fails the length check is chosen again from a shorter stretch,
// and the word the earlier round remembered is taken without a second look-up: that word is the
// one its own look-up found, never the word the lanes still hold for the clause before (水、水な,
// 捕われず、捕われな for まっさらな).
TEST_F(AcceptanceTest, AWordChosenAgainIsTheWordOfItsOwnReading) {
  const Row rows[] = {
      {"ﾐｽﾞ､ﾏｯｻﾗﾅ", "水、|まっさら|な"},
      {"ﾔﾏ､ﾏｯｻﾗﾅ", "山、|まっさら|な"},
      {"ﾐｽﾞﾄﾏｯｻﾗﾅ", "水と|まっさら|な"},
      {"ﾄﾗﾜﾚｽﾞ､ﾏｯｻﾗﾅ", "捕われず、|まっさら|な"},
  };
  ExpectAll(rows);
}

TEST_F(AcceptanceTest, LongSentencesStopAtTheLimits) {
  std::string repeated;
  for (int i = 0; i < 30; ++i) repeated += "ｶﾞｯｺｳﾆｲｸ";  // 240 bytes: cut to 200
  ConvertStats s;
  const std::string text = Convert(repeated, false, &s);
  EXPECT_EQ(ctx_->nYomiLen, kMaxYomi);
  EXPECT_LE(ctx_->nHyokiLen, kMaxHyokiBytes);
  EXPECT_LE(ctx_->nBunsetsu, kMaxBunsetsu);
  EXPECT_EQ(text.rfind("学校に行く", 0), 0u) << text;

  std::string many;
  for (int i = 0; i < 200; ++i) many += "ﾆ";  // more one-byte clauses than the composition takes
  Convert(many, true, &s);
  EXPECT_LE(ctx_->nBunsetsu, kMaxBunsetsu);
  EXPECT_LE(ctx_->nHyokiLen, kMaxHyokiBytes);
  EXPECT_LE(s.steps, kMaxStepIterations);
}

}  // namespace
}  // namespace ovra::core
