# The progress dialog of the threaded operations (one class for the family's members), built
# into the program's window library.
list(APPEND ovra_dicutil_page_win32_sources ${CMAKE_CURRENT_LIST_DIR}/ut_progress_dlg.cpp)
