#include "outside/ovra13mp/core/user_lexicon.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace ovra::mp {

bool UserLexicon::Parse(const std::string& bytes, std::string* error) {
  if (bytes.size() < sizeof(UserLexHeader)) {
    *error = "user lexicon too short";
    return false;
  }
  UserLexHeader h;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, kUserLexMagic, sizeof h.magic) != 0 || h.version != 1 ||
      h.headingLen > sizeof h.heading) {
    *error = "not a user lexicon of this version";
    return false;
  }
  heading.assign(h.heading, h.headingLen);
  struct Raw {
    std::u16string surface, reading;
    UserLexRecord r;
  };
  std::vector<Raw> raws;
  size_t off = sizeof h;
  while (off + sizeof(UserLexRecord) <= bytes.size()) {
    Raw w;
    std::memcpy(&w.r, bytes.data() + off, sizeof w.r);
    size_t units = size_t{w.r.surfaceLen} + w.r.readingLen;
    if (units * 2 > bytes.size() - off - sizeof w.r) break;  // cut short by an interrupted write
    if (w.r.surfaceLen == 0 || w.r.surfaceLen > kMaxUserWordUnits || w.r.readingLen == 0 ||
        w.r.readingLen > kMaxUserWordUnits || w.r.code == 0 || w.r.code > kMaxUserCode) {
      *error = "user lexicon damaged: bad word record at offset " + std::to_string(off);
      return false;
    }
    w.surface.resize(w.r.surfaceLen);
    w.reading.resize(w.r.readingLen);
    std::memcpy(&w.surface[0], bytes.data() + off + sizeof w.r, w.r.surfaceLen * 2);
    if (w.r.readingLen) {
      std::memcpy(&w.reading[0], bytes.data() + off + sizeof w.r + w.r.surfaceLen * 2,
                  w.r.readingLen * 2);
    }
    off += sizeof w.r + units * 2;
    raws.push_back(std::move(w));
  }
  std::stable_sort(raws.begin(), raws.end(),
                   [](const Raw& a, const Raw& b) { return a.surface < b.surface; });
  entries.clear();
  pool.clear();
  maxSurface = 0;
  for (const Raw& w : raws) {
    LexEntry e{};
    e.surface = static_cast<uint32_t>(pool.size());
    pool += w.surface;
    e.reading = static_cast<uint32_t>(pool.size());
    pool += w.reading;
    e.surfaceLen = w.r.surfaceLen;
    e.readingLen = w.r.readingLen;
    e.leftId = w.r.leftId;
    e.rightId = w.r.rightId;
    e.cost = w.r.cost;
    e.code = w.r.code;
    entries.push_back(e);
    maxSurface = std::max<uint32_t>(maxSurface, e.surfaceLen);
  }
  index = WordIndex(entries.data(), static_cast<uint32_t>(entries.size()), pool.data(), maxSurface);
  return true;
}

bool UserLexicon::FitsSystem(const SystemLexicon& system, std::string* error) const {
  for (const LexEntry& e : entries) {
    // The same rule the system lexicon's own words are held to (Connect's matrix bounds).
    if (e.leftId >= system.rightSize() || e.rightId >= system.leftSize()) {
      *error = "user lexicon damaged: context ids " + std::to_string(e.leftId) + "/" +
               std::to_string(e.rightId) + " outside the system lexicon's " +
               std::to_string(system.rightSize()) + "x" + std::to_string(system.leftSize());
      return false;
    }
  }
  return true;
}

std::string UserLexiconImage(const std::string& heading) {
  UserLexHeader h{};
  std::memcpy(h.magic, kUserLexMagic, sizeof h.magic);
  h.version = 1;
  h.headingLen = static_cast<uint32_t>(std::min(heading.size(), sizeof h.heading));
  std::memcpy(h.heading, heading.data(), h.headingLen);
  return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

std::string UserLexiconRecord(const std::u16string& surface, const std::u16string& reading,
                              uint16_t code, const LexCodeDefault& ids) {
  UserLexRecord r{};
  r.surfaceLen = static_cast<uint16_t>(surface.size());
  r.readingLen = static_cast<uint16_t>(reading.size());
  r.code = code;
  r.leftId = ids.leftId;
  r.rightId = ids.rightId;
  r.cost = ids.cost;
  std::string out(reinterpret_cast<const char*>(&r), sizeof r);
  out.append(reinterpret_cast<const char*>(surface.data()), surface.size() * 2);
  out.append(reinterpret_cast<const char*>(reading.data()), reading.size() * 2);
  return out;
}

}  // namespace ovra::mp
