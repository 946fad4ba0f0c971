// The analyser's interface as its callers link it (Ovra13mp.dll on Windows, a static library
// in native builds): CMorph analyses texts into a CMorphResult of sentences, paths and
// morphemes (CMorphMorph), reads morphemes and numbers, looks words up by written form
// (CMorphWord, CMorphWordSet) and edits the user lexicon "OVRA13MU.LEX". Failures of the
// lexicon files and of word checks are thrown as CMorphException by value.
//
// The classes cross a library boundary in both directions, so none of them holds a standard
// library object: value classes are plain data or a counted handle whose copy, assignment and
// destruction run inside the analyser, on its own heap.
//
// Meaning of the options (ours to choose): bInit's and bAnalyzeInit's values are kept and
// change nothing; bAnalyzeExec gives the best path of every sentence, bAnalyzeExecMid the 50
// best. Start and length count bytes in Shift-JIS texts and UTF-16 units in UTF-16 texts.
#pragma once

#include <cstddef>

#if defined(_WIN32) && defined(OVRA13MP_BUILD_DLL)
#define OVRA13MP_API __declspec(dllexport)
#elif defined(_WIN32) && defined(OVRA13MP_USE_DLL)
#define OVRA13MP_API __declspec(dllimport)
#else
#define OVRA13MP_API
#endif

// Character code of the Shift-JIS forms; code page 932 is the only one.
enum MORPH_MB_CHARCODE { MORPH_MB_SJIS = 1 };
// bUTAppendWord's mode: append, replacing an equal word.
constexpr int MORPH_DICUT_APPDEL_MODE = 2;

// Exception codes.
enum MORPH_EXCEPTION_CODE {
  MORPH_ERR_NOLEXICON = 1,     // no system lexicon appended
  MORPH_ERR_LEXICON = 2,       // a lexicon file is damaged or of another kind
  MORPH_ERR_FILE = 3,          // a lexicon file cannot be read or written
  MORPH_ERR_CHARCODE = 4,      // a character code other than MORPH_MB_SJIS
  MORPH_ERR_ARGUMENT = 5,      // a null pointer or a negative length
  MORPH_ERR_WORDLONG = 28,     // written form over 255 units
  MORPH_ERR_WORDCHAR = 29,     // written form empty or with a control character
  MORPH_ERR_YOMILONG = 30,     // reading over 255 units
  MORPH_ERR_YOMICHAR = 31,     // reading empty or not kana
  MORPH_ERR_HINCODE = 32,      // a code no user word may have
  MORPH_ERR_APPEND = 33,       // the user lexicon refused the word (none open, full)
};

class OVRA13MP_API CMorphObject {
 public:
  static void* operator new(size_t size);
  static void operator delete(void* p);
};

class OVRA13MP_API CMorphException : public CMorphObject {
 public:
  explicit CMorphException(int code = 0) : code_(code) {}
  int nGetErrorCode() const { return code_; }

 private:
  int code_;
};

namespace ovra::mp {
struct ResultData;
struct WordList;
class MorphEngine;
}  // namespace ovra::mp

class OVRA13MP_API CMorphMorph : public CMorphObject {
 public:
  CMorphMorph();
  CMorphMorph(const CMorphMorph& other);
  CMorphMorph& operator=(const CMorphMorph& other);
  ~CMorphMorph();
  int nGetStart() const { return start_; }
  int nGetLength() const { return length_; }
  int nGetHinCode() const { return code_; }

 private:
  friend class CMorph;
  friend class CMorphResult;
  ovra::mp::ResultData* data_;
  int sentence_, path_, index_;
  int start_, length_, code_;
};

class OVRA13MP_API CMorphResult : public CMorphObject {
 public:
  CMorphResult();
  CMorphResult(const CMorphResult& other);
  CMorphResult& operator=(const CMorphResult& other);
  ~CMorphResult();
  int nGetSentenceCnt() const;
  int nGetPathCnt(int sentence) const;
  int nGetMorphCnt(int sentence, int path) const;
  int bGetMorph(int sentence, int path, int index, CMorphMorph& morph) const;

 private:
  friend class CMorph;
  ovra::mp::ResultData* data_;
};

class OVRA13MP_API CMorphWord : public CMorphObject {
 public:
  CMorphWord();
  void Clear();
  void SetKeyHyoki(const char16_t* text, int length);
  void SetKeyHyoki(const char* text, int length, int charCode);
  void SetKeyYomi(const char16_t* text, int length);
  void SetKeyYomi(const char* text, int length, int charCode);
  void SetKeyHinCode(int code) { code_ = code; }
  int nGetHinCode() const { return code_; }
  // The reading (katakana as the lexicon holds it) without a terminator; the Shift-JIS form
  // writes at most 259 bytes and a terminator into a 260-byte buffer.
  int nGetYomi(char16_t* buffer) const;
  int nGetYomi(char* buffer, int charCode) const;
  int nGetHyoki(char16_t* buffer) const;

 private:
  friend class CMorph;
  friend class ovra::mp::MorphEngine;
  char16_t hyoki_[256];
  char16_t yomi_[256];
  int hyokiLen_, yomiLen_, code_;
};

class OVRA13MP_API CMorphWordSet : public CMorphObject {
 public:
  CMorphWordSet();
  CMorphWordSet(const CMorphWordSet& other);
  CMorphWordSet& operator=(const CMorphWordSet& other);
  ~CMorphWordSet();
  void Clear();
  int nGetWordCnt() const;
  int bGetWord(int index, CMorphWord& word) const;

 private:
  friend class CMorph;
  ovra::mp::WordList* list_;
};

class OVRA13MP_API CMorph : public CMorphObject {
 public:
  CMorph();
  virtual ~CMorph();

  int bInit(int param1, unsigned long param2);
  int bAnalyzeInit(unsigned long flags, int param);
  int bAnalyzeTerm();
  // Lexicons: the system lexicon and at most one user lexicon, told apart by their content.
  // A path of length -1 ends at its terminator; paths over 259 bytes are refused (0).
  int bClearDic();
  int bAppendDic(const char* path, int length, int charCode);
  int bCheckDic();
  void AnalyzeExecStart();
  void AnalyzeExecEnd();

  int bAnalyzeExec(const char16_t* text, int length, CMorphResult& result);
  int bAnalyzeExec(const char* text, int length, CMorphResult& result, int charCode);
  int bAnalyzeExecMid(const char16_t* text, int textLength, int start, int length, int param,
                      CMorphResult& result);
  int bAnalyzeExecMid(const char* text, int textLength, int start, int length, int param,
                      CMorphResult& result, int charCode);

  // Readings without terminator, or 0: into 290 units or 548 bytes.
  int nGetNumberString(const CMorphMorph& morph, char16_t* buffer);
  int nGetNumberString(const CMorphMorph& morph, char* buffer, int charCode);
  int nGetYomi(const CMorphMorph& morph, char16_t* buffer);
  int nGetYomi(const CMorphMorph& morph, char* buffer, int charCode);

  // Every word of both lexicons whose written form is the key's, system words first.
  int bGetWord(const CMorphWord& key, CMorphWordSet& set, int mode);

  // The user lexicon.
  int bUTInit(int mode);
  int bUTTerm();
  int bUTCreateDic(const char* path, int pathLength, const char* heading, int headingLength,
                   int charCode);
  int bUTEditStart();
  int bUTEditEnd();
  int bUTGetWord(const CMorphWord& key, CMorphWordSet& set);
  int bUTAppendWord(const CMorphWord& word, CMorphWordSet& set, int param, int mode);

 private:
  ovra::mp::MorphEngine* engine_;
};
