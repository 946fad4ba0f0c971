// The clause note checker: after a conversion it looks every clause up in the dictionary set
// again, finds the candidate the clause shows and files the notes the dictionary attaches to it,
// as far as the user's options allow:
// - word comments and trademark notes become the clause's comment text, or, on the first check
//   of a clause whose comment carries replacement words, replace the clause's written form;
// - kana-usage and misuse notes become nodes of a list ordered by clause, which the
//   proofreading checks read, and mark the clause;
// - homophone usage examples become string tables in a results vector shown beside the
//   candidate list.
// The engine creates the checker and owns it; the engine instance drives it.
#pragma once

#include <cstdint>

#include "engine/dictionary/dic_types.h"
#include "ime/core/bunsetsu_text_store.h"

namespace ovra {
class CStrTable;
}

namespace ovra::core {

class CHenkanContext;
class CHenkanEngine;
class IDicLink;

// A note filed for a clause (deleted through its virtual destructor).
class CBunsetsuNote {
 public:
  CBunsetsuNote(int clause, int kind) : nClause(int16_t(clause)), nKind(int16_t(kind)) {}
  virtual ~CBunsetsuNote() = default;
  int16_t nClause;
  int16_t nKind;  // 0 when the dictionary's note had more than five items
  CBunsetsuNote* pNext = nullptr;
};

// Kana usage (kinds 1-3): the note's text.
class CBunsetsuTextNote : public CBunsetsuNote {
 public:
  CBunsetsuTextNote(int clause, int kind, const char16_t* text);
  char16_t wText[65] = {};
};

// One entry of a misuse note: "tail reading,flag digit,previous reading,replacement".
struct MISUSEENTRY {
  bool bHasYomi1 = false;  // a reading the clause's tail must match
  bool bHasYomi2 = false;  // a reading the clause before must end with
  bool bHasText = false;   // a written form the clause before must end with
  uint8_t nDigit = 0;      // 0-9
  bool bFlag = false;      // the clause before may be a bare particle clause
  uint8_t abYomi1[65] = {};
  uint8_t abYomi2[65] = {};
  char16_t wText[65] = {};
};

// Misuse (kind 5): the note's text and up to five entries.
class CBunsetsuMisuseNote : public CBunsetsuNote {
 public:
  CBunsetsuMisuseNote(int clause, int kind, const char16_t* text);
  // Parses the note's items (nothing for an empty text or a count outside 1-5).
  void TakeItems(const dic::DICNOTEREC& note);
  // Parses one item; false (and nothing taken) unless it has exactly four fields.
  static bool bParseItem(const char16_t* item, MISUSEENTRY* out);
  char16_t wText[65] = {};
  int nEntries = 0;
  MISUSEENTRY entries[5];
};

// The checker's note list: singly linked, ordered by clause (equal clauses in arrival order).
struct CBunsetsuFindList {
  CBunsetsuNote* pHead = nullptr;
  CBunsetsuNote* pPrev = nullptr;
  CBunsetsuNote* pCur = nullptr;

  ~CBunsetsuFindList() { Reset(); }
  void Reset();  // deletes every node
  void First() {
    pCur = pHead;
    pPrev = nullptr;
  }
  CBunsetsuNote* pNext();
  void InsertAfterCurrent(CBunsetsuNote* node);
  void PushFront(CBunsetsuNote* node);
  // Unlinks and deletes the current node; returns its successor (null at the end).
  CBunsetsuNote* pDeleteCurrent();
  // Files a kind 1-3 or kind 5 note (other kinds file nothing); false when memory runs out.
  bool AddNote(int clause, const dic::DICNOTEREC& note);
  // Nodes of clauses below n are deleted, the others move down by n.
  void Shift(int n);
  void RemoveClause(int clause);
  CBunsetsuNote* pFindFirst(int clause);
  CBunsetsuNote* pFindNext(int clause);
};

// A note's filter by the user's options; the trademark exception looks at the clause after
// clause (-1: no clause).
bool bNoteEnabled(const dic::DICNOTEREC& note, const CHenkanContext& context, int clause);
// True when a word comment carries replacement words (1-5 of them, the first present).
bool bHasNoteCandidates(const dic::DICNOTEREC& note);
// The note's comment text into out (at most 80 units and a terminator): "商標名" for a
// trademark, the comment (or "置換候補有り") for a word comment; with withPrefix "置換：" in
// front; in window mode followed by "→" and the replacement words. Returns its length (0: none).
int nMakeNoteText(const dic::DICNOTEREC& note, char16_t* out, bool withPrefix, bool windowMode,
                  const CHenkanEngine* engine);

class CBunsetsuChecker : public CBunsetsuTextStore {
 public:
  CBunsetsuChecker(CHenkanContext* context, CHenkanEngine* engine, IDicLink* dicEngine);
  ~CBunsetsuChecker() override;

  int ForgetClause(int clause) override;
  int bOnNote(int clause, const dic::DICNOTEREC& note, bool firstCheck, int* result) override;

  // Checks every clause of the sentence; 1 when something was filed.
  int nCheckAll();
  // Re-checks a clause after the user chose a candidate (text: the chosen text, or null).
  int bCheckBunsetsu(int clause, const char16_t* text);
  int nCheckClause(int clause, int recheck);
  // After a partial commit of the first n clauses.
  void DropHead(int n);
  // Forgets flags, notes and texts from a clause on (0: everything).
  void ResetFrom(int clause);

  // The whole text of a clause (messages and notes), null without text.
  const char16_t* pGetReplaceText(int clause) const;
  // Low 16 bits the length of a clause's text, high 16 bits its end offset; 0 when the clause
  // lies outside the sentence or has no text.
  uint32_t GetReplaceSpan(int clause) const;
  void ClearKouseiText(int clause);

  // Example tables --------------------------------------------------------------------------
  void ClearResults();
  // The tables (count in *count) when there is at least one, else null; a null pointer follows
  // the last table.
  CStrTable* const* pGetResults(int* count = nullptr) const;
  int nResults() const { return nResultCount; }
  // Keeps the tables that the 57-byte items name (their words at bytes 53 and 55), in the
  // items' order.
  void PruneResults(const uint8_t* items, int count);
  // Builds the table of a homophone usage note from the dictionary's text pair.
  void AddExampleTable(const dic::DICNOTEREC& note);

  CBunsetsuNote* pFindNote(int clause) { return findList.pFindFirst(clause); }
  CBunsetsuNote* pFindNextNote(int clause) { return findList.pFindNext(clause); }

  bool bNoteFlag(int clause) const { return clause >= 0 && clause < kClauses && abFound[clause]; }
  void SetNoteFlag(int clause) {
    if (clause >= 0 && clause < kClauses) abFound[clause] = 1;
  }
  bool bWindowMode() const { return fWindowMode; }

  IDicLink* pDicEngine;
  uint8_t abFound[kClauses] = {};
  bool fWindowMode = false;
  CBunsetsuFindList findList;
  CStrTable** pResults = nullptr;
  int nResultCount = 0;
  int nResultCap = 0;
  const uint8_t* pSpanItems = nullptr;
  int nSpanItems = 0;

 private:
  bool bAddResult(CStrTable* table);
  bool bAutoReplace(int clause, const dic::DICNOTEREC& note);
};

}  // namespace ovra::core
