// Several processes on one user dictionary: writers that register and delete at once, and a
// reader that converts while another process registers. File times are frozen (as on file
// systems whose timestamps are coarser than the rate of writes), so nothing may rely on them.
// Every registration or deletion a writer was told succeeded must be in the file afterwards,
// and the file must stay valid.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/dictionary/dic_errors.h"
#include "engine/dictionary/tests/dic_test_util.h"
#include "platform/file.h"
#include "platform/process.h"
#include "platform/system.h"

namespace ovra::dic {
namespace {

using testing::CommandEngine;
using testing::Sjis;

const std::string kSora = "\xBF\xD7";  // ｿﾗ, a system word

// The reading of writer w's word i: unique per writer and word.
std::string WriterYomi(int w, int i) {
  std::string y;
  y.push_back(static_cast<char>(0xB1 + w));
  y.push_back(static_cast<char>(0xB1 + (i / 45) % 45));
  y.push_back(static_cast<char>(0xB1 + i % 45));
  return y;
}

std::u16string WriterHyoki(int w, int i) {
  return testing::NumberedHyoki(static_cast<uint32_t>(w * 100000 + i));
}

struct Files {
  testing::TempDir dir;
  std::u16string user = dir.File("user.dic");
  std::u16string sys = dir.File("sys.dic");
  Files() {
    EXPECT_TRUE(testing::CreateDic(user, true));
    EXPECT_TRUE(testing::BuildDic(sys, false, {{kSora, u"空"}, {kSora, u"宙"}}));
  }
};

std::u16string Arg(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Starts writer w: `count` registrations of its own words, and with `deletes` a deletion of the
// word before every fourth one; it logs what it was told succeeded ("+i", "-i") to log.
void StartWriter(platform::Process* p, const Files& f, int w, int count, bool deletes,
                 const std::u16string& log) {
  const std::vector<std::u16string> args = {
      Arg(testing::kChildSwitch), u"writer",        f.sys, f.user, Arg(std::to_string(w)),
      Arg(std::to_string(count)), deletes ? u"1" : u"0", log};
  ASSERT_TRUE(platform::Ok(p->Start(platform::ExecutablePath(), args)));
}

// What writer w was told: word index -> present (true) or deleted (false).
std::map<int, bool> ReadLog(const std::u16string& log) {
  std::map<int, bool> out;
  std::string text;
  if (!platform::Ok(platform::ReadWholeFile(log, &text))) return out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (line.size() < 2) continue;
    out[std::stoi(line.substr(1))] = line[0] == '+';
  }
  return out;
}

void RunWriters(int writers, int count) {
  Files f;
  platform::FreezeFileTimesForTesting(true);
  std::vector<platform::Process> procs(static_cast<size_t>(writers));
  std::vector<std::u16string> logs;
  for (int w = 0; w < writers; ++w) {
    logs.push_back(f.dir.File(("log" + std::to_string(w) + ".txt").c_str()));
    StartWriter(&procs[static_cast<size_t>(w)], f, w, count, true, logs.back());
  }
  for (int w = 0; w < writers; ++w) {
    uint32_t code = 99;
    ASSERT_TRUE(platform::Ok(procs[static_cast<size_t>(w)].Wait(600000, &code)));
    ASSERT_EQ(code, 0u) << "writer " << w;
  }
  platform::FreezeFileTimesForTesting(false);

  // The file is valid ...
  auto dic = testing::OpenDic(f.user, true, false);
  ASSERT_NE(dic, nullptr) << "the user dictionary no longer opens: error " << GetDicError();
  ASSERT_EQ(testing::CheckInvariants(dic.get()), "");
  dic.reset();
  // ... and holds every acknowledged word, and none that was acknowledged deleted.
  CommandEngine e;
  ASSERT_TRUE(e.Init(f.dir.Path()));
  ASSERT_TRUE(e.OpenSet(Sjis(f.user), Sjis(f.sys)));
  for (int w = 0; w < writers; ++w) {
    const std::map<int, bool> told = ReadLog(logs[static_cast<size_t>(w)]);
    int present = 0;
    int lost = 0;
    int revived = 0;
    for (const auto& [i, should] : told) {
      std::vector<std::u16string> got;
      ASSERT_TRUE(e.Search(WriterYomi(w, i), &got));
      const bool has = got.size() == 1 && got[0] == WriterHyoki(w, i);
      if (should && !has) ++lost;
      if (!should && has) ++revived;
      present += should ? 1 : 0;
    }
    EXPECT_EQ(lost, 0) << "writer " << w << ": acknowledged words lost";
    EXPECT_EQ(revived, 0) << "writer " << w << ": acknowledged deletions undone";
    // Waiting for the file keeps nearly every registration from failing as "in use".
    EXPECT_GT(present, count / 2) << "writer " << w;
  }
  EXPECT_EQ(e.Search(kSora), (std::vector<std::u16string>{u"空", u"宙"}));
}

TEST(DicConcurrencyTest, TwoWritersLoseNoAcknowledgedWord) { RunWriters(2, 1000); }

TEST(DicConcurrencyTest, FourWritersLoseNoAcknowledgedWord) { RunWriters(4, 300); }

// A conversion while another process registers word after word: every look-up waits for the
// writer's turn to end and answers from a whole dictionary. The wait is bounded, so on a machine
// loaded enough that one turn outlasts it (sanitizers, many tests at once) a look-up may answer
// "in use"; that is the documented answer, rare, and never a wrong word or another error.
TEST(DicConcurrencyTest, LookUpsDuringARegistrationLoopGiveTheRightWords) {
  Files f;
  CommandEngine e;
  ASSERT_TRUE(e.Init(f.dir.Path()));
  ASSERT_TRUE(e.OpenSet(Sjis(f.user), Sjis(f.sys)));
  const std::string kKawa = "\xB6\xDC";  // ｶﾜ, in the user dictionary before the writer starts
  ASSERT_TRUE(e.Register(kKawa, u"川"));
  platform::Process writer;
  const std::u16string log = f.dir.File("log.txt");
  StartWriter(&writer, f, 1, 400, false, log);
  int looked = 0;
  int busy = 0;
  int failed = 0;
  int wrong = 0;
  for (int n = 0; n < 200 && writer.IsRunning(); ++n) {
    std::vector<std::u16string> sora, kawa;
    int32_t error = 0;
    ++looked;
    if (!e.Search(kSora, &sora, &error) || !e.Search(kKawa, &kawa, &error)) {
      ++(error == DICERR_INUSE ? busy : failed);
    } else if (sora != std::vector<std::u16string>{u"空", u"宙"} ||
               kawa != std::vector<std::u16string>{u"川"}) {
      ++wrong;
    }
    e.CloseSet();  // a client closes the set between conversions
  }
  uint32_t code = 99;
  ASSERT_TRUE(platform::Ok(writer.Wait(600000, &code)));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(failed, 0) << "look-ups failed while the other process wrote";
  EXPECT_LE(busy * 10, looked) << "look-ups that did not wait for the writer's turn";
  EXPECT_EQ(wrong, 0);
}

// Whether a set's files changed (DICCMD_CHECKCURSET) is not told by the file times alone
// either: a deletion by another engine, which leaves the size as it was, shows, times frozen.
TEST(DicConcurrencyTest, ChangeChecksSeeWritesTheTimesDoNotShow) {
  Files f;
  platform::FreezeFileTimesForTesting(true);
  CommandEngine reader, writer;
  ASSERT_TRUE(reader.Init(f.dir.Path()));
  ASSERT_TRUE(writer.Init(f.dir.Path()));
  ASSERT_TRUE(reader.OpenSet(Sjis(f.user), Sjis(f.sys)));
  ASSERT_TRUE(writer.OpenSet(Sjis(f.user), Sjis(f.sys)));
  auto unchanged = [&]() {
    DICPARAM p{};
    EXPECT_TRUE(reader.e_.bDicCommand(DICCMD_CHECKCURSET, &p));
    return p.nFlag == 1;
  };
  const std::string kKawa = "\xB6\xDC";  // ｶﾜ
  ASSERT_TRUE(writer.Register(kKawa, u"川"));
  EXPECT_EQ(reader.Search(kKawa), (std::vector<std::u16string>{u"川"}));
  ASSERT_TRUE(reader.CloseSet());
  EXPECT_TRUE(unchanged());
  const uint64_t size = testing::FileSize(f.user);
  ASSERT_TRUE(writer.Delete(kKawa, u"川"));
  EXPECT_EQ(testing::FileSize(f.user), size) << "the write left the size as it was";
  EXPECT_FALSE(unchanged());
  platform::FreezeFileTimesForTesting(false);
  EXPECT_EQ(reader.Search(kKawa), std::vector<std::u16string>{});
}

}  // namespace

namespace testing {

// writer SYS USER W COUNT DELETES LOG: see StartWriter. Exit code 0, or the step that failed.
int RunChild(const std::vector<std::string>& args) {
  if (args.size() != 7 || args[0] != "writer") return 100;
  platform::FreezeFileTimesForTesting(true);
  const std::string sys = Sjis(std::u16string(args[1].begin(), args[1].end()));
  const std::string user = Sjis(std::u16string(args[2].begin(), args[2].end()));
  const int w = std::stoi(args[3]);
  const int count = std::stoi(args[4]);
  const bool deletes = args[5] == "1";
  CommandEngine e;
  if (!e.Init(u"")) return 1;
  if (!e.OpenSet(user, sys)) return 2;
  std::string log;
  for (int i = 0; i < count; ++i) {
    if (e.Register(WriterYomi(w, i), WriterHyoki(w, i))) log += "+" + std::to_string(i) + "\n";
    if (deletes && i % 4 == 3 && e.Delete(WriterYomi(w, i - 1), WriterHyoki(w, i - 1))) {
      log += "-" + std::to_string(i - 1) + "\n";
    }
  }
  const std::u16string log_path(args[6].begin(), args[6].end());
  if (!platform::Ok(platform::WriteFileAtomic(log_path, log))) return 3;
  return 0;
}

}  // namespace testing
}  // namespace ovra::dic
