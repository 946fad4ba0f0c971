# The word-comment editor of the list-edit page, portable and tested natively against the real
# engine through a fake view (the list-edit tests drive it).
ovra_library(ovra_dicutil_comment
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ut_word_comment_edit.cpp
  LIBS ovra_dicutil_frame ovra_dicutil_conn ovra_dicutil_words
)
