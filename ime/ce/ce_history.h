// The instance's deleted-candidate list as the history finder of the core sees it.
#pragma once

#include "ime/ce/yomi_list.h"
#include "ime/core/hist_completion.h"

namespace ovra::ce {

class CDeletedCandsView : public core::IDeletedCands {
 public:
  explicit CDeletedCandsView(const CYomiList* list) : list_(list) {}
  bool bContains(const char16_t* text, int units) const override {
    return list_ && list_->Contains(text, units) != 0;
  }

 private:
  const CYomiList* list_;
};

}  // namespace ovra::ce
