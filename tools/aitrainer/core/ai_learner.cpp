#include "tools/aitrainer/core/ai_learner.h"

#include <new>

namespace ovra::ait {

namespace {

// Process-wide state of the engine.
CAiLearner* g_learner = nullptr;
bool g_analyzerOpen = false;
bool g_runBegun = false;
int g_lastStep = kStepDocumentDone;
const AiWordList g_noWords;
mc::CMorphBackend* g_backend = nullptr;  // handed to the next learner made
CImeBridgeHost* g_host = nullptr;

constexpr int kPieceMax = 100;
constexpr int kPieceLate = 90;
constexpr int kClauseLate = 75;

bool SkippedBeforePiece(int kind) {
  return kind == 11 || kind == 12 || kind == 13 || kind == -11 || kind == -12 || kind == -8 ||
         kind == -9 || kind == -51;
}

}  // namespace

void CTextPieces::SetText(const std::u16string& t) {
  text = t;
  length = int(t.size());
  start = 0;
  pieceLength = 0;
  end = false;
}

bool CTextPieces::Next(std::u16string* piece) {
  int s = start + pieceLength;
  if (s >= length) {
    end = true;
    return false;
  }
  while (s < length && SkippedBeforePiece(GetTextCharKind(&text[size_t(s)]))) ++s;
  if (s >= length) {
    end = true;
    return false;
  }
  int b = 0, c = 0, i = 0, len = 0;
  for (;; ++i) {
    if (s + i >= length) {  // the end of the text ends the piece whatever its cuts
      len = i;
      break;
    }
    if (i >= kPieceMax || (i >= kPieceLate && c >= kClauseLate)) {
      len = (b != 0 || c != 0) ? (b > c ? b : c) : i;
      break;
    }
    const int k = GetTextCharKind(&text[size_t(s + i)]);
    if (k == 7 || k == 50 || k == -50 || k == -4) {
      b = i;
    } else if (k == 8 || k == 9 || k == -5 || k == -6) {
      b = i + 1;
    } else if (k == 11 || k == -8) {
      c = i;
    } else if (k == 12 || k == 13 || k == -11 || k == -12) {
      c = i + 1;
    } else if (k == -9 || k == -51) {
      len = i;
      break;
    }
  }
  start = s;
  pieceLength = len;
  *piece = text.substr(size_t(s), size_t(len));
  return true;
}

CAiLearner::CAiLearner(mc::CMorphBackend* backend)
    : finder(backend), bridge(0, kModuleVersion, g_host) {}

CAiLearner::~CAiLearner() {
  if (finder.initialised) {
    finder.initialised = false;
    if (finder.Handle()->bTerm()) bridge.Restore();
  } else {
    bridge.Restore();
  }
}

bool CAiLearner::AnalyzeNextPiece(int* answer) {
  std::u16string piece;
  *answer = 0;
  if (!source.Next(&piece)) return false;
  *answer = finder.AnalyzePiece(piece);
  if (*answer == 1) finder.CollectNameParts(&nameParts);
  return true;
}

int CAiLearner::TakeCandidate(const CSegmentedText& k) {
  const int kind = finder.kind;
  CSegmentedText v;
  uint8_t attributes[kBridgeAttrBytes] = {};
  if (bridge.Usable() && kind != kAiName && (kind != kAiAlpha || bridge.RomajiInput())) {
    bridge.Convert(k.second, &v, attributes);
  }
  words.clear();
  switch (kind) {
    case kAiAlpha: return AddAlphaWord(k, v);
    case kAiKatakana: return AddKatakanaWord(k, v);
    case kAiCompound: return AddCompoundWord(k, v);
    case kAiName: return AddPersonName(k);
    case kAiPair: return AddCompoundPairs(k, v);
    case kAiExample: return AddExample(k, v, attributes);
    default: return 0;
  }
}

int CAiLearner::Step() {
  if (!finder.EnsureOpen(true)) return kStepFailed;
  try {
    int analysed = 0;
    for (;;) {
      CSegmentedText k;
      if (finder.NextCandidate(&k)) {
        if (TakeCandidate(k) == 1) return kStepWords;
        continue;
      }
      int answer = 0;
      if (AnalyzeNextPiece(&answer) && answer != 0) {
        if (++analysed < piecesPerStep) continue;
        return kStepBudgetUsed;
      }
      return source.end ? kStepDocumentDone : kStepFailed;
    }
  } catch (...) {
    words.clear();
    return kStepFailed;
  }
}

CAiLearner* AiGetLearner() {
  if (g_learner == nullptr) {
    g_learner = new CAiLearner(g_backend);
    g_backend = nullptr;
  }
  return g_learner;
}

void AiSetAnalyzerBackend(mc::CMorphBackend* backend) {
  delete g_backend;
  g_backend = backend;
}

void AiSetBridgeHost(CImeBridgeHost* host) {
  g_host = host;
  if (g_learner != nullptr) g_learner->bridge.SetHost(host);
}

void AiDestroyLearner() {
  delete g_learner;
  g_learner = nullptr;
  g_analyzerOpen = false;
  g_runBegun = false;
  g_lastStep = kStepDocumentDone;
}

void AiSetLexicons(const std::string& systemLexicon, const std::string& userLexicon) {
  CAiLearner* l = AiGetLearner();
  l->lexicons.clear();
  if (!systemLexicon.empty()) l->lexicons.emplace_back(systemLexicon);
  if (!userLexicon.empty()) l->lexicons.emplace_back(userLexicon);
}

bool AiOpenAnalyzer() {
  if (g_analyzerOpen) return true;
  g_analyzerOpen = AiGetLearner()->finder.Open();
  return g_analyzerOpen;
}

int AiCloseAnalyzer() {
  if (g_analyzerOpen && g_learner != nullptr) {
    CCandidateFinder& f = g_learner->finder;
    if (f.initialised) {
      f.initialised = false;
      if (f.Handle()->bTerm()) g_learner->bridge.Restore();
    } else {
      g_learner->bridge.Restore();
    }
  }
  g_analyzerOpen = false;
  return 1;
}

bool AiAttachWindow(WindowId window) { return AiGetLearner()->bridge.Attach(window); }

void AiSetOption(int kind, int value) {
  CAiLearner* l = AiGetLearner();
  const unsigned char on = value != 0 ? 1 : 0;
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6: l->finder.switches[kind - 1] = on; break;
    case 20: l->finder.switches[6] = on; break;
    case 50: l->widthMode = value == 1 || value == 2 ? value : 0; break;
    case 51: l->source.option51 = value; break;
    case 52: l->bridge.SetSlot(value); break;
    default: break;
  }
}

bool AiBeginRun(int piecesPerStep) {
  if (g_runBegun) return true;
  CAiLearner* l = AiGetLearner();
  l->words.clear();
  l->nameParts.clear();
  l->bridge.ReadInputState();
  l->piecesPerStep = piecesPerStep > 0 ? piecesPerStep : 1;
  try {
    g_runBegun = l->finder.EnsureOpen(true) && l->finder.Handle()->bSetLexicons(l->lexicons) != 0;
  } catch (...) {
    g_runBegun = false;
  }
  return g_runBegun;
}

int AiEndRun() {
  if (g_runBegun && g_learner != nullptr) {
    g_learner->words.clear();
    g_learner->nameParts.clear();
    try {
      g_learner->finder.Handle()->bEndAnalyze();
    } catch (...) {
    }
  }
  g_runBegun = false;
  return 1;
}

bool AiSetDocumentText(const std::u16string& text) {
  CAiLearner* l = AiGetLearner();
  l->words.clear();
  l->nameParts.clear();
  l->source.SetText(text);
  int answer = 0;
  try {
    if (!l->AnalyzeNextPiece(&answer)) return l->source.end;
  } catch (...) {
    return false;
  }
  return answer == 1 || l->source.end;
}

int AiStep(int* percent) {
  CAiLearner* l = AiGetLearner();
  g_lastStep = l->Step();
  int p = 100;
  if (!l->source.end) {
    int c = l->source.pieceLength;
    try {
      mc::CAnalyzeResult* r = l->finder.Handle()->GetAnalyzer()->GetResult(1);
      if (r != nullptr && r->bIsValid() && l->finder.index < r->nGetMorphCnt()) {
        c = r->GetMorph(l->finder.index)->nGetStart();
      }
    } catch (...) {
    }
    p = l->source.length > 0
            ? int(double(c + l->source.start) / double(l->source.length) * 100.0)
            : 100;
  }
  if (percent != nullptr) *percent = p;
  return g_lastStep;
}

const AiWordList& AiGetWords() {
  return g_lastStep == kStepWords && g_learner != nullptr ? g_learner->words : g_noWords;
}

const AiNamePartList& AiGetNameParts() { return AiGetLearner()->nameParts; }

}  // namespace ovra::ait
